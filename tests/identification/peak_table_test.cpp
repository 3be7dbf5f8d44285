#include "identification/peak_table_fixture.h"

#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/paths.h"
#include "groups/accumulation.h"
#include "identification/peak_table.h"
#include "fixtures/copy_tree.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>

namespace ze6r::testing {
namespace {

class PeakTableSteps : public PeakTableWorkspace {};

// Library time equals measured time up to the first reference (both anchored at 210 s), so the
// candidate's distance from the peak is the offset given.
TEST_F(PeakTableSteps, ToleranceIsRelativeToThePeaksOwnTime)
{
    struct Case {
        double offset;
        QString group;
        QString name;
        std::uint8_t source;
    } cases[] = {
        {5, QStringLiteral("P5"), QStringLiteral("Канд"), 0},
        {-5, QStringLiteral("P5"), QStringLiteral("Канд"), 0},
        {7, QStringLiteral("P5"), QStringLiteral("?"), 0},
        {5, QStringLiteral("O5"), QStringLiteral("Канд"), 2},
        {7, QStringLiteral("O5"), QStringLiteral("?"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        p.peaks.peakCount = 0;
        p.refs.referenceCount = 0;
        library({{QStringLiteral("Канд"), 600 + c.offset, c.group}, {QStringLiteral("Реп"), 1000}});
        peak(600);
        peak(1000, QStringLiteral("Реп"));
        reference(QStringLiteral("Реп"), 2, 1000);
        identifyPeaks(p);
        EXPECT_EQ(p.peaks.peakName[1], c.name);
        EXPECT_EQ(p.peaks.peakNameSource[1], c.source);
    }
}

TEST_F(PeakTableSteps, ExpectedLibraryTimeIsInterpolatedBetweenReferences)
{
    // References measured 500 s and 1000 s, in the library at 400 s and 800 s: a peak at 750 s
    // is expected at 600 s, closer to X (590) than to Y (615); unscaled it would fall nowhere near.
    p.method.retentionTolerancePct = 2;
    library({{QStringLiteral("Р1"), 400}, {QStringLiteral("X"), 590}, {QStringLiteral("Y"), 615},
             {QStringLiteral("Р2"), 800}});
    peak(500, QStringLiteral("Р1"));
    peak(750);
    peak(1000, QStringLiteral("Р2"));
    reference(QStringLiteral("Р1"), 1, 500);
    reference(QStringLiteral("Р2"), 3, 1000);
    identifyPeaks(p);
    EXPECT_EQ(p.peaks.peakName[2], QStringLiteral("X"));
}

TEST_F(PeakTableSteps, FirstReferenceAt210SecondsKeepsTheLibraryScale)
{
    // Measured and library anchors coincide (C = D = 210 s): there is no scale to interpolate by,
    // and library seconds are taken as the chromatogram's.
    library({{QStringLiteral("К"), 205}, {QStringLiteral("Реп"), 210}});
    peak(205);
    peak(210, QStringLiteral("Реп"));
    reference(QStringLiteral("Реп"), 2, 210);
    identifyPeaks(p);
    EXPECT_EQ(p.peaks.peakName[1], QStringLiteral("К"));
}

TEST_F(PeakTableSteps, BestCandidateEqualToTheNamedPeakBeforeLeavesThePeakUnnamed)
{
    p.method.retentionTolerancePct = 5;
    library({{QStringLiteral("А"), 300}, {QStringLiteral("Б"), 900}});
    peak(300, QStringLiteral("А"));
    peak(310);
    peak(320);
    peak(900, QStringLiteral("Б"));
    reference(QStringLiteral("А"), 1, 300);
    reference(QStringLiteral("Б"), 4, 900);
    identifyPeaks(p);
    // Peak 2's best is "А", the name of peak 1; peak 3 looks past the unnamed peak 2 to peak 1.
    EXPECT_EQ(p.peaks.peakName[2], QStringLiteral("?"));
    EXPECT_EQ(p.peaks.peakName[3], QStringLiteral("?"));
}

TEST_F(PeakTableSteps, BestCandidateEqualToTheReferenceAfterItLeavesThePeakUnnamed)
{
    // The peak just before the reference lies nearest the reference's own line: naming it so
    // would give the name twice and stop the quantitation at the reference.
    p.method.retentionTolerancePct = 2;
    library({{QStringLiteral("А"), 300}, {QStringLiteral("Б"), 600}, {QStringLiteral("В"), 900}});
    peak(300, QStringLiteral("А"));
    peak(890);
    peak(900, QStringLiteral("В"));
    reference(QStringLiteral("А"), 1, 300);
    reference(QStringLiteral("В"), 3, 900);
    identifyPeaks(p);
    EXPECT_EQ(p.peaks.peakName[2], QStringLiteral("?"));
    EXPECT_EQ(p.peaks.peakNameSource[2], 0);
    for (int k = 1; k <= 3; ++k) p.peaks.peakArea[k] = 100;
    EXPECT_EQ(computeConcentrations(p), 3);
}

TEST_F(PeakTableSteps, PeaksAfterTheLastReferenceLeaveTheTable)
{
    library({{QStringLiteral("А"), 300}});
    for (int i = 1; i <= 150; ++i) peak(220 + 20 * i);
    p.peaks.peakName[120] = QStringLiteral("А");
    reference(QStringLiteral("А"), 120, 2620);
    cutAtLastReference(p);
    EXPECT_EQ(p.peaks.peakCount, 120);
    p.refs.referenceCount = 0;
    cutAtLastReference(p);
    EXPECT_EQ(p.peaks.peakCount, 0);
}

// A linear drift of one count a sample under a single peak that dips once below its base line.
TEST_F(PeakTableSteps, BaselineUnderASinglePeakIsTheLineFromStartToEnd)
{
    auto& s = p.chrom.samples;
    p.chrom.sampleCount = 60;
    for (int k = 1; k <= 60; ++k) s[k] = std::int16_t(100 + k);
    const int bump[] = {0, 3, -5, 10, 30, 50, 30, 10, 4, 2, 0};  // samples 20..30
    for (int i = 0; i <= 10; ++i) s[20 + i] = std::int16_t(s[20 + i] + bump[i]);
    PeakTable& t = p.peaks;
    t.peakCount = 1;
    t.peakKind[1] = 'M';
    t.peakStart[1] = 20;
    t.peakEnd[1] = 30;
    t.peakStartLevel[1] = s[20];
    p.view.signalOffset = 7;
    subtractBaseline(p);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(s[20 + i], std::abs(bump[i])) << 20 + i;
    for (int k = 31; k <= 60; ++k) EXPECT_EQ(s[k], k - 31) << k;  // the tail is only shifted to start at 0
    EXPECT_EQ(t.peakStartLevel[1], 0);
    EXPECT_EQ(t.peakEndLevel[1], 0);
    EXPECT_EQ(p.view.signalOffset, 0);
}

TEST_F(PeakTableSteps, BaselineUnderAGroupIsOneLineFromTheFirstStartToTheLastEnd)
{
    auto& s = p.chrom.samples;
    p.chrom.sampleCount = 70;
    for (int k = 1; k <= 70; ++k) s[k] = std::int16_t(200 + 2 * k);
    // Two peaks over a valley 12 counts above the drift, a gap, then a lone peak.
    const int group[] = {0, 20, 40, 20, 12, 12, 12, 20, 40, 20, 0};  // samples 20..30
    for (int i = 0; i <= 10; ++i) s[20 + i] = std::int16_t(s[20 + i] + group[i]);
    PeakTable& t = p.peaks;
    t.peakCount = 3;
    t.peakKind[1] = 'B', t.peakStart[1] = 20, t.peakEnd[1] = 25;
    t.peakKind[2] = 'E', t.peakStart[2] = 26, t.peakEnd[2] = 30;
    t.peakKind[3] = 'M', t.peakStart[3] = 40, t.peakEnd[3] = 50;
    t.peakStartLevel[1] = s[20];
    t.peakStartLevel[3] = s[40];
    subtractBaseline(p);
    EXPECT_EQ(t.peakStart[2], 25);  // a group's peak starts where the one before it ends
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(s[20 + i], group[i]) << 20 + i;
    for (int k = 31; k <= 39; ++k) EXPECT_EQ(s[k], 0) << k;  // the gap's own line
    EXPECT_EQ(t.peakStartLevel[2], 12);
}

// Halfway along a base line that rises an odd number of counts, the line lies exactly on a half
// count, which rounds to the even neighbour; a quotient formed in binary fractions lands a hair
// beside the half for some widths and rounds the other way.
TEST_F(PeakTableSteps, BaseLineOnAnExactHalfRoundsToEven)
{
    struct Case {
        int width;
        int rise;
        int line;  // the base line at the middle, rise / 2 rounded halves to even
    };
    const Case cases[] = {{22, 29, 14}, {38, 29, 14}, {14, 15, 8}, {26, 31, 16}, {22, 13, 6}};
    auto& s = p.chrom.samples;
    for (const Case& c : cases) {
        p.chrom.sampleCount = 200;
        for (int k = 0; k <= 200; ++k) s[k] = 0;
        const int start = 100, end = 100 + c.width, mid = 100 + c.width / 2;
        s[end] = std::int16_t(c.rise);
        s[mid] = 100;
        p.peaks.peakCount = 1;
        p.peaks.peakKind[1] = 'M';
        p.peaks.peakStart[1] = std::uint16_t(start);
        p.peaks.peakEnd[1] = std::uint16_t(end);
        p.peaks.peakStartLevel[1] = 0;
        subtractBaseline(p);
        EXPECT_EQ(s[mid], 100 - c.line) << "width " << c.width << ", rise " << c.rise;
    }
}

// A peak clipped at the top of the 16-bit range over a base line below zero would rise past the
// range: it stays at the top instead of wrapping round to a large negative height.
TEST_F(PeakTableSteps, ClippedPeakOverANegativeBaseLineStaysAtTheTop)
{
    auto& s = p.chrom.samples;
    p.chrom.sampleCount = 60;
    for (int k = 1; k <= 60; ++k) s[k] = -20;
    for (int k = 24; k <= 26; ++k) s[k] = 32767;
    p.peaks.peakCount = 1;
    p.peaks.peakKind[1] = 'M';
    p.peaks.peakStart[1] = 20;
    p.peaks.peakEnd[1] = 30;
    p.peaks.peakStartLevel[1] = -20;
    subtractBaseline(p);
    for (int k = 24; k <= 26; ++k) EXPECT_EQ(s[k], 32767) << k;
    EXPECT_EQ(s[23], 0);
}

TEST_F(PeakTableSteps, BaselineOfAPeakOneSampleWideHasNoSlope)
{
    auto& s = p.chrom.samples;
    p.chrom.sampleCount = 30;
    for (int k = 1; k <= 30; ++k) s[k] = 50;
    s[20] = 80;
    p.peaks.peakCount = 1;
    p.peaks.peakKind[1] = 'M';
    p.peaks.peakStart[1] = p.peaks.peakEnd[1] = 20;
    p.peaks.peakStartLevel[1] = 80;
    subtractBaseline(p);
    EXPECT_EQ(s[20], 0);
    for (int k = 21; k <= 30; ++k) EXPECT_EQ(s[k], 0) << k;
}

TEST_F(PeakTableSteps, TableFileHasTheFixedLayout)
{
    library({{QStringLiteral("Бензол"), 300, QStringLiteral("A6"), 1, 0.8, 106}});
    p.chrom.fileName = dir.path() + QStringLiteral("/DATA/demo/H1a.hrm");
    p.chrom.dataFolder = QStringLiteral("demo");
    peak(300, QStringLiteral("Бензол"));
    peak(600);
    p.peaks.peakApexLevel[1] = 16384;  // 78.125 mV
    p.peaks.peakApexLevel[2] = 8192;   // 39.0625 mV, a half in the third decimal
    p.peaks.peakArea[1] = 32768;       // 156.25 mV·s
    p.peaks.peakArea[2] = 65536;
    computeConcentrations(p);
    EXPECT_EQ(writePeakTableText(p), 2);

    const QString rule(87, QLatin1Char('-'));
    const QStringList expected = {
        QStringLiteral("Пики хроматограммы demo/H1a.hrm"),
        rule,
        QStringLiteral(" N    t,min     h,mV     S,mV.s    C, %wt    C, %vol   Вещество"),
        rule,
        // weight 32768 : 65536; volume 32768 / 0.8 = 40960 : 65536
        QStringLiteral("  1    5.00    78.125   156.250    33.333    38.462    Бензол"),
        QStringLiteral("  2   10.00    39.063   312.500    66.667    61.538    ?"),
    };
    EXPECT_EQ(readWholeFile(path(QStringLiteral("tabl.txt"))), toCp1251(expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));

    // The same pass gathers the group sums: benzene is aromatic C6.
    EXPECT_NEAR(double(p.groups.groupMatrix[3][6]), 100.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(double(p.groups.unidentifiedAreaSum), 65536);
    EXPECT_DOUBLE_EQ(double(p.groups.octaneProductSum), 32768.0 * 106);
}

// The heading names the file from its data folder on: the folder under DATA, wherever else a
// directory of that name (or one it is the start of) stands in the path.
TEST_F(PeakTableSteps, HeadingNamesTheFileFromItsDataFolderOn)
{
    library({});
    struct Case {
        const char* path;
        const char* folder;
        const char* heading;
    };
    const Case cases[] = {
        {"/w/DATA/demo/H1a.hrm", "demo", "demo/H1a.hrm"},
        {"/w/demo/DATA/demo/H1a.hrm", "demo", "demo/H1a.hrm"},
        {"/w/DATA/demo/demo/H1a.hrm", "demo", "demo/demo/H1a.hrm"},
        {"/w/GASOLINE/data/GASOLINES/H1a.hrm", "GASOLINE", "GASOLINES/H1a.hrm"},
        {"/w/chroms/H1a.hrm", "chroms", "chroms/H1a.hrm"},
        {"/w/data/Demo/H1a.hrm", "DEMO", "Demo/H1a.hrm"},
        {"/w/DATA/demo/a-very-long-chromatogram-name.hrm", "demo", "demo/a-very-long-chromatogram-na"},
    };
    for (const Case& c : cases) {
        p.chrom.fileName = QString::fromUtf8(c.path);
        p.chrom.dataFolder = QString::fromUtf8(c.folder);
        writePeakTableText(p);
        EXPECT_EQ(table().value(0), QStringLiteral("Пики хроматограммы ") + QString::fromUtf8(c.heading)) << c.path;
    }
}

TEST_F(PeakTableSteps, QuantitationStartsAt210Seconds)
{
    library({{QStringLiteral("А"), 204}, {QStringLiteral("Б"), 210}, {QStringLiteral("В"), 400}});
    peak(204, QStringLiteral("А"));  // 3.4 min
    peak(210, QStringLiteral("Б"));  // 3.5 min
    peak(400, QStringLiteral("В"));
    p.peaks.peakArea[1] = 1000;
    p.peaks.peakArea[2] = 3000;
    p.peaks.peakArea[3] = 1000;
    EXPECT_EQ(computeConcentrations(p), 3);
    EXPECT_EQ(p.peaks.peakWeightedArea[1], 0);
    EXPECT_DOUBLE_EQ(double(p.groups.weightTotal), 4000);
    writePeakTableText(p);
    const QStringList rows = table().mid(4);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(field(rows[0], 33, 19), QStringLiteral("    0.000     0.000"));
    EXPECT_EQ(field(rows[1], 33, 9), QStringLiteral("   75.000"));
}

TEST_F(PeakTableSteps, PercentagesOfAllRowsAddUpTo100)
{
    std::vector<LibEntry> lib;
    for (int i = 1; i <= 9; ++i)
        lib.push_back({QStringLiteral("В%1").arg(i), 200.0 + 100 * i, QStringLiteral("N%1").arg(i),
                       0.9 + 0.03 * i, 0.6 + 0.04 * i});
    library(lib);
    for (int i = 1; i <= 12; ++i) {
        const int k = peak(250 + 70 * i, i % 4 == 0 ? QStringLiteral("?") : QStringLiteral("В%1").arg(i - i / 4));
        p.peaks.peakArea[k] = 1000 + 397 * i;
    }
    computeConcentrations(p);
    writePeakTableText(p);
    const QStringList rows = table().mid(4);
    ASSERT_EQ(rows.size(), 12);
    double weight = 0, volume = 0;
    for (const QString& r : rows) {
        weight += double(readReal(field(r, 33, 9)));
        volume += double(readReal(field(r, 43, 9)));
    }
    EXPECT_NEAR(weight, 100, 12 * 0.0005);
    EXPECT_NEAR(volume, 100, 12 * 0.0005);
    double matrix = 0;
    for (int g = 1; g <= kGroupCount; ++g)
        for (int c = 1; c <= kMaxCarbon; ++c) matrix += double(p.groups.groupMatrix[g][c]);
    EXPECT_NEAR(matrix + double(p.groups.unidentifiedAreaSum / p.groups.weightTotal * 100), 100, 1e-6);
}

TEST_F(PeakTableSteps, NoPeakAfter210SecondsGivesZeroPercentages)
{
    library({{QStringLiteral("А"), 100}});
    peak(100, QStringLiteral("А"));
    peak(150);
    p.peaks.peakArea[1] = p.peaks.peakArea[2] = 500;
    computeConcentrations(p);
    writePeakTableText(p);
    const QStringList rows = table().mid(4);
    ASSERT_EQ(rows.size(), 2);
    for (const QString& r : rows) EXPECT_EQ(field(r, 33, 19), QStringLiteral("    0.000     0.000"));
}

TEST_F(PeakTableSteps, NameOutOfLibraryOrderStopsTheQuantitationThere)
{
    library({{QStringLiteral("А"), 300}, {QStringLiteral("Б"), 400}, {QStringLiteral("В"), 500}});
    peak(300, QStringLiteral("Б"));
    peak(400, QStringLiteral("А"));  // lies before Б in the library: not found further down
    peak(500, QStringLiteral("В"));
    for (int k = 1; k <= 3; ++k) p.peaks.peakArea[k] = p.peaks.peakWeightedArea[k] = 100;
    EXPECT_EQ(computeConcentrations(p), 1);
    EXPECT_DOUBLE_EQ(double(p.groups.weightTotal), 100);
    EXPECT_EQ(p.peaks.peakWeightedArea[2], 0);
    EXPECT_EQ(p.peaks.peakWeightedArea[3], 0);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("А"))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("piano.dat"))) << said[0].toStdString();
    EXPECT_EQ(writePeakTableText(p), 1);
    EXPECT_EQ(table().size(), 5);
}

TEST_F(PeakTableSteps, GridShowsGainAndNotes)
{
    library({{QStringLiteral("Реп"), 300}, {QStringLiteral("Гл"), 400}, {QStringLiteral("Ол"), 500, QStringLiteral("O6")},
             {QStringLiteral("Сом"), 600}});
    p.chrom.rangeExponent = 2;
    p.method.mainReferenceName = QStringLiteral("Гл");
    peak(300, QStringLiteral("Реп"));
    peak(400, QStringLiteral("Гл"));
    peak(500, QStringLiteral("Ол"));
    peak(600, QStringLiteral("Сом"));
    peak(700);
    p.peaks.peakNameSource[3] = 2;
    p.peaks.peakNameSource[4] = 3;
    p.peaks.peakNameSource[5] = 1;  // an unnamed peak loses its flags
    reference(QStringLiteral("Реп"), 1, 300);
    reference(QStringLiteral("Гл"), 2, 400);
    for (int k = 1; k <= 5; ++k) {
        p.peaks.peakApexLevel[k] = std::int16_t(1000 * k + 7);
        p.peaks.peakArea[k] = 12345 * k;
    }
    computeConcentrations(p);
    writePeakTableText(p);
    const PeakTableView v = fillPeakTableGrid(p);
    ASSERT_EQ(v.rows.size(), 5u);
    const QStringList rows = table().mid(4);
    const QString notes[] = {QStringLiteral("Репер"), QStringLiteral("Гл. репер"), QStringLiteral("Олефин"),
                             QStringLiteral("!! Олефин"), QString()};
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const auto& row = v.rows[k - 1];
        EXPECT_NEAR(double(readReal(row[2])), 100 * double(readReal(field(rows[k - 1], 13, 9))), 0.06);
        EXPECT_NEAR(double(readReal(row[3])), 100 * double(readReal(field(rows[k - 1], 23, 9))), 0.06);
        EXPECT_EQ(row[4], field(rows[k - 1], 33, 9));
        EXPECT_EQ(row[5], field(rows[k - 1], 43, 9));
        EXPECT_EQ(row[7], notes[k - 1]);
    }
    EXPECT_EQ(p.peaks.peakNameSource[5], 0);
    EXPECT_EQ(v.headings.size(), 8);
}

// An area of 100000 mV·s or more takes the exponent notation; in tabl.txt it keeps to its nine
// characters, so the weight percent stands at 34-41 and the name at 56 where the group
// composition reads them, and the grid shows the same percentages.
TEST_F(PeakTableSteps, ARowWithAnExponentAreaKeepsItsLayout)
{
    library({});
    peak(300);
    peak(400);
    p.peaks.peakArea[1] = 20000000;  // 95367 mV·s: fixed notation
    p.peaks.peakArea[2] = 40000000;  // 190735 mV·s
    computeConcentrations(p);
    writePeakTableText(p);
    const QString big = table().value(5);
    ASSERT_EQ(field(big, 23, 9), QStringLiteral("1.9E+0005"));
    EXPECT_EQ(field(big, 34, 8), QStringLiteral("  66.667"));
    EXPECT_EQ(field(big, 44, 8), QStringLiteral("  66.667"));
    EXPECT_EQ(big.mid(55), QStringLiteral("?"));
    EXPECT_EQ(field(table().value(4), 34, 8), QStringLiteral("  33.333"));
    const PeakTableView v = fillPeakTableGrid(p);
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.rows[1][3], QStringLiteral(" 1.9E+0005"));
    EXPECT_EQ(v.rows[0][4], QStringLiteral("   33.333"));
    EXPECT_EQ(v.rows[1][4], QStringLiteral("   66.667"));
    EXPECT_EQ(v.rows[1][5], QStringLiteral("   66.667"));
}

