// The shipped workspace read by the program's own readers: the library parses at its character
// positions, the standard of the demo chromatograms is in the library, the references and the
// settings fit the library, and the demo gasolines come out of the whole road of one analysis
// with the composition they were made from.
#include "app/program.h"
#include "app/settings.h"
#include "chromatogram/hrm_file.h"
#include "chromatogram/hrm_generator.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "groups/group_composition.h"
#include "identification/library.h"
#include "identification/peak_table.h"
#include "marking/method_file.h"
#include "marking/parameters.h"
#include "marking/pipeline.h"
#include "report/fuel_report.h"
#include "fixtures/copy_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace ze6r;

namespace {

QString sourcePath(const QString& rel) { return QStringLiteral(ZE6R_SOURCE_DIR "/") + rel; }
QString workspacePath(const QString& rel) { return sourcePath(QStringLiteral("data/workspace/") + rel); }

QStringList lines(const QString& path)
{
    return readTextLines(path);
}

QStringList substanceLines()
{
    const QStringList all = lines(workspacePath(QStringLiteral("piano.dat")));
    return all.mid(firstSubstanceLine(all));
}

// The true composition of a demo sample: library English name -> % by weight.
QHash<QString, double> composition(const QString& kind)
{
    QFile f(sourcePath(QStringLiteral("tools/demo/compositions/") + kind + QStringLiteral(".csv")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << kind.toStdString();
    QHash<QString, double> result;
    const QStringList rows = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    for (int i = 1; i < rows.size(); ++i) {
        QString row = rows[i].trimmed();
        const int comma = row.lastIndexOf(',');
        QString name = row.left(comma);
        if (name.startsWith('"')) name = name.mid(1, name.size() - 2);
        result.insert(name, row.mid(comma + 1).toDouble());
    }
    return result;
}

std::unique_ptr<Program> programOn(const QString& dir)
{
    auto p = std::make_unique<Program>();
    p->programDir = dir;
    p->documentsDir = dir + QStringLiteral("/vndoc");
    return p;
}

// A field must hold exactly what its notation writes for the value it reads as.
void expectField(const QString& line, int pos, int w, int d, const char* what)
{
    const QString text = field(line, pos, w);
    EXPECT_EQ(fmtF(readReal(text), w, d).toStdString(), text.toStdString()) << what << " in " << line.left(40).toStdString();
}

}  // namespace

TEST(DemoLibrary, EverySubstanceLineParsesAtItsPositions)
{
    const QStringList subs = substanceLines();
    ASSERT_GT(subs.size(), 400);
    QSet<QString> english, russian;
    long double lastIndex = -1, lastTime = 0;
    for (const QString& line : subs) {
        const std::string shown = line.left(32).trimmed().toStdString();
        ASSERT_GE(line.size(), 123) << shown;
        for (const bool ru : {false, true}) {
            const QString name = libraryName(line, ru);
            const QString fieldText = field(line, ru ? 33 : 1, 32).trimmed();
            EXPECT_FALSE(name.isEmpty()) << shown;
            EXPECT_EQ(name, fieldText) << "a blank inside the name of " << shown;
            QSet<QString>& seen = ru ? russian : english;
            EXPECT_FALSE(seen.contains(name)) << "name given twice: " << name.toStdString();
            seen.insert(name);
        }
        const QString reduced = reduceLine(line, true);
        EXPECT_TRUE(QStringLiteral("PIANOX").contains(groupLetter(reduced))) << shown;
        EXPECT_GE(carbonNumber(reduced), 1) << shown;
        EXPECT_LE(carbonNumber(reduced), 13) << shown;
        EXPECT_EQ(field(line, 65, 3), (QString(groupLetter(reduced)) + QString::number(carbonNumber(reduced))).leftJustified(3));
        expectField(line, 68, 10, 2, "index");
        expectField(line, 78, 6, 3, "response factor");
        expectField(line, 84, 10, 3, "molecular weight");
        expectField(line, 94, 8, 4, "density");
        expectField(line, 102, 9, 2, "boiling point");
        expectField(line, 111, 5, 0, "octane number");
        expectField(line, 117, 7, 1, "standard time");
        EXPECT_GT(responseFactor(reduced), 0) << shown;
        EXPECT_GT(density(reduced), 0.3L) << shown;
        EXPECT_LT(density(reduced), 1.1L) << shown;
        EXPECT_GT(molecularWeight(reduced), 15) << shown;
        const long double index = retentionIndex(reduced);
        EXPECT_GE(index, lastIndex) << "library out of retention order at " << shown;
        lastIndex = index;
        const long double t = standardTime(reduced, 0);
        EXPECT_GT(t, 210) << shown;
        EXPECT_GE(t, lastTime) << "standard times out of order at " << shown;
        lastTime = t;
    }
    EXPECT_TRUE(russian.contains(QStringLiteral("Метан")));
}

TEST(DemoLibrary, StandardMixtureSubstancesCarryTheMeasuredMark)
{
    const QHash<QString, double> standard = composition(QStringLiteral("standard"));
    int marked = 0;
    for (const QString& line : substanceLines()) {
        const QString name = libraryName(line, false);
        const bool measured = standardTimeMeasured(reduceLine(line, false), 0);
        EXPECT_EQ(measured, standard.contains(name)) << name.toStdString();
        marked += measured ? 1 : 0;
    }
    EXPECT_EQ(marked, standard.size());
}

TEST(DemoLibrary, OxygenatesHaveTheirOwnResponseFactors)
{
    // An oxygen-bearing carbon answers less in the flame: every alcohol and ether weighs more
    // per unit area than a hydrocarbon, and none was left at 1.000.
    int oxygenates = 0;
    for (const QString& line : substanceLines()) {
        const QString reduced = reduceLine(line, false);
        if (groupLetter(reduced) != QChar('X')) continue;
        ++oxygenates;
        EXPECT_GT(responseFactor(reduced), 1.2L) << libraryName(line, false).toStdString();
    }
    EXPECT_EQ(oxygenates, 14);
}

TEST(DemoWorkspace, EveryDemoChromatogramHasTheConditionsOfTheLibraryStandard)
{
    const QStringList library = lines(workspacePath(QStringLiteral("piano.dat")));
    ASSERT_TRUE(isSeparatorLine(library.value(1)));
    const QString standard = library.value(0);
    EXPECT_EQ(standard.size(), kStandardKeyLength);
    EXPECT_EQ(lines(workspacePath(QStringLiteral("stt"))), QStringList{standard});
    EXPECT_EQ(lines(workspacePath(QStringLiteral("SPACE/pp"))).value(0), standard);

    const QStringList files = QDir(workspacePath(QStringLiteral("DATA/DEMO"))).entryList({QStringLiteral("*.hrm")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 7);
    for (const QString& name : files) {
        auto p = programOn(workspacePath(QString()));
        readSettings(*p);
        p->chrom.dataFolder = QStringLiteral("DEMO");
        p->chrom.fileName = workspacePath(QStringLiteral("DATA/DEMO/") + name);
        loadChromatogram(*p);
        EXPECT_EQ(p->state.processingBlocked, 0) << name.toStdString();
        EXPECT_EQ(p->chrom.decimation, 3) << name.toStdString();
        EXPECT_EQ(buildStandardKey(*p), standard) << name.toStdString();
        EXPECT_GT(p->chrom.sampleCount * 0.24, 116 * 60.0) << name.toStdString();
        EXPECT_FALSE(readComment(p->chrom.fileName).isEmpty()) << name.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^H\\d+[a-z]\\.hrm$")).match(name).hasMatch()) << name.toStdString();
        int first = 0;
        const StandardColumn column = findStandardColumn(library, *p, &first);
        EXPECT_TRUE(column.found);
        EXPECT_EQ(column.k, 0);
    }
}

// The recipe writes the files itself; they must be exactly what the program's own generator
// writes for the same raw words, comment and header.
TEST(DemoWorkspace, DemoFilesAreWhatTheGeneratorWritesForTheirWords)
{
    const QDir dir(workspacePath(QStringLiteral("DATA/DEMO")));
    for (const QString& name : dir.entryList({QStringLiteral("*.hrm")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const std::vector<std::int16_t> words = hrmWords(bytes);
        ASSERT_GT(words.size(), 1000u);
        HrmSpec gen;
        std::copy(words.begin(), words.begin() + 20, gen.header.begin());
        gen.frequencyWord = words[0];
        gen.comment = readComment(dir.filePath(name));
        const std::size_t rawCount = words.size() - 20 - std::size_t(gen.comment.size()) - 1;
        gen.raw.assign(words.begin() + 20, words.begin() + 20 + std::ptrdiff_t(rawCount));
        gen.lastWord = words.back();
        EXPECT_EQ(buildHrm(gen), bytes) << name.toStdString();
        EXPECT_EQ(words[0], 12) << name.toStdString();     // 12.5 Hz
        EXPECT_EQ(words[18], 0) << name.toStdString();     // no stored marks: the method detects
        EXPECT_EQ(words.back(), 240) << name.toStdString();  // Тф of the shipped method
        for (int w : {1, 2, 3, 4, 12}) EXPECT_EQ(words[std::size_t(w)], 1) << name.toStdString() << " word " << w;
    }
}

TEST(DemoWorkspace, OctaneBinsRiseAndEachHoldsLibrarySubstances)
{
    const QStringList text = lines(workspacePath(QStringLiteral("oktan")));
    ASSERT_EQ(text.size(), 2 + kMaxOctaneBins);
    const std::vector<OctaneBin> bins = readOctaneBins(workspacePath(QStringLiteral("oktan")));
    ASSERT_EQ(bins.size(), std::size_t(kMaxOctaneBins));
    QList<long double> indices;
    for (const QString& line : substanceLines()) indices.append(fileRetentionIndex(line));
    long double lower = -1e9;
    for (const OctaneBin& bin : bins) {
        EXPECT_GT(bin.bound, lower);
        EXPECT_GT(bin.coefficient, -0.6L);
        EXPECT_LT(bin.coefficient, 1.3L);
        int inside = 0;
        for (long double i : indices) inside += (i > lower && i <= bin.bound) ? 1 : 0;
        EXPECT_GT(inside, 0) << "empty bin up to " << double(bin.bound);
        lower = bin.bound;
    }
    EXPECT_GE(bins.back().bound, indices.last());
}

TEST(DemoWorkspace, ReferencesAreLibrarySubstancesInPeakOrderWithTheMainReference)
{
    const QStringList pp = lines(workspacePath(QStringLiteral("SPACE/pp")));
    const QStringList entries = pp.mid(1);
    ASSERT_GE(entries.size(), 10);
    ASSERT_LE(entries.size(), 16);
    QHash<QString, QString> russianOf;
    for (const QString& line : substanceLines()) russianOf.insert(libraryName(line, false), libraryName(line, true));

    auto p = programOn(workspacePath(QString()));
    readSettings(*p);
    bool mainFound = false;
    int lastPeak = 0;
    long double lastTime = 0;
    for (const QString& e : entries) {
        EXPECT_FALSE(e.startsWith('#'));
        const int peak = int(readInteger(field(e, 1, 4)));
        const long double t = readReal(field(e, 5, 7));
        EXPECT_GT(peak, lastPeak);
        EXPECT_GT(t, lastTime);
        lastPeak = peak;
        lastTime = t;
        const QStringList names = e.mid(46).split(' ');
        ASSERT_EQ(names.size(), 2) << e.toStdString();
        EXPECT_EQ(russianOf.value(names[0]), names[1]) << e.toStdString();
        mainFound = mainFound || names[1] == p->method.mainReferenceName;
    }
    EXPECT_TRUE(mainFound) << p->method.mainReferenceName.toStdString();
}

TEST(DemoWorkspace, SettingsNameTheShippedMethodAndFolder)
{
    auto p = programOn(workspacePath(QString()));
    ASSERT_EQ(lines(workspacePath(QStringLiteral("SPACE/treat.dat"))).size(), kSettingsLineCount);
    readSettings(*p);
    EXPECT_EQ(p->method.filterTimeMs, 240);
    EXPECT_EQ(p->chrom.dataFolder, QStringLiteral("DEMO"));
    EXPECT_TRUE(p->settings.russianNames);
    EXPECT_TRUE(QFileInfo::exists(p->chrom.fileName)) << p->chrom.fileName.toStdString();
    const Method fromSettings = p->method;
    loadMethod(*p);
    EXPECT_EQ(p->method.filterTimeMs, fromSettings.filterTimeMs);
    EXPECT_EQ(p->method.minPeakMv, fromSettings.minPeakMv);
    EXPECT_EQ(p->method.retentionTolerancePct, fromSettings.retentionTolerancePct);
    EXPECT_EQ(p->method.mainReferenceName, fromSettings.mainReferenceName);
}

TEST(DemoWorkspace, SamplesAndThemeHaveTheirLayouts)
{
    const QStringList obr = lines(workspacePath(QStringLiteral("SPACE/tabl.obr")));
    ASSERT_EQ(obr.size(), 14);
    for (int b = 0; b < 2; ++b) {
        EXPECT_TRUE(obr[7 * b].startsWith('@'));
        double total = 0;
        for (int g = 1; g <= 6; ++g) {
            const QString row = obr[7 * b + g];
            ASSERT_EQ(row.size(), 14 * 7) << row.toStdString();
            for (int i = 1; i <= 14; ++i) {
                EXPECT_EQ(row[7 * i - 7], QChar(' '));
                total += double(readReal(field(row, 7 * i - 6, 7)));
            }
        }
        EXPECT_NEAR(total, 100.0, 0.5);  // C1 substances are not in the table
    }

    const QStringList base = lines(workspacePath(QStringLiteral("SPACE/base.dat")));
    ASSERT_EQ(base.size(), 4);
    const QStringList theme = lines(workspacePath(QStringLiteral("SPACE/") + base[1] + QStringLiteral(".db")));
    const int hyphens = theme.indexOf(QString(19, '-'));
    ASSERT_GT(hyphens, 3);
    const QStringList candidates = {QStringLiteral("парафины"), QStringLiteral("изопарафины"), QStringLiteral("ароматические"),
                                    QStringLiteral("нафтены"), QStringLiteral("олефины"), QStringLiteral("спирты"),
                                    QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4"), QStringLiteral("C5"),
                                    QStringLiteral("C6"), QStringLiteral("C7"), QStringLiteral("C8"), QStringLiteral("C9"),
                                    QStringLiteral("C10"), QStringLiteral("C11"), QStringLiteral("C12"), QStringLiteral("C13"),
                                    QStringLiteral("C14"), QStringLiteral("C15")};
    for (int i = 3; i < hyphens; ++i) EXPECT_TRUE(candidates.contains(theme[i])) << theme[i].toStdString();
    const QStringList rows = theme.mid(hyphens + 1);
    ASSERT_EQ(rows.size(), 12);
    for (const QString& r : rows) {
        EXPECT_EQ(r.size(), 22 + 8 * (hyphens - 3)) << r.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ {0,4}\\d+ \\d\\d\\.\\d\\d\\.\\d{4} 12:00")).match(r).hasMatch()) << r.toStdString();
    }
}

namespace {

struct DemoSample {
    const char* file;
    const char* kind;
    double lowestOctane;  // plausible research octane numbers of such a sample
    double highestOctane;
};

// One line of the record build-demo writes beside a demo gasoline (data/demo/<file>.csv): a
// substance of its composition, the marked peak it comes out under (0: none), its class and
// carbon number as the report counts them, and its shares among the substances the peak table
// counts (blank when it elutes after the last reference peak).
struct TruthLine {
    int cluster = 0;
    QString substance;
    FuelClass fuelClass = FuelClass::Paraffin;
    int carbon = 0;
    bool counted = false;
    double mass = 0, volume = 0, oxygen = 0;
    bool overloaded = false;  // its band is past the column's capacity: the peak fronts
};

std::vector<TruthLine> readTruth(const QString& file)
{
    const QString path = sourcePath(QStringLiteral("data/demo/") + QFileInfo(file).completeBaseName() + QStringLiteral(".csv"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<TruthLine> result;
    const QStringList rows = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    for (int i = 1; i < rows.size(); ++i) {
        // The name is the only field that may be quoted (it may hold commas).
        QString row = rows[i];
        QString name;
        const int q1 = row.indexOf('"');
        if (q1 >= 0) {
            const int q2 = row.indexOf('"', q1 + 1);
            name = row.mid(q1 + 1, q2 - q1 - 1);
            row = row.left(q1) + QStringLiteral("X") + row.mid(q2 + 1);
        }
        const QStringList f = row.split(',');
        EXPECT_EQ(f.size(), 9) << rows[i].toStdString();
        if (f.size() != 9) continue;
        TruthLine t;
        t.cluster = f[0].toInt();
        t.substance = name.isEmpty() ? f[1] : name;
        const std::optional<FuelClass> c = fuelClassOfWord(f[2]);
        EXPECT_TRUE(c.has_value()) << rows[i].toStdString();
        t.fuelClass = c.value_or(FuelClass::Paraffin);
        t.carbon = f[3].toInt();
        t.counted = !f[4].isEmpty();
        t.mass = f[4].toDouble();
        t.volume = f[5].toDouble();
        t.oxygen = f[6].toDouble();
        t.overloaded = f[7] == QStringLiteral("1");
        result.push_back(t);
    }
    return result;
}

// Collects every place where the report and the record disagree beyond a tolerance.
struct Differences {
    QStringList lines;
    void check(const QString& what, double expected, double got, double tolerance)
    {
        if (std::fabs(expected - got) > tolerance)
            lines << QStringLiteral("%1: expected %2, got %3 (tolerance %4)")
                         .arg(what)
                         .arg(expected, 0, 'f', 3)
                         .arg(got, 0, 'f', 3)
                         .arg(tolerance, 0, 'f', 2);
    }
};

// The tolerances, in points of percent. On a 100 m methyl-silicone column some 15-25 % of a dense
// gasoline's peaks lie closer than resolution 1 to a neighbour, and a few substances leave the
// column together. Where they share a marked peak, the peak carries one name and one response
// factor: the peak's share is right, but a member not named moves to the named one's class and
// carbon number. So a cell of the mass table, a class total and the aromatics and olefins by
// volume may differ by what such clusters could move in or out of them (for each cluster across
// cells, the larger of its part in the cell and its part elsewhere), beyond a base tolerance:
// - a marked peak holding 0.3 % or more: 0.15 and 4 % of it (the straight base line under a group
//   of touching peaks gives or takes about a tenth of a point at a peak of 0.5-1 %; the areas of
//   the large peaks come back within a few tenths of a percent of themselves);
constexpr double kPeakShare = 0.3, kPeakRelative = 0.04, kPeakFloor = 0.15;
// - an overloaded peak and the peaks next to it, besides: 2.5 % of the overloaded peak. Its front
//   stretches over its neighbours, and where a trace stands on it, the base line of their group
//   gives the trace a slice of the front that the overloaded peak then lacks (1.7 % of toluene
//   on the reformate); the cells of both may move by as much;
constexpr double kFrontShare = 0.025;
// - a cell of class and carbon number, a class total: 0.35 and 0.5 (such fronts, a few traces
//   named after a library neighbour a second away);
constexpr double kCell = 0.35, kClassTotal = 0.5;
// - benzene (a reference, a peak of its own): 0.05 % vol; aromatics and olefins: 0.5 % vol;
constexpr double kBenzene = 0.05, kAromatics = 0.5, kOlefins = 0.5;
// - each oxygenate: 3 % of it, at least 0.05 (a single overloaded peak: its area is exact, its
//   volume share moves with the densities the unidentified peaks borrow); oxygen 0.05 % mass;
constexpr double kOxygenateRelative = 0.03, kOxygenateFloor = 0.05, kOxygen = 0.05;
// - the unidentified share stays under 1 % by mass.
constexpr double kUnidentified = 1.0;

// What the clusters of a record could move into or out of each key (a cell, a class): for every
// marked peak whose substances fall under more than one key, each of its keys gets the larger of
// the peak's part under the key and its part elsewhere.
template <typename Key, typename KeyOf, typename Share>
QHash<Key, double> coElutionAllowance(const std::vector<TruthLine>& truth, KeyOf keyOf, Share share)
{
    QMap<int, QHash<Key, double>> byPeak;
    for (const TruthLine& t : truth)
        if (t.counted) byPeak[t.cluster][keyOf(t)] += share(t);
    QHash<Key, double> allowance;
    for (const QHash<Key, double>& parts : byPeak) {
        if (parts.size() < 2) continue;
        double whole = 0;
        for (double v : parts) whole += v;
        for (auto it = parts.cbegin(); it != parts.cend(); ++it) allowance[it.key()] += std::max(it.value(), whole - it.value());
    }
    return allowance;
}

QHash<QString, QString> englishOfRussian()
{
    QHash<QString, QString> result;
    for (const QString& line : substanceLines()) result.insert(libraryName(line, true), libraryName(line, false));
    return result;
}

}  // namespace

class DemoGasoline : public ::testing::TestWithParam<DemoSample> {};

// The whole road of one analysis on a fresh copy of the workspace: open, mark, place the
// references, build the peak table, group composition and the fuel report. The report must give
// back the composition the chromatogram was made from, as far as the co-elutions allow.
TEST_P(DemoGasoline, ReportGivesBackItsComposition)
{
    const DemoSample sample = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(ze6r::testing::copyTree(workspacePath(QString()), tmp.path()));
    auto p = programOn(tmp.path());
    QStringList told;
    p->ui.inform = [&](const QString& t) { told << t; };
    readSettings(*p);
    if (p->chrom.adcFrequency < 16) p->chrom.adcFrequency = 16.0L;
    showParameters(*p);
    takeChosenChromatogram(*p, tmp.path() + QStringLiteral("/DATA/DEMO/") + QString::fromLatin1(sample.file));
    processChromatogram(*p);
    ASSERT_EQ(p->state.processingBlocked, 0) << told.join('|').toStdString();
    ASSERT_EQ(p->refs.referenceCount, 13);
    buildPeakTable(*p);
    ASSERT_EQ(p->state.viewState, 4);
    computeGroupComposition(*p);
    ASSERT_TRUE(p->composition.computed);
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    const FuelReport report = fuelReportOf(*p, nullptr);

    const std::vector<TruthLine> truth = readTruth(QString::fromLatin1(sample.file));
    ASSERT_FALSE(truth.empty());
    // The record's cut is the program's: the table ends at the marked peak of the last reference.
    int lastCounted = 0;
    for (const TruthLine& t : truth)
        if (t.counted) lastCounted = std::max(lastCounted, t.cluster);
    EXPECT_EQ(lastCounted, p->refs.referencePeakNo[p->refs.referenceCount]);
    EXPECT_EQ(lastCounted, p->peaks.peakCount);

    Differences diff;
    // Each marked peak: the substances under it against its row of the table.
    const QStringList rows = lines(peakTablePath(*p)).mid(4);
    ASSERT_EQ(rows.size(), lastCounted);
    QMap<int, QStringList> members;
    QMap<int, double> peakMass;
    for (const TruthLine& t : truth) {
        if (!t.counted) continue;
        members[t.cluster] << t.substance;
        peakMass[t.cluster] += t.mass;
    }
    QMap<int, double> overloadedMass;
    for (const TruthLine& t : truth)
        if (t.counted && t.overloaded) overloadedMass[t.cluster] += t.mass;
    const auto frontAllowance = [&](int peak) {
        return kFrontShare * (overloadedMass.value(peak - 1) + overloadedMass.value(peak) + overloadedMass.value(peak + 1));
    };
    const QHash<QString, QString> english = englishOfRussian();
    QStringList otherNames;
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        const QString& row = rows.value(it.key() - 1);
        const QString named = english.value(fieldFrom(row, 56).trimmed(), fieldFrom(row, 56).trimmed());
        const double expected = peakMass.value(it.key());
        if (!it.value().contains(named)) {
            otherNames << QStringLiteral("%1 %2 as %3").arg(it.key()).arg(it.value().join('+'), named);
            // A trace may take a library neighbour's name; a peak of weight may not.
            if (expected >= kPeakShare)
                diff.lines << QStringLiteral("peak %1 (%2): named %3").arg(it.key()).arg(it.value().join(QStringLiteral(" + ")), named);
        }
        if (expected < kPeakShare) continue;
        diff.check(QStringLiteral("peak %1 (%2) %wt").arg(it.key()).arg(it.value().join(QStringLiteral(" + "))), expected,
                   double(readReal(field(row, 34, 8))), kPeakFloor + kPeakRelative * expected + frontAllowance(it.key()));
    }
    // Classes by carbon number and their totals, by mass.
    std::array<std::array<double, kReportMaxCarbon + 1>, kFuelClassCount> cells{};
    std::array<double, kFuelClassCount> totals{};
    double benzene = 0, aromatics = 0, olefins = 0, oxygen = 0;
    QHash<QString, double> oxygenateMass, oxygenateVolume;
    for (const TruthLine& t : truth) {
        if (!t.counted) continue;
        const int c = static_cast<int>(t.fuelClass);
        cells[std::size_t(c)][std::size_t(std::min(t.carbon, kReportMaxCarbon))] += t.mass;
        totals[std::size_t(c)] += t.mass;
        if (t.substance == QStringLiteral("Benzene")) benzene += t.volume;
        if (t.fuelClass == FuelClass::Aromatic) aromatics += t.volume;
        if (t.fuelClass == FuelClass::Olefin) olefins += t.volume;
        if (isOxygenate(t.fuelClass)) {
            oxygenateMass[t.substance] += t.mass;
            oxygenateVolume[t.substance] += t.volume;
        }
        oxygen += t.oxygen;
    }
    const auto cellOf = [](const TruthLine& t) { return static_cast<int>(t.fuelClass) * 100 + std::min(t.carbon, kReportMaxCarbon); };
    const auto classOf = [](const TruthLine& t) { return static_cast<int>(t.fuelClass); };
    const auto byMass = [](const TruthLine& t) { return t.mass; };
    const auto byVolume = [](const TruthLine& t) { return t.volume; };
    QHash<int, double> cellAllowance = coElutionAllowance<int>(truth, cellOf, byMass);
    QHash<int, double> classAllowance = coElutionAllowance<int>(truth, classOf, byMass);
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        QSet<int> cellsOfPeak, classesOfPeak;
        for (const TruthLine& t : truth)
            if (t.counted && t.cluster == it.key()) {
                cellsOfPeak.insert(cellOf(t));
                classesOfPeak.insert(classOf(t));
            }
        for (int c : cellsOfPeak) cellAllowance[c] += frontAllowance(it.key());
        for (int c : classesOfPeak) classAllowance[c] += frontAllowance(it.key());
    }
    const QHash<int, double> volumeAllowance = coElutionAllowance<int>(truth, classOf, byVolume);
    for (int c = 0; c < kFuelClassCount; ++c) {
        const QString label = fuelClassWord(static_cast<FuelClass>(c));
        for (int n = 1; n <= kReportMaxCarbon; ++n)
            diff.check(QStringLiteral("%1 C%2 %wt").arg(label).arg(n), cells[std::size_t(c)][std::size_t(n)],
                       double(report.mass.cells[std::size_t(c)][std::size_t(n)]), kCell + cellAllowance.value(c * 100 + n));
        diff.check(label + QStringLiteral(" %wt"), totals[std::size_t(c)], double(report.mass.classTotal[std::size_t(c)]),
                   kClassTotal + classAllowance.value(c));
    }
    diff.check(QStringLiteral("benzene %vol"), benzene, double(report.benzeneVolumePct), kBenzene);
    diff.check(QStringLiteral("aromatics %vol"), aromatics, double(report.aromaticsVolumePct),
               kAromatics + volumeAllowance.value(static_cast<int>(FuelClass::Aromatic)));
    diff.check(QStringLiteral("olefins %vol"), olefins, double(report.olefinsVolumePct),
               kOlefins + volumeAllowance.value(static_cast<int>(FuelClass::Olefin)));
    diff.check(QStringLiteral("oxygen %wt"), oxygen, double(report.oxygenMassPct), kOxygen);
    QHash<QString, const OxygenateShare*> shown;
    for (const OxygenateShare& o : report.oxygenates) shown.insert(o.englishName, &o);
    for (auto it = oxygenateMass.cbegin(); it != oxygenateMass.cend(); ++it) {
        const OxygenateShare* o = shown.value(it.key());
        const double tolMass = std::max(kOxygenateFloor, kOxygenateRelative * it.value());
        const double tolVolume = std::max(kOxygenateFloor, kOxygenateRelative * oxygenateVolume.value(it.key()));
        diff.check(it.key() + QStringLiteral(" %wt"), it.value(), o ? double(o->massPct) : 0.0, tolMass);
        diff.check(it.key() + QStringLiteral(" %vol"), oxygenateVolume.value(it.key()), o ? double(o->volumePct) : 0.0, tolVolume);
    }
    for (const OxygenateShare& o : report.oxygenates)
        if (!oxygenateMass.contains(o.englishName)) diff.check(o.englishName + QStringLiteral(" %wt"), 0.0, double(o.massPct), kOxygenateFloor);
    diff.check(QStringLiteral("unidentified %wt"), 0.0, double(report.mass.unidentified), kUnidentified);
    EXPECT_TRUE(diff.lines.isEmpty()) << sample.file << " differs from the composition it was made from in "
                                      << diff.lines.size() << " places:\n"
                                      << diff.lines.join('\n').toStdString();

    EXPECT_GT(p->composition.researchOctane, sample.lowestOctane);
    EXPECT_LT(p->composition.researchOctane, sample.highestOctane);
    // The bin estimate of one sample must stay close to its substance-by-substance number: bins
    // that lump n-paraffins with high-octane neighbours once read 30 units high on naphtha.
    EXPECT_NEAR(p->composition.rmOctane, p->composition.researchOctane, 12);
    std::printf("%s: %d peaks, %d identified, unidentified %.2f %%wt, octane %.2f / %.2f; named after another substance: %s\n",
                sample.file, report.peaks, report.identifiedPeaks, double(report.mass.unidentified),
                double(p->composition.researchOctane), double(p->composition.rmOctane), qPrintable(otherNames.join(QStringLiteral("; "))));
}

INSTANTIATE_TEST_SUITE_P(Shipped, DemoGasoline,
                         ::testing::Values(DemoSample{"H2a.hrm", "straight-run", 45, 75},
                                           DemoSample{"H3a.hrm", "reformate", 92, 100},
                                           DemoSample{"H4a.hrm", "cracking", 85, 94},
                                           DemoSample{"H5a.hrm", "isomerate", 87, 95},
                                           DemoSample{"H6a.hrm", "ethanol", 90, 98},
                                           DemoSample{"H7a.hrm", "mtbe", 90, 100}),
                         [](const ::testing::TestParamInfo<DemoSample>& info) {
                             return std::string(info.param.kind) == "straight-run" ? std::string("straight_run")
                                                                                    : std::string(info.param.kind);
                         });
