/*
 * Checks the group composition run from peak sums to file, grids, images and print, with numbers
 * small enough to work out by hand. computeGroupComposition takes the weight table from the sums
 * in p.groups, which must be filled before the call, but builds the volume table by walking the
 * peaks along the library. It writes 21 lines of tablr.txt, to which the РМ step adds one, fills
 * p.composition and shows the window. Images and page are drawn from that result. Tests of changed
 * files run twice on one Workspace, to catch results kept from old contents.
 */
#include "groups/group_composition.h"

#include "groups/boiling.h"

#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/text_file.h"
#include "group_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

using namespace ze6r;
using namespace ze6r::test;

namespace {

QString zeros(int n) { return QStringLiteral("  0.000").repeated(n); }

// Hexane (paraffin C6), benzene and toluene (aromatics C6, C7), one unidentified peak between.
struct ThreePeaks : Workspace {
    std::vector<QString> shown;
    ThreePeaks()
    {
        // Densities 0.5 and 0.8 give even volumes: 40 / 0.5 = 80 and 40 / 0.8 = 50. Benzene has no
        // peak, so the walk has to step over it on the way to toluene.
        library({{QStringLiteral("гексан"), QStringLiteral("P6"), 600, 0.5L, 68.7L, 25},
                 {QStringLiteral("бензол"), QStringLiteral("A6"), 650, 0.88L, 80.1L, 100},
                 {QStringLiteral("толуол"), QStringLiteral("A7"), 700, 0.8L, 110.6L, 120}});
        peaks({{QStringLiteral("гексан"), 40}, {QStringLiteral("?"), 20}, {QStringLiteral("толуол"), 40}},
              100, 150);
        // The first index is the group, 1 for paraffins and 3 for aromatics, the second the carbon
        // number. A test that later changes the peaks leaves these sums as they are, which keeps
        // weight and volume results apart.
        p.groups.groupMatrix[1][6] = 40;
        p.groups.groupMatrix[3][7] = 40;
        p.groups.unidentifiedAreaSum = 20;
        // Share times octane number: 1000 + 4800 = 5800, and over the total of 100 this is the
        // 58.00 expected for ИМ. The unidentified peak adds nothing.
        p.groups.octaneProductSum = 40 * 25 + 40 * 120;
        oktan({{650, 0.9L}, {9999, 1.1L}});
        // The callback holds the this pointer, so a copy of the fixture would still write to the
        // list of the first one; the tests build it in place.
        p.ui.show = [this](Window w) { shown.push_back(w == Window::Groups ? QStringLiteral("groups") : QStringLiteral("other")); };
    }
};

}  // namespace

TEST(GroupComposition, TablrTxtHoldsBothTablesAndBothOctaneNumbers)
{
    ThreePeaks w;
    computeGroupComposition(w.p);
    const QString head = QStringLiteral("По весу:       C2     C3     C4     C5     C6     C7     C8     C9     C10    C11    C12    C13    C14    C15    всего");
    // The volume shares are taken of the 150 given to peaks: 80 / 150 = 53.333 % and 50 / 150 =
    // 33.333 %. РМ is 60 × 0.9 + 40 × 1.1 = 98. The totals rows stop at C15 and have no last
    // column.
    const QStringList expected = {
        head,
        QStringLiteral("парафины     ") + zeros(4) + QStringLiteral(" 40.000") + zeros(9) + QStringLiteral(" 40.000"),
        QStringLiteral("изопарафины  ") + zeros(15),
        QStringLiteral("ароматические") + zeros(5) + QStringLiteral(" 40.000") + zeros(8) + QStringLiteral(" 40.000"),
        QStringLiteral("нафтены      ") + zeros(15),
        QStringLiteral("олефины      ") + zeros(15),
        QStringLiteral("спирты       ") + zeros(15),
        QString(),
        QStringLiteral("всего        ") + zeros(4) + QStringLiteral(" 40.000 40.000") + zeros(8),
        QString(),
        QStringLiteral("По объему:"),
        QStringLiteral("парафины     ") + zeros(4) + QStringLiteral(" 53.333") + zeros(9) + QStringLiteral(" 53.333"),
        QStringLiteral("изопарафины  ") + zeros(15),
        QStringLiteral("ароматические") + zeros(5) + QStringLiteral(" 33.333") + zeros(8) + QStringLiteral(" 33.333"),
        QStringLiteral("нафтены      ") + zeros(15),
        QStringLiteral("олефины      ") + zeros(15),
        QStringLiteral("спирты       ") + zeros(15),
        QString(),
        QStringLiteral("всего        ") + zeros(4) + QStringLiteral(" 53.333 33.333") + zeros(8),
        QString(),
        QStringLiteral("Октановое число (ИМ)   58.00"),
        // 60 % in the bin up to index 650 (hexane and the unidentified peak), 40 % above it.
        QStringLiteral("Октановое число (РМ)   98.00"),
    };
    const QByteArray bytes = readWholeFile(w.path(QStringLiteral("tablr.txt")));
    EXPECT_EQ(bytes, encodeTextLines(expected));
    EXPECT_EQ(expected[1].size(), 118);
    EXPECT_EQ(w.shown, std::vector<QString>{QStringLiteral("groups")});
}

