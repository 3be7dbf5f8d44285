/*
 * Checks boiling curves from the bare arithmetic up to the printed page, against values worked out
 * by hand. The pass tests hand temperatures and shares straight to cumulativePass and need no
 * files. The walk and curve tests first put a library and a peak list into a Workspace, since
 * peaks get temperature and density by matching names along the library. The plot and page tests
 * start from curves or a grid filled in by hand, so they depend on scales, positions and labels
 * alone.
 */
#include "groups/boiling.h"

#include "group_fixture.h"

#include <gtest/gtest.h>

using namespace ze6r;
using namespace ze6r::test;

namespace {

// The cumulative pass on temperatures and shares given per peak (index 0 unused).
std::vector<long double> passTemps(const std::vector<long double>& t, const std::vector<long double>& share,
                                   int* rows = nullptr)
{
    // The pass fills fixed arrays of 32 slots and returns how many it used; the rest is cut off
    // here, so back() in a test is the last real row and not an unused slot.
    std::array<long double, 32> f{}, temp{};
    const int n = cumulativePass(t, share, std::vector<bool>(t.size(), true), f, temp);
    if (rows) *rows = n;
    return std::vector<long double>(temp.begin(), temp.begin() + n);
}

const std::vector<long double> kFractions = {0.5L, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50,
                                             55, 60, 65, 70, 75, 80, 85, 90, 95, 99.5L};

}  // namespace

TEST(BoilingPass, SinglePeakGivesItsTemperatureToEveryRow)
{
    std::array<long double, 32> f{}, temp{};
    const int rows = cumulativePass({0, 68.7L}, {0, 100}, {true, true}, f, temp);
    ASSERT_EQ(rows, 21);
    for (int r = 0; r < rows; ++r) {
        EXPECT_DOUBLE_EQ(double(temp[r]), 68.7) << r;
        EXPECT_DOUBLE_EQ(double(f[r]), double(kFractions[r])) << r;
    }
}

TEST(BoilingPass, OneRowPerPeakTaken)
{
    // 2 %, then 30 %: the 30 % peak gives the 5 % row only; 10 %, 15 %, … follow one per peak.
    std::vector<long double> t = {0, 30, 40}, share = {0, 2, 30};
    // Twenty shares of 3.4 bring the total to 2 + 30 + 68 = 100. The running sums 35.4 and 38.8
    // are far beyond 10 and 15, yet a peak yields one row, so 50 and 51 land in neighbouring rows.
    for (int i = 0; i < 20; ++i) {
        t.push_back(50 + i);
        share.push_back(3.4L);
    }
    const std::vector<long double> temps = passTemps(t, share);
    ASSERT_EQ(temps.size(), 21u);
    EXPECT_DOUBLE_EQ(double(temps[0]), 30);
    EXPECT_DOUBLE_EQ(double(temps[1]), 40);
    EXPECT_DOUBLE_EQ(double(temps[2]), 50);
    EXPECT_DOUBLE_EQ(double(temps[3]), 51);
}

TEST(BoilingPass, PeaksAreTakenInOrderOfTemperature)
{
    // The list order is not the boiling order; above 999 a peak is never found.
    const std::vector<long double> temps = passTemps({0, 90, 30, 60, 1200}, {0, 40, 20, 30, 10});
    ASSERT_EQ(temps.size(), 21u);
    EXPECT_DOUBLE_EQ(double(temps[0]), 30);   // 0.5 % with the 20 % of the 30-degree peak
    EXPECT_DOUBLE_EQ(double(temps[1]), 60);   // 5 %
    EXPECT_DOUBLE_EQ(double(temps[2]), 90);   // 10 %
    EXPECT_DOUBLE_EQ(double(temps[20]), 90);  // the rest at the last peak taken

    // Of two peaks at 50 degrees the later one is taken first: its 7 % gives the 5 % row and
    // the earlier one, taken next with 0 %, the 10 % row, both at 50 degrees.
    const std::vector<long double> tie = passTemps({0, 30, 50, 50, 70}, {0, 4, 0, 7, 89});
    ASSERT_EQ(tie.size(), 21u);
    EXPECT_DOUBLE_EQ(double(tie[1]), 50);
    // This row tells the two orders apart: with the 0 % peak first the sum would stay at 4 and
    // give no row, then 11 would give the 5 % row, and 70 degrees would already stand here.
    EXPECT_DOUBLE_EQ(double(tie[2]), 50);
    EXPECT_DOUBLE_EQ(double(tie[3]), 70);
}