TEST_F(PeakTableSteps, ClearingANameMovesItsWeightToTheUnidentifiedShare)
{
    library({{QStringLiteral("А"), 300, QStringLiteral("P5")}, {QStringLiteral("Б"), 400, QStringLiteral("I6")}});
    peak(300, QStringLiteral("А"));
    peak(400, QStringLiteral("Б"));
    p.peaks.peakArea[1] = 300;
    p.peaks.peakArea[2] = 100;
    computeConcentrations(p);
    writePeakTableText(p);
    const auto before = p.groups.groupMatrix;
    writePeakTableText(p);
    EXPECT_EQ(p.groups.groupMatrix, before);  // a second pass does not add up
    EXPECT_DOUBLE_EQ(double(p.groups.groupMatrix[1][5]), 75);

    clearPeakName(p, 1);
    EXPECT_EQ(p.peaks.peakName[1], QStringLiteral("?"));
    EXPECT_EQ(p.groups.groupMatrix[1][5], 0);
    EXPECT_DOUBLE_EQ(double(p.groups.unidentifiedAreaSum), 300);
    EXPECT_EQ(field(table()[4], 56, 1), QStringLiteral("?"));
    EXPECT_TRUE(said.contains(QStringLiteral("<redraw>")));
}

TEST_F(PeakTableSteps, AllPeaksUnidentifiedLeaveTheMatrixEmpty)
{
    library({});
    for (int i = 1; i <= 4; ++i) p.peaks.peakArea[peak(300 + 50 * i)] = 100 * i;
    computeConcentrations(p);
    writePeakTableText(p);
    for (const auto& row : p.groups.groupMatrix)
        for (long double cell : row) EXPECT_EQ(cell, 0);
    EXPECT_EQ(p.groups.octaneProductSum, 0);
    EXPECT_EQ(p.groups.unidentifiedAreaSum, p.groups.weightTotal);
}