TEST(GroupComposition, GridsShowSixCharacterCellsSharesAndTotals)
{
    ThreePeaks w;
    computeGroupComposition(w.p);
    // Column 0 is the label, columns 1 to 14 are C2 to C15 and column 15 is the row total, so
    // carbon number n stands in column n - 1. Rows 1 to 6 are the groups, 7 the unidentified share
    // and 8 the column totals.
    const GroupComposition& r = w.p.composition;
    EXPECT_EQ(r.weightGrid[0][0], QStringLiteral("По весу:"));
    EXPECT_EQ(r.weightGrid[0][1], QStringLiteral("C2"));
    EXPECT_EQ(r.weightGrid[7][0], QStringLiteral("неопозн."));
    EXPECT_EQ(r.weightGrid[1][5], QStringLiteral("40.000"));
    EXPECT_EQ(r.weightGrid[1][15], QStringLiteral("40.000"));
    EXPECT_EQ(r.weightGrid[2][3], QStringLiteral(" 0.000"));
    EXPECT_EQ(r.weightGrid[7][15], QStringLiteral("20.000"));
    EXPECT_EQ(r.weightGrid[8][15], QStringLiteral("100.000"));  // the grand total keeps 7 characters
    EXPECT_EQ(r.volumeGrid[0][0], QStringLiteral("По объему:"));
    // This is 20 / 150: the unidentified amount enters without division by a density, and 53.333 +
    // 33.333 + 13.333 closes the column at 100.
    EXPECT_EQ(r.volumeGrid[7][15], QStringLiteral("13.333"));
    EXPECT_EQ(r.volumeGrid[8][15], QStringLiteral("100.000"));
    EXPECT_EQ(octaneText(r.researchOctane), QStringLiteral("   58.00"));
}

TEST(GroupComposition, AllUnidentifiedGivesHundredPercentUnidentifiedAndOctaneZero)
{
    Workspace w;
    w.library({{QStringLiteral("гексан"), QStringLiteral("P6"), 600, 0.66L, 68.7L, 25}});
    w.peaks({{QStringLiteral("?"), 30}, {QStringLiteral("?"), 70}}, 100, 100);
    // The group matrix and the octane sum are left as they start, so the run has to cope with
    // nothing identified and still give zero rows and 0.00 for ИМ.
    w.p.groups.unidentifiedAreaSum = 100;
    w.oktan({{9999, 1}});
    computeGroupComposition(w.p);
    const GroupComposition& r = w.p.composition;
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 15; ++col) EXPECT_EQ(r.weightGrid[row][col], QStringLiteral(" 0.000"));
    for (int col = 1; col <= 14; ++col) EXPECT_EQ(r.weightGrid[8][col], QStringLiteral(" 0.000"));
    EXPECT_DOUBLE_EQ(double(r.unidentifiedWeightPct), 100.0);
    EXPECT_DOUBLE_EQ(double(r.unidentifiedVolumePct), 100.0);
    EXPECT_EQ(r.weightGrid[7][15], QStringLiteral("100.00"));
    EXPECT_EQ(r.weightGrid[8][15], QStringLiteral("100.000"));
    EXPECT_EQ(octaneText(r.researchOctane), QStringLiteral("    0.00"));
    const QStringList tablr = readTextLines(w.path(QStringLiteral("tablr.txt")));
    EXPECT_EQ(tablr[20], QStringLiteral("Октановое число (ИМ)    0.00"));
    // Every weight went into bin 1, coefficient 1.
    EXPECT_EQ(tablr[21], QStringLiteral("Октановое число (РМ)  100.00"));
}