TEST(BoilingPass, EndsWhenSharesRunOut)
{
    // Rows left over when the shares end take the last temperature, even if that peak's share is
    // zero or the total stops at 50 %. With no peak to take there are no rows, and back() must
    // then not be called on the empty list.
    const struct {
        const char* what;
        std::vector<long double> t, share;
        int rows;
        long double lastTemp;
    } cases[] = {
        {"zero share at the end", {0, 40, 50}, {0, 60, 0}, 21, 50},
        {"all zero", {0, 40}, {0, 0}, 21, 40},
        {"shares short of 99.5", {0, 40, 50}, {0, 30, 20}, 21, 50},
        {"no peak", {0}, {0}, 0, 0},
        {"only a peak above 999", {0, 1500}, {0, 100}, 0, 0},
    };
    for (const auto& c : cases) {
        int rows = 0;
        const std::vector<long double> temps = passTemps(c.t, c.share, &rows);
        EXPECT_EQ(rows, c.rows) << c.what;
        if (rows > 0) {
            EXPECT_DOUBLE_EQ(double(temps.back()), double(c.lastTemp)) << c.what;
        }
    }
}

TEST(BoilingWalk, TemperaturesAreCarriedFromTheSubstanceBefore)
{
    Workspace w;
    w.library({{QStringLiteral("пентан"), QStringLiteral("P5"), 500, 0.5L, 36.1L, 62},
               {QStringLiteral("безТ"), QStringLiteral("I6"), 560, 0.8L, 0, 0},
               {QStringLiteral("гексан"), QStringLiteral("P6"), 600, 0.66L, 68.7L, 25}});
    // Peaks 1 and 3 have no name and peak 4 has a library temperature of 0, so they borrow one:
    // the first from the pentane after it, the other two from the pentane before them.
    w.peaks({{QStringLiteral("?"), 5},
             {QStringLiteral("пентан"), 10},
             {QStringLiteral("?"), 20},
             {QStringLiteral("безТ"), 8},
             {QStringLiteral("гексан"), 33}},
            76, 10);
    const BoilingPeaks b = walkBoilingPeaks(readTextLines(w.path(QStringLiteral("piano.dat"))), true, w.p.peaks);
    const long double expected[] = {0, 36.1L, 36.1L, 36.1L, 36.1L, 68.7L};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_DOUBLE_EQ(double(b.temperature[k]), double(expected[k])) << k;
        EXPECT_TRUE(b.inPass[k]);
    }
    // Volume: the density of the substance read last; the leading "?" takes the first one's.
    EXPECT_DOUBLE_EQ(double(b.volumeAmount[1]), 10.0);
    EXPECT_DOUBLE_EQ(double(b.volumeAmount[3]), 40.0);
    EXPECT_DOUBLE_EQ(double(b.volumeAmount[4]), 10.0);
    EXPECT_DOUBLE_EQ(double(b.volumeAmount[5]), 50.0);
}

TEST(BoilingWalk, NameMissingFurtherDownLeavesTheRestOutAndThePassEnds)
{
    Workspace w;
    w.library({{QStringLiteral("пентан"), QStringLiteral("P5"), 500, 0.6L, 36.1L, 62},
               {QStringLiteral("гексан"), QStringLiteral("P6"), 600, 0.66L, 68.7L, 25}});
    // Hexane is the second substance, so the search for pentane goes on downwards from there and
    // finds nothing. Pentane and the "?" after it drop out, and hexane's temperature fills all 21
    // rows.
    w.peaks({{QStringLiteral("гексан"), 30}, {QStringLiteral("пентан"), 50}, {QStringLiteral("?"), 20}}, 100, 100);
    const BoilingCurves c = computeBoilingCurves(w.p);
    ASSERT_EQ(c.rows, 21);
    for (int r = 0; r < c.rows; ++r) EXPECT_NEAR(double(c.weightTemp[r]), 68.7, 1e-6) << r;
}

TEST(BoilingCurves, GridShowsFractionsAndBothTemperatures)
{
    Workspace w;
    w.library({{QStringLiteral("пентан"), QStringLiteral("P5"), 500, 0.5L, 36.1L, 62},
               {QStringLiteral("толуол"), QStringLiteral("A7"), 700, 1.0L, 110.6L, 120}});
    // By weight half and half; by volume the light pentane is two thirds.
    w.peaks({{QStringLiteral("пентан"), 50}, {QStringLiteral("толуол"), 50}}, 100, 150);
    const BoilingCurves c = computeBoilingCurves(w.p);
    ASSERT_EQ(c.rows, 21);
    // Row 0 of the grid holds headings and column 0 the fractions, so curve row r stands at grid
    // row r + 1; column 1 is by weight, column 2 by volume.
    EXPECT_EQ(c.grid[0][1], QStringLiteral("по весу"));
    EXPECT_EQ(c.grid[1][0], QStringLiteral("  0.5"));
    EXPECT_EQ(c.grid[1][1], QStringLiteral(" 36.10"));
    EXPECT_EQ(c.grid[2][1], QStringLiteral("110.60"));  // one row per peak: 5 % at the second
    EXPECT_EQ(c.grid[21][0], QStringLiteral(" 99.5"));
    EXPECT_EQ(c.grid[21][2], QStringLiteral("110.60"));
    EXPECT_EQ(c.grid[2][2], QStringLiteral("110.60"));
    const QStringList text = boilingTextLines(c);
    ASSERT_EQ(text.size(), 21);
    EXPECT_EQ(text[0], QStringLiteral("  0.5  36.10  36.10"));
    EXPECT_EQ(text[20], QStringLiteral(" 99.5 110.60 110.60"));
}