TEST_F(PeakTableSteps, SubstanceOutsideTheGroupsAddsOnlyItsOctane)
{
    library({{QStringLiteral("Z"), 300, QStringLiteral("Z5"), 1, 1, 90}, {QStringLiteral("C20"), 400, QStringLiteral("P20"), 1, 1, 10}});
    peak(300, QStringLiteral("Z"));
    peak(400, QStringLiteral("C20"));
    p.peaks.peakArea[1] = p.peaks.peakArea[2] = 10;
    computeConcentrations(p);
    writePeakTableText(p);
    for (const auto& row : p.groups.groupMatrix)
        for (long double cell : row) EXPECT_EQ(cell, 0);
    EXPECT_DOUBLE_EQ(double(p.groups.octaneProductSum), 10.0 * 90 + 10.0 * 10);
}

// The whole road from a chromatogram file: marking saved, references saved to pp, the table cut
// at the last named peak and written.
TEST_F(PeakTableSteps, BuildFromAFileWritesTheTableAndEntersTheTableStage)
{
    chromatogramFile({300, 400, 500, 600, 700});
    ASSERT_FALSE(HasFatalFailure());
    const long double perSec = p.chrom.adcFrequency / p.chrom.decimation;
    library({{QStringLiteral("Р1"), 300}, {QStringLiteral("Х"), 402}, {QStringLiteral("Р2"), 500},
             {QStringLiteral("Хвост"), 600}});
    p.peaks.peakName[1] = QStringLiteral("Р1");
    p.peaks.peakName[3] = QStringLiteral("Р2");
    buildPeakTable(p);

    EXPECT_EQ(p.state.viewState, 4);
    EXPECT_EQ(p.helpTopic, 16);
    EXPECT_EQ(p.refs.referenceCount, 2);
    ASSERT_EQ(p.peaks.peakCount, 3);  // peaks 4 and 5 lie after the last reference
    EXPECT_EQ(p.peaks.peakName[2], QStringLiteral("Х"));
    const QStringList rows = table().mid(4);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(fieldFrom(rows[1], 56), QStringLiteral("Х"));
    EXPECT_GT(p.peaks.peakArea[2], 0);
    // The baseline is gone: the signal between peaks lies at zero, within the noise-free drift.
    EXPECT_NEAR(p.chrom.samples[int(350 * perSec)], 0, 2);
    const QStringList pp = read(QStringLiteral("SPACE/pp"));
    ASSERT_GE(pp.size(), 3);
    EXPECT_TRUE(pp[0].startsWith(QLatin1Char('#')));

    // A second Enter does nothing: the table is built once per marking.
    const QByteArray tableBytes = readWholeFile(path(QStringLiteral("tabl.txt")));
    buildPeakTable(p);
    EXPECT_EQ(readWholeFile(path(QStringLiteral("tabl.txt"))), tableBytes);
}