TEST(GroupComposition, CellTextKeepsValuesOfHundredOrMoreReadable)
{
    // A cell keeps to six characters by giving up decimals as the value grows. The choice follows
    // the rounded number: 99.9996 would read 100.000 with three decimals, one character too many,
    // so it gets two, while 99.999 keeps three. File numbers keep three decimals in a width of 7.
    const struct {
        long double x;
        const char* text;
    } cases[] = {{1.5L, " 1.500"}, {0, " 0.000"}, {99.999L, "99.999"}, {99.9996L, "100.00"},
                 {100, "100.00"}, {1234.5L, "1234.5"}, {12.3456L, "12.346"}};
    for (const auto& c : cases) EXPECT_EQ(groupCellText(c.x), QString::fromUtf8(c.text)) << double(c.x);
    EXPECT_EQ(groupFileNumber(1.5L), QStringLiteral("  1.500"));
    EXPECT_EQ(groupFileNumber(100), QStringLiteral("100.000"));
}

TEST(GroupComposition, TheBarScaleTakesTheNextStepUpThatHoldsTheLargestBar)
{
    // One of the lines is the baseline, so a scale reaches step × (lines - 1). With 6 lines a step
    // of 10 reaches 50, which still holds a bar of exactly 50; with 5 lines it reaches 40, so 41
    // needs 20. A step of 25 comes in at 80.5, because four steps of 20 end at 80.
    const struct {
        long double largest;
        int lines, step;
    } cases[] = {{0, 6, 10}, {49.9L, 6, 10}, {50, 6, 10}, {61.7L, 6, 20}, {100, 6, 20},
                 {40, 5, 10}, {41, 5, 20}, {80.5L, 5, 25}, {100, 5, 25}, {130, 5, 50}};
    for (const auto& c : cases) EXPECT_EQ(barScaleStep(c.largest, c.lines), c.step) << double(c.largest) << " " << c.lines;

    // aromatics at 61.7 % by weight: the group scale reads 0 to 100 in steps of 20, and the bar
    // (nearest(61.7 / 20 × 16) = 49 px) stays below the top line, 80 px above the baseline
    GroupComposition r;
    r.computed = true;
    r.weightGroupBar[3] = 61.7L;
    r.volumeGroupBar[3] = 55.5L;
    const Drawing bars = groupBarsImage(r);
    EXPECT_NE(bars.findText(QStringLiteral("100")), nullptr);
    EXPECT_NE(bars.findText(QStringLiteral(" 20")), nullptr);
    for (const Shape& s : bars.shapes) {
        if (s.kind != Shape::Kind::Rect || s.brush == colour::silver) continue;
        EXPECT_GE(std::min(s.y1, s.y2), 105 - 10 - 5 * 16) << s.x1;
        if (s.x1 == 80 && s.brush == colour::blue) {
            EXPECT_EQ(s.y1 - s.y2, 49);
        }
    }
}

