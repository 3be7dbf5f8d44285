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
#include "fixtures/copy_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

struct LibraryEntry {
    QString english;
    QChar group;
    int carbon = 0;
    long double index = 0;
};

QHash<QString, LibraryEntry> libraryByRussianName()
{
    QHash<QString, LibraryEntry> result;
    for (const QString& line : substanceLines()) {
        const QString reduced = reduceLine(line, true);
        result.insert(libraryName(line, true),
                      {libraryName(line, false), groupLetter(reduced), carbonNumber(reduced), retentionIndex(reduced)});
    }
    return result;
}

}  // namespace

class DemoGasoline : public ::testing::TestWithParam<DemoSample> {};

// The whole road of one analysis on a fresh copy of the workspace: open, mark, place the
// references, build the peak table, group composition. The result must give back the composition
// the chromatogram was made from.
TEST_P(DemoGasoline, AnalysisGivesBackItsComposition)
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
    ASSERT_GE(p->refs.referenceCount, 10);
    buildPeakTable(*p);
    ASSERT_EQ(p->state.viewState, 4);
    computeGroupComposition(*p);
    ASSERT_TRUE(p->composition.computed);
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();

    const QHash<QString, LibraryEntry> library = libraryByRussianName();
    // The table ends at the last reference peak: what elutes later is not quantified, and the
    // percentages are shares of what remains.
    const long double lastReference = library.value(p->refs.referenceName[p->refs.referenceCount]).index;
    QHash<QString, double> truth;
    double kept = 0;
    const QHash<QString, double> made = composition(QString::fromLatin1(sample.kind));
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        for (const LibraryEntry& e : library) {
            if (e.english == it.key() && e.index <= lastReference) {
                truth.insert(it.key(), it.value());
                kept += it.value();
            }
        }
    }
    ASSERT_GT(kept, 95.0);
    for (auto it = truth.begin(); it != truth.end(); ++it) it.value() *= 100.0 / kept;
    const QStringList table = lines(peakTablePath(*p));
    ASSERT_GT(table.size(), 50);
    double named = 0;
    QHash<QString, double> reported;
    for (const QString& row : table.mid(4)) {
        const QString name = fieldFrom(row, 56).trimmed();
        if (name != QStringLiteral("?")) reported[name] += double(readReal(field(row, 34, 8)));
    }
    for (auto it = reported.cbegin(); it != reported.cend(); ++it)
        named += std::min(it.value(), truth.value(library.value(it.key()).english));
    EXPECT_GE(named, 95.0) << "share of the weight named with its true substance";

    // Group totals by weight, C2 to C15, as tablr.txt holds them.
    const QStringList tablr = lines(QDir(tmp.path()).filePath(QStringLiteral("tablr.txt")));
    ASSERT_GE(tablr.size(), 22);
    const QString groups = QStringLiteral("PIANOX");
    for (int g = 0; g < 6; ++g) {
        double expected = 0;
        for (auto it = truth.cbegin(); it != truth.cend(); ++it) {
            for (const LibraryEntry& e : library)
                if (e.english == it.key() && e.group == groups[g] && e.carbon >= 2 && e.carbon <= 15) expected += it.value();
        }
        EXPECT_NEAR(readReal(field(tablr[1 + g], 112, 7)), expected, 0.5) << "group " << g + 1;
    }
    EXPECT_GT(p->composition.researchOctane, sample.lowestOctane);
    EXPECT_LT(p->composition.researchOctane, sample.highestOctane);
    // The bin estimate of one sample must stay close to its substance-by-substance number: bins
    // that lump n-paraffins with high-octane neighbours once read 30 units high on naphtha.
    EXPECT_NEAR(p->composition.rmOctane, p->composition.researchOctane, 12);
    std::printf("%s: named %.2f %%, octane %.2f / %.2f\n", sample.file, named,
                double(p->composition.researchOctane), double(p->composition.rmOctane));
}

INSTANTIATE_TEST_SUITE_P(Shipped, DemoGasoline,
                         ::testing::Values(DemoSample{"H2a.hrm", "straight-run", 45, 75},
                                           DemoSample{"H3a.hrm", "reformate", 92, 100},
                                           DemoSample{"H4a.hrm", "cracking", 85, 94},
                                           DemoSample{"H5a.hrm", "isomerate", 87, 95},
                                           DemoSample{"H6a.hrm", "ethanol", 90, 98},
                                           DemoSample{"H7a.hrm", "mtbe", 90, 98}),
                         [](const ::testing::TestParamInfo<DemoSample>& info) {
                             return std::string(info.param.kind) == "straight-run" ? std::string("straight_run")
                                                                                    : std::string(info.param.kind);
                         });