// Another program rewrites piano.dat and pp between two Enters: in place, with the same size and
// the modification time put back to the nanosecond, so that only the change time tells. The
// second Enter works from what the files hold then, as an Enter that starts afresh does.
TEST_F(PeakTableSteps, LibraryAndArchiveRewrittenByAnotherProgramBetweenTwoEntersAreReadAgain)
{
    chromatogramFile({300, 400, 500});
    ASSERT_FALSE(HasFatalFailure());
    library({{QStringLiteral("Р1"), 300}, {QStringLiteral("Х"), 402}, {QStringLiteral("Р2"), 500}});
    // pp holds the section of another standard besides the one Enter writes.
    write(QStringLiteral("SPACE/pp"), {QStringLiteral("#other standard"),
                                       QStringLiteral("   1  100.0 M   1.000                          en1 Р1")});
    p.peaks.peakName[1] = QStringLiteral("Р1");
    p.peaks.peakName[3] = QStringLiteral("Р2");
    const Program start = p;
    buildPeakTable(p);
    const QStringList first = table();
    ASSERT_EQ(first.size(), 4 + 3);

    // Bytes replaced at a 0-based offset of line `line`, the file's times then put back.
    auto rewriteInPlace = [this](const QString& name, int line, int offset, const QByteArray& text) {
        const QByteArray native = QFile::encodeName(path(name));
        struct stat before {};
        ASSERT_EQ(::stat(native.constData(), &before), 0);
        QByteArray bytes = readWholeFile(path(name));
        qsizetype at = 0;
        for (int i = 0; i < line; ++i) at = bytes.indexOf('\n', at) + 1;
        bytes.replace(at + offset, text.size(), text);
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
        struct stat after {};
        ASSERT_EQ(::stat(native.constData(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_ino, before.st_ino);
    };
    // The response factor of Х (line 3, file positions 78-83) triples; the other standard's
    // reference moves from 100 to 200 s.
    rewriteInPlace(QStringLiteral("piano.dat"), 2, 77, " 3.000");
    const int otherKey = int(read(QStringLiteral("SPACE/pp")).indexOf(QStringLiteral("#other standard")));
    ASSERT_GT(otherKey, 0);
    rewriteInPlace(QStringLiteral("SPACE/pp"), otherKey + 1, 6, "200.0");

    p = start;
    buildPeakTable(p);
    const QString second = table().join(QLatin1Char('\n'));
    EXPECT_NE(second, first.join(QLatin1Char('\n'))) << second.toStdString();
    const QStringList pp = read(QStringLiteral("SPACE/pp"));
    ASSERT_GT(pp.indexOf(QStringLiteral("#other standard")), 0);
    EXPECT_EQ(pp.last(), QStringLiteral("   1  200.0 M   1.000                          en1 Р1"));

    // Started afresh, the same Enter gives the same table.
    forgetTextFiles();
    p = start;
    buildPeakTable(p);
    EXPECT_EQ(table().join(QLatin1Char('\n')).toStdString(), second.toStdString());
}

// ze6r-batch --table on a copy of the shipped workspace: the table is built for each file as
// Enter builds it, and its files are copied beside the file's other results.
TEST_F(PeakTableSteps, BatchWithTableCopiesTheTableFilesAndCountsTheNamedPeaks)
{
    const QString source = QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace");
    const QString ws = path(QStringLiteral("ws"));
    ASSERT_TRUE(ze6r::testing::copyTree(source, ws));
    const QString hrm = joinCi(ws, {QStringLiteral("DATA"), QStringLiteral("DEMO"), QStringLiteral("H1a.hrm")});
    ASSERT_TRUE(QFileInfo::exists(hrm));

    struct Case {
        bool table;
        QString out;
    } cases[] = {{false, path(QStringLiteral("plain"))}, {true, path(QStringLiteral("table"))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        QStringList args{QStringLiteral("--workspace"), ws, QStringLiteral("--out"), c.out};
        if (c.table) args << QStringLiteral("--table");
        QProcess batch;
        batch.start(QStringLiteral(ZE6R_BATCH_EXE), args << hrm);
        ASSERT_TRUE(batch.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(batch.readAllStandardError());
        EXPECT_EQ(batch.exitCode(), 0) << err.toStdString();
        const QRegularExpression progress(QStringLiteral(R"(\[1/1\] H1a\.hrm: (\d+) peaks, (\d+) identified)"));
        const QRegularExpressionMatch m = progress.match(err);
        const QString base = c.out + QStringLiteral("/H1a/");
        EXPECT_EQ(m.hasMatch(), c.table) << err.toStdString();
        EXPECT_EQ(QFileInfo::exists(base + QStringLiteral("tabl.txt")), c.table);
        if (!c.table) continue;
        EXPECT_GT(m.captured(2).toInt(), 0);
        EXPECT_LE(m.captured(2).toInt(), m.captured(1).toInt());
        EXPECT_EQ(readWholeFile(base + QStringLiteral("tabl.txt")), readWholeFile(ws + QStringLiteral("/tabl.txt")));
        EXPECT_EQ(readWholeFile(base + QStringLiteral("stt")), readWholeFile(findCi(ws, QStringLiteral("stt"))));
        const QString pp = joinCi(ws, {QStringLiteral("SPACE"), QStringLiteral("pp")});
        EXPECT_EQ(readWholeFile(base + QStringLiteral("SPACE/pp")), readWholeFile(pp));
        // The rows of the table are the peaks up to the last reference.
        EXPECT_EQ(readTextLines(base + QStringLiteral("tabl.txt")).size() - 4, m.captured(1).toInt());
    }
}

}  // namespace
}  // namespace ze6r::testing