TEST(GroupComposition, CarbonNumberOneRaisesOnlyTheBarAndFifteenOnlyTheTable)
{
    Workspace w;
    w.library({{QStringLiteral("метан"), QStringLiteral("P1"), 100, 0.4L, -161.5L, 0},
               {QStringLiteral("C15арен"), QStringLiteral("A15"), 1500, 0.86L, 280, 0}});
    w.peaks({{QStringLiteral("метан"), 10}, {QStringLiteral("C15арен"), 90}}, 100, 100);
    // The table has no column for C1, so the 10 % of methane is missing from the grand total too,
    // which ends at 90.
    w.p.groups.groupMatrix[1][1] = 10;
    w.p.groups.groupMatrix[3][15] = 90;
    w.oktan({{9999, 1}});
    computeGroupComposition(w.p);
    const GroupComposition& r = w.p.composition;
    EXPECT_EQ(r.weightGrid[1][15], QStringLiteral(" 0.000"));   // paraffins: methane counts nowhere
    EXPECT_EQ(r.weightGrid[3][14], QStringLiteral("90.000"));   // C15 of the aromatics
    EXPECT_EQ(r.weightGrid[3][15], QStringLiteral("90.000"));
    EXPECT_EQ(r.weightGrid[8][14], QStringLiteral("90.000"));
    EXPECT_EQ(r.weightGrid[8][15], QStringLiteral(" 90.000"));  // column totals, no unidentified
    const Drawing bars = groupBarsImage(r);
    // Gives the height of the bar that starts at x in colour c. The -1 for no such bar must differ
    // from 0, a bar drawn without height, which is what the aromatics are expected to have.
    auto barHeight = [&bars](int x, std::uint32_t c) {
        for (const Shape& s : bars.shapes)
            if (s.kind == Shape::Kind::Rect && s.x1 == x && s.brush == c) return s.y1 - s.y2;
        return -1;
    };
    EXPECT_EQ(barHeight(20, colour::blue), 16);  // paraffins: 10 % of methane, 1.6 px per %
    EXPECT_EQ(barHeight(80, colour::blue), 0);   // aromatics: C15 is not in the bar
    EXPECT_EQ(barHeight(25, colour::aqua), 40);  // beside it by volume: 10 / 0.4 of 100 is 25 %
    const Drawing carbon = carbonBarsImage(r);
    bool c15 = false;
    for (const Shape& s : carbon.shapes)
        if (s.kind == Shape::Kind::Rect && s.x1 == (15 - 2) * 21 + 20 && s.brush == colour::blue)
            // the C15 volume bar (90 / 0.86 of a volume total of 100: 104.7 %) sets the scale to
            // 50 % a line, and the weight bar of 90 % stands nearest(90 / 50 × 20) high
            c15 = s.y1 - s.y2 == 36;
    EXPECT_TRUE(c15);
    ASSERT_NE(bars.findText(QStringLiteral("н/оп")), nullptr);
    EXPECT_EQ(bars.findText(QStringLiteral("н/оп"))->x1, 200);
    EXPECT_NE(carbon.findText(QStringLiteral("C9")), nullptr);
    EXPECT_NE(carbon.findText(QStringLiteral("10")), nullptr);
}

TEST(GroupComposition, RunningTwiceGivesTheSameTables)
{
    // Guards against a run that builds on its own results, such as sums growing in p.groups or the
    // second run's lines following the first's in tablr.txt.
    ThreePeaks w;
    computeGroupComposition(w.p);
    const GroupComposition first = w.p.composition;
    const QByteArray firstFile = readWholeFile(w.path(QStringLiteral("tablr.txt")));
    computeGroupComposition(w.p);
    EXPECT_EQ(w.p.composition.weightGrid, first.weightGrid);
    EXPECT_EQ(w.p.composition.volumeGrid, first.volumeGrid);
    EXPECT_EQ(readWholeFile(w.path(QStringLiteral("tablr.txt"))), firstFile);
}

TEST(GroupComposition, NothingHappensBeforeThePeakTable)
{
    ThreePeaks w;
    // With this view state the call returns before it computes, writes or shows. Library, peaks
    // and bins are all in place, so a missing input is not the reason.
    w.p.state.viewState = 3;
    computeGroupComposition(w.p);
    EXPECT_FALSE(QFileInfo::exists(w.path(QStringLiteral("tablr.txt"))));
    EXPECT_FALSE(w.p.composition.computed);
    EXPECT_TRUE(w.shown.empty());
}

TEST(GroupComposition, VolumeWalkStopsAtANameMissingFurtherDown)
{
    ThreePeaks w;
    // толуол before гексан: the second search runs off the end of the library.
    w.peaks({{QStringLiteral("толуол"), 40}, {QStringLiteral("гексан"), 40}, {QStringLiteral("?"), 20}}, 100, 150);
    computeGroupComposition(w.p);
    const GroupComposition& r = w.p.composition;
    EXPECT_EQ(r.volumeGrid[3][6], QStringLiteral("33.333"));  // toluene, C7
    EXPECT_EQ(r.volumeGrid[1][15], QStringLiteral(" 0.000"));
    EXPECT_EQ(r.volumeGrid[7][15], QStringLiteral(" 0.000"));  // the later "?" counted nothing
    // The weight table keeps the unidentified share of the group sums, run after run.
    EXPECT_EQ(r.weightGrid[7][15], QStringLiteral("20.000"));
    const GroupGrid first = r.weightGrid;
    computeGroupComposition(w.p);
    EXPECT_EQ(w.p.composition.weightGrid, first);
    // The unidentified sum is an input: a run must not replace it with what the shortened walk
    // counted, or the next run would start from other numbers.
    EXPECT_DOUBLE_EQ(double(w.p.groups.unidentifiedAreaSum), 20.0);
}