TEST(BoilingPlot, TemperatureScaleEndsOnMultiplesOfTen)
{
    // The limits match cutting towards zero to a multiple of ten, with ten then added to the upper
    // one: 174 gives 170 + 10, an exact 100 gives 110, -5 gives 0 and 10. A negative low can thus
    // lie below tmin, as -42 does with -40.
    const struct {
        long double low, high;
        int tmin, tmax;
    } cases[] = {{36.1L, 174, 30, 180}, {40, 100, 40, 110}, {-0.5L, 99.9L, 0, 100},
                 {-42, 80, -40, 90}, {-5, -5, 0, 10}};
    for (const auto& c : cases) {
        const BoilingScale s = boilingScale(c.low, c.high, 361);
        EXPECT_EQ(s.tmin, c.tmin) << double(c.low);
        EXPECT_EQ(s.tmax, c.tmax) << double(c.high);
        EXPECT_DOUBLE_EQ(double(s.kx), double((361 - 35) / (long double)(c.tmax - c.tmin)));
    }
}

TEST(BoilingPlot, CurvePointsAndLabelsFollowTheScales)
{
    BoilingCurves c;
    c.rows = 2;
    c.fraction = {0.5L, 5};
    c.weightTemp = {40, 100};
    c.volumeTemp = {45, 120};
    const Drawing d = boilingPlot(c);
    // Tmin 40, Tmax 130, kx = 326 / 90; ky = 2.96.
    std::vector<QPoint> weight, volume;
    // Both curves are polylines and the pen separates them: blue is weight, a polyline in another
    // pen counts as volume.
    for (const Shape& s : d.shapes)
        if (s.kind == Shape::Kind::Polyline) (s.pen == colour::blue ? weight : volume) = s.points;
    const long double kx = 326.0L / 90;
    ASSERT_EQ(weight.size(), 2u);
    // 0.5 × 2.96 = 1.48 rounds to 1 and 5 × 2.96 = 14.8 to 15, subtracted because y runs
    // downwards. The scale spans both curves, so 100 degrees lies 60 above Tmin: 60 kx = 217.3, x
    // = 247.
    EXPECT_EQ(weight[0], QPoint(30, 321 - 20 - 1));
    EXPECT_EQ(weight[1], QPoint(int(nearest(60 * kx)) + 30, 321 - 20 - 15));
    EXPECT_EQ(volume[1], QPoint(int(nearest(80 * kx)) + 30, 321 - 20 - 15));
    ASSERT_NE(d.findText(QStringLiteral("   40")), nullptr);
    ASSERT_NE(d.findText(QStringLiteral("  120")), nullptr);  // x = nearest(80 kx) + 30 < W - 20
    EXPECT_EQ(d.findText(QStringLiteral("   40"))->y1, 321 - 14);
    EXPECT_NE(d.findText(QStringLiteral(" 100")), nullptr);
    EXPECT_NE(d.findText(QStringLiteral("объем")), nullptr);
}

TEST(BoilingPrint, PagePrintsTwentyOneRowsFromTheGrid)
{
    std::array<std::array<QString, 3>, 22> grid;
    for (int r = 1; r <= 21; ++r)
        grid[r] = {fmtF(kFractions[r - 1], 5, 1), fmtF(40 + r, 6, 2), fmtF(50 + r, 6, 2)};
    const Drawing d = boilingPage(grid, QStringLiteral("DEMO/H1a.hrm"), 300, 300);
    EXPECT_EQ(d.width, 1412);  // nearest(300 × 80 / 17), about 11.95 cm
    int rows = 0;
    for (const Shape& s : d.shapes)
        if (s.kind == Shape::Kind::Text && s.pen == colour::blue && s.x1 == int(nearest(300 * 14 / 2.54L))) ++rows;
    EXPECT_EQ(rows, 21);
    const Shape* title = d.findText(QStringLiteral("Графики выкипания бензина по хроматограмме DEMO/H1a.hrm"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->y1, int(nearest(300 * 13 / 2.54L)));
    EXPECT_EQ(d.findText(QStringLiteral("°C"))->y1, d.height);
}