TEST(GroupComposition, SubstancesOutsideTheTableAreLeftOutOfTheVolumeWalk)
{
    Workspace w;
    w.library({{QStringLiteral("эфир"), QStringLiteral("Z5"), 500, 0.7L, 50, 0},
               {QStringLiteral("C16"), QStringLiteral("P16"), 1600, 0.77L, 287, 0},
               {QStringLiteral("бензол"), QStringLiteral("A6"), 650, 0.5L, 80.1L, 100}});
    // Z is none of the six groups and C16 lies past the last column. Unlike a missing name, such a
    // substance is found in the library, so the walk leaves out its volume and goes on to benzene:
    // 80 / 0.5 = 160 of 200.
    w.peaks({{QStringLiteral("эфир"), 10}, {QStringLiteral("C16"), 10}, {QStringLiteral("бензол"), 80}}, 100, 200);
    w.oktan({{9999, 1}});
    computeGroupComposition(w.p);
    const GroupComposition& r = w.p.composition;
    EXPECT_EQ(r.volumeGrid[3][5], QStringLiteral("80.000"));  // 80 / 0.5 / 200
    for (int g : {1, 2, 4, 5, 6}) EXPECT_EQ(r.volumeGrid[g][15], QStringLiteral(" 0.000")) << g;
}

TEST(GroupComposition, MissingOktanIsToldAndTheComputedTablesAreStillShown)
{
    ThreePeaks w;
    QStringList told;
    w.p.ui.inform = [&told](const QString& text) { told << text; };
    // The bins come into play after the first 21 lines are written, so losing them costs the РМ
    // line alone: the error goes to inform once, nothing is thrown, the window still opens and
    // rmComputed stays false.
    QFile::remove(w.path(QStringLiteral("oktan")));
    EXPECT_NO_THROW(computeGroupComposition(w.p));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("oktan"))) << told[0].toStdString();
    const QStringList tablr = readTextLines(w.path(QStringLiteral("tablr.txt")));
    ASSERT_EQ(tablr.size(), 21);
    EXPECT_TRUE(tablr[20].startsWith(QStringLiteral("Октановое число (ИМ)")));
    EXPECT_EQ(w.shown, std::vector<QString>{QStringLiteral("groups")});
    EXPECT_TRUE(w.p.composition.computed);
    EXPECT_FALSE(w.p.composition.rmComputed);
    EXPECT_EQ(w.p.composition.weightGrid[1][5], QStringLiteral("40.000"));
}

TEST(GroupComposition, MissingLibraryEndsTheRunBeforeTablr)
{
    ThreePeaks w;
    // The volume table needs the library's densities, so here the error leaves the call as an
    // IoError, and it must do so before tablr.txt is created.
    QFile::remove(w.path(QStringLiteral("piano.dat")));
    try {
        computeGroupComposition(w.p);
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("piano.dat")));
    }
    EXPECT_FALSE(QFileInfo::exists(w.path(QStringLiteral("tablr.txt"))));
}

TEST(OctaneRM, WeightsGoToTheBinOfTheLibraryWalk)
{
    struct Case {
        const char* what;
        std::vector<std::pair<QString, long double>> rows;
        std::vector<std::pair<long double, long double>> bins;
        const char* rm;
    };
    // The result adds up share × coefficient of the bin. The first case gives (10 + 20 + 30) × 1 +
    // 40 × 2 = 140; out of order gives 40 × 2 = 80, as the walk ends at hexane. With no bins there
    // is no coefficient and the sum stays 0.
    const Case cases[] = {
        // A "?" row goes to the current bin: bin 1 before any substance, else the bin of the last one.
        {"leading ?", {{"?", 10}, {"гексан", 20}, {"?", 30}, {"толуол", 40}}, {{650, 1}, {9999, 2}}, "  140.00"},
        {"? after toluene", {{"толуол", 40}, {"?", 60}}, {{650, 1}, {9999, 2}}, "  200.00"},
        // One bin only: the index never passes it, higher substances stay in it.
        {"one bin", {{"гексан", 50}, {"толуол", 50}}, {{650, 1}}, "  100.00"},
        // A name out of library order ends tabl.txt there: its weight and the rest count nothing.
        {"out of order", {{"толуол", 40}, {"гексан", 50}, {"?", 10}}, {{650, 1}, {9999, 2}}, "   80.00"},
        {"no bins", {{"гексан", 50}}, {}, "    0.00"},
    };
    for (const Case& c : cases) {
        Workspace w;
        w.library({{QStringLiteral("гексан"), QStringLiteral("P6"), 600, 0.66L, 68.7L, 25},
                    {QStringLiteral("бензол"), QStringLiteral("A6"), 650, 0.88L, 80.1L, 100},
                    {QStringLiteral("толуол"), QStringLiteral("A7"), 700, 0.87L, 110.6L, 120}},
                   {QStringLiteral("# standard line")});
        w.peaks(c.rows, 100, 100);
        w.oktan(c.bins);
        writeTextLines(w.path(QStringLiteral("tablr.txt")), QStringList(21, QStringLiteral("x")));
        GroupComposition r;
        computeOctaneRM(w.p.programDir, true, r);
        EXPECT_EQ(octaneText(r.rmOctane), QString::fromUtf8(c.rm)) << c.what;
        const QStringList tablr = readTextLines(w.path(QStringLiteral("tablr.txt")));
        ASSERT_EQ(tablr.size(), 22) << c.what;
        EXPECT_EQ(tablr[21], QStringLiteral("Октановое число (РМ)") + QString::fromUtf8(c.rm)) << c.what;
    }
}

TEST(OctaneRM, ReadsAtMostThirtyOneBins)
{
    Workspace w;
    std::vector<std::pair<long double, long double>> bins;
    // Bin i has the bound 100 × i. The first 31 are kept and the last two dropped, so index 30
    // holds 3100 and 0.31.
    for (int i = 1; i <= 33; ++i) bins.emplace_back(100 * i, 0.01L * i);
    w.oktan(bins);
    const std::vector<OctaneBin> read = readOctaneBins(w.path(QStringLiteral("oktan")));
    ASSERT_EQ(read.size(), 31u);
    EXPECT_DOUBLE_EQ(double(read[30].bound), 3100.0);
    EXPECT_NEAR(double(read[30].coefficient), 0.31, 1e-9);
}

TEST(OctaneRM, ABinNumberNoRealHoldsIsToldWithTheBinsFileAndItsLine)
{
    Workspace w;
    w.oktan({{500, 0.9L}, {600, 1.0L}, {9999, 1.1L}});
    const QString path = w.path(QStringLiteral("oktan"));
    // Both numbers fit a double, and 1.8e38 even a float, so the refusal comes from the reader's
    // own limit and not from a failed conversion. Positions count from 1, and the replacement has
    // the length of what it covers, so the other columns do not shift.
    for (const auto& [pos, text] : {std::pair{17, QStringLiteral(" 1e308")}, std::pair{9, QStringLiteral("1.8e38  ")}}) {
        QStringList lines = readTextLines(path);
        lines[3].replace(pos - 1, text.size(), text);
        writeTextLines(path, lines);
        try {
            readOctaneBins(path);
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const IoError& e) {
            EXPECT_EQ(e.file(), path);
            EXPECT_TRUE(e.cause().contains(QStringLiteral("строка 4"))) << e.cause().toStdString();
            EXPECT_TRUE(e.cause().contains(text.trimmed())) << e.cause().toStdString();
        }
        w.oktan({{500, 0.9L}, {600, 1.0L}, {9999, 1.1L}});
    }
}

TEST(GroupComposition, HeadingNameStartsAtTheDataFolder)
{
    // The folder is matched without regard to case and by its first 8 characters, the last match
    // in the path counts, and the path's own spelling is shown. With no match the bare file name
    // is left. The heading is cut at 32 characters: LONGNAME, the slash and 23 letters.
    const struct {
        const char* file;
        const char* folder;
        const char* heading;
    } cases[] = {{"/home/u/ze6r/DATA/DEMO/H1a.hrm", "DEMO", "DEMO/H1a.hrm"},
                 {"/ws/DATA/demo/H1a.hrm", "DEMO", "demo/H1a.hrm"},
                 {"/ws/other/H1a.hrm", "DEMO", "H1a.hrm"},
                 {"/ws/DATA/LONGNAME/abcdefghijklmnopqrstuvwxyz0123456789.hrm", "LONGNAME",
                  "LONGNAME/abcdefghijklmnopqrstuvw"},
                 // The folder name is kept to 8 characters; the heading still shows it whole.
                 {"/ws/DATA/GASOLINES2026/H1a.hrm", "GASOLINE", "GASOLINES2026/H1a.hrm"},
                 // A directory of the same name higher up is not the chromatogram's folder.
                 {"/home/DEMO/ze6r/DATA/DEMO/H1a.hrm", "DEMO", "DEMO/H1a.hrm"},
                 {"/home/DEMO/lab/DEMO/H1a.hrm", "DEMO", "DEMO/H1a.hrm"}};
    for (const auto& c : cases)
        EXPECT_EQ(headingFileName(QString::fromUtf8(c.file), QString::fromUtf8(c.folder)), QString::fromUtf8(c.heading))
            << c.file;
}

// A type whose every character is 2 dots wide per point: 20 dots at 10 points.
int monospaced(const QString& text, int points) { return static_cast<int>(text.size()) * 2 * points; }

TEST(GroupComposition, PrintedTableColumnsAreAsWideAsTheirLongestText)
{
    ThreePeaks w;
    computeGroupComposition(w.p);
    // the texts of one printed line, left to right
    auto line = [](const Drawing& page, int y) {
        // The pointers lead into page.shapes, so the drawing must outlive the returned list.
        // Sorting by x makes the index the column number, whatever the order of drawing.
        std::vector<const Shape*> texts;
        for (const Shape& s : page.shapes)
            if (s.kind == Shape::Kind::Text && s.y1 == y) texts.push_back(&s);
        std::sort(texts.begin(), texts.end(), [](const Shape* a, const Shape* b) { return a->x1 < b->x1; });
        return texts;
    };
    const Drawing page = groupCompositionPage(w.p, 300, 300, monospaced);
    const std::vector<const Shape*> aromatics = line(page, 5 * 40);
    ASSERT_EQ(aromatics.size(), 16u);
    EXPECT_EQ(aromatics[0]->text, QStringLiteral("ароматические"));
    // 13 characters from x = 20 end at 280; a digit's width (20) before the first number
    EXPECT_GE(aromatics[1]->x1, 20 + 13 * 20 + 20);
    for (std::size_t i = 1; i < aromatics.size(); ++i)
        EXPECT_GE(aromatics[i]->x1, aromatics[i - 1]->x1 + monospaced(aromatics[i - 1]->text, 10) + 20) << i;
    // the numbers of a column end where its heading ends
    const std::vector<const Shape*> heading = line(page, 2 * 40);
    ASSERT_EQ(heading.size(), 16u);
    EXPECT_EQ(heading[1]->text, QStringLiteral("C2"));
    for (std::size_t i = 1; i < heading.size(); ++i)
        EXPECT_EQ(heading[i]->x1 + monospaced(heading[i]->text, 10), aromatics[i]->x1 + monospaced(aromatics[i]->text, 10)) << i;
    // a page too narrow for the table at 10 points takes a smaller type
    const int wide = heading.back()->x1 + monospaced(heading.back()->text, 10);
    const Drawing narrow = groupCompositionPage(w.p, 300, 300, monospaced, wide - 1);
    const std::vector<const Shape*> smaller = line(narrow, 5 * 40);
    ASSERT_EQ(smaller.size(), 16u);
    EXPECT_EQ(smaller[0]->fontSize, 9);
    EXPECT_LE(smaller.back()->x1 + monospaced(smaller.back()->text, 9), wide - 1);
}

TEST(GroupComposition, PrintedPageFollowsTablrLines)
{
    ThreePeaks w;
    w.p.chrom.fileName = QStringLiteral("/ws/DATA/DEMO/H1a.hrm");
    w.p.chrom.dataFolder = QStringLiteral("DEMO");
    computeGroupComposition(w.p);
    const Drawing page = groupCompositionPage(w.p, 300, 300, monospaced);
    EXPECT_NE(page.findText(QStringLiteral("Групповой состав бензина по хроматограмме DEMO/H1a.hrm")), nullptr);
    const Shape* rm = page.findText(QStringLiteral("Октановое число (РМ)   98.00"));
    ASSERT_NE(rm, nullptr);
    EXPECT_EQ(rm->y1, 23 * 40);
    EXPECT_EQ(rm->pen, colour::red);
    const Shape* label = page.findText(QStringLiteral("ароматические"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->y1, 5 * 40);
    EXPECT_EQ(label->pen, colour::navy);
    EXPECT_EQ(page.findText(QStringLiteral("По объему:"))->pen, colour::green);
}

// R and the boiling curves keep what they read of piano.dat while the file is the same; a library
// another program changed is read again, however it was changed.
TEST(GroupComposition, ALibraryChangedOnDiskIsReadAgain)
{
    // Length and time stay the same in the first change, so neither is enough to notice it. The
    // second puts a different file under the old name, and the third alters the length.
    enum class Change { InPlaceTimeKept, Renamed, Longer };
    for (const Change change : {Change::InPlaceTimeKept, Change::Renamed, Change::Longer}) {
        ThreePeaks w;
        computeGroupComposition(w.p);
        const GroupComposition before = w.p.composition;
        const BoilingCurves boilingBefore = computeBoilingCurves(w.p);

        // Toluene lighter and boiling higher, the line as long as before.
        const QString path = w.path(QStringLiteral("piano.dat"));
        const QDateTime mtime = QFileInfo(path).lastModified();
        // Toluene's density goes from 0.8 to 0.4, so its volume share rises from 33.333 % to 40 /
        // 0.4 / 150 = 66.667 %, and its boiling point moves from 110.6 to 150. Both grids
        // therefore have to change.
        QStringList lines = {QStringLiteral("-----"),
                             libraryLine({QStringLiteral("гексан"), QStringLiteral("P6"), 600, 0.5L, 68.7L, 25}),
                             libraryLine({QStringLiteral("бензол"), QStringLiteral("A6"), 650, 0.88L, 80.1L, 100}),
                             libraryLine({QStringLiteral("толуол"), QStringLiteral("A7"), 700, 0.4L, 150.0L, 120})};
        if (change == Change::Longer)
            lines << libraryLine({QStringLiteral("ксилол"), QStringLiteral("A8"), 800, 0.86L, 140.0L, 110});
        const QByteArray bytes = encodeTextLines(lines);
        const QString written = change == Change::Renamed ? w.path(QStringLiteral("other")) : path;
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
        // Closing flushes the buffered bytes. They must be in the file before it is renamed or its
        // time is put back, because a later write would give it a new time.
        f.close();
        if (change == Change::Renamed) {
            ASSERT_EQ(::rename(QFile::encodeName(written), QFile::encodeName(path)), 0);
        }
        if (change == Change::InPlaceTimeKept) setModificationTime(path, mtime);

        computeGroupComposition(w.p);
        const GroupComposition after = w.p.composition;
        const BoilingCurves boilingAfter = computeBoilingCurves(w.p);
        EXPECT_NE(after.volumeGrid, before.volumeGrid) << int(change);
        EXPECT_NE(boilingAfter.grid, boilingBefore.grid) << int(change);
        // The same as a run that reads every file anew.
        forgetTextFiles();
        computeGroupComposition(w.p);
        EXPECT_EQ(after.volumeGrid, w.p.composition.volumeGrid) << int(change);
        EXPECT_EQ(boilingAfter.grid, computeBoilingCurves(w.p).grid) << int(change);
    }
}

TEST(OctaneRM, BinsChangedOnDiskAreReadAgain)
{
    ThreePeaks w;
    computeGroupComposition(w.p);
    const long double before = w.p.composition.rmOctane;
    // Rewritten in place by another program, its modification time put back.
    const QString path = w.path(QStringLiteral("oktan"));
    const QDateTime mtime = QFileInfo(path).lastModified();
    const QByteArray old = readWholeFile(path);
    QByteArray changed = old;
    // With 0.5 for the first bin РМ becomes 60 × 0.5 + 40 × 1.1 = 74 instead of 98. The two checks
    // below stop the test if the text was not found or the length changed, as the bins would then
    // be the old ones or the size could give the change away.
    changed.replace(" 0.900", " 0.500");
    ASSERT_NE(changed, old);
    ASSERT_EQ(changed.size(), old.size());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(changed), changed.size());
    f.close();
    setModificationTime(path, mtime);

    computeGroupComposition(w.p);
    EXPECT_NE(w.p.composition.rmOctane, before);
    const long double after = w.p.composition.rmOctane;
    forgetTextFiles();
    computeGroupComposition(w.p);
    EXPECT_EQ(w.p.composition.rmOctane, after);
}
