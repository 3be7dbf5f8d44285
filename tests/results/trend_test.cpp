/*
 * Checks how a theme's column becomes a trend plot: values as percent of row 1, a straight line
 * fitted over the unmarked rows, axis steps, ruler readouts and dragged fragments. Plot's
 * constructor writes and opens a theme and plots its column; the tests then compare the state left
 * in p.theme with numbers worked out by hand. Plotting fills the scale and the line there, ruler
 * and drag calls work on them, and the drawing functions read the result, so a plot has to come
 * before those calls.
 */
#include "results/trend.h"

#include "common/io_error.h"
#include "common/real6.h"
#include "theme_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ze6r;
using namespace ze6r::test;

namespace {

// A theme of one column "C5" with these values on these days after row 1's date, plotted.
struct Plot : ThemeWorkspace {
    // Days count from firstDate, which is row 1's date only when the first point has day 0. The
    // theme must be written before the window is activated, and rows are marked before plotting so
    // that the fit already leaves them out.
    Plot(const std::vector<std::pair<int, long double>>& points, const QString& firstDate = dateAfter(0),
         const std::vector<int>& marked = {})
    {
        const QDate start = QDate::fromString(firstDate, QStringLiteral("dd.MM.yyyy"));
        std::vector<ThemeRowData> rows;
        for (const auto& [day, v] : points) rows.push_back({dateText(start.addDays(day)), {v}});
        theme(QStringLiteral("TEST"), {QStringLiteral("C5")}, rows);
        activateBaseWindow(p);
        for (int r : marked) toggleRowMark(p, r);
        plotTrend(p, 1);
    }
    const ThemeState& t() const { return p.theme; }
    // The ruler at the column where the time tR lies.
    RulerReadout rulerAt(int x)
    {
        // rulerReadout is given no x: the move stores the position, limited to the frame, in the
        // theme, so it has to come first.
        moveTrendRuler(p, x);
        return rulerReadout(p.theme, screenFrame());
    }
};

// The pen tells shapes of one kind apart: a green line is the fitted one, a maroon line a piece of
// the polyline.
int countShapes(const Drawing& d, Shape::Kind kind, std::uint32_t pen)
{
    return static_cast<int>(std::count_if(d.shapes.begin(), d.shapes.end(),
                                          [&](const Shape& s) { return s.kind == kind && s.pen == pen; }));
}

}  // namespace

// 2.2 / 2.0 gives 110 % and 2.4 / 2.0 gives 120 %. Over days 0, 10 and 20 that is 1 % a day from
// 100.
TEST(TrendLine, ThreeRowsOnAStraightLine)
{
    Plot w({{0, 2.0L}, {10, 2.2L}, {20, 2.4L}});
    ASSERT_EQ(w.t().view, BaseView::Trend);
    EXPECT_EQ(fmtF(w.t().trendValue[1], 8, 3), QStringLiteral(" 100.000"));
    EXPECT_EQ(fmtF(w.t().trendValue[2], 8, 3), QStringLiteral(" 110.000"));
    EXPECT_EQ(fmtF(w.t().trendValue[3], 8, 3), QStringLiteral(" 120.000"));
    EXPECT_EQ(fmtF(w.t().slopeA, 10, 5), QStringLiteral("   1.00000"));
    EXPECT_EQ(fmtF(w.t().interceptB, 10, 5), QStringLiteral(" 100.00000"));
    EXPECT_EQ(fmtF(w.t().correlationR, 10, 5), QStringLiteral("   1.00000"));
    EXPECT_EQ(w.t().trendName, QStringLiteral("C5"));
    // A second overview leaves the normalised values as they are.
    drawOverview(w.p);
    EXPECT_EQ(fmtF(w.t().trendValue[3], 8, 3), QStringLiteral(" 120.000"));
}

// Row 2 is 3.0 / 2.0 = 150 %, the highest value, and it is marked; yMax = 150 shows that the range
// covers marked rows while the fit uses row 1 alone.
TEST(TrendLine, MarkedRowsLeaveTheLineAndThePolylineButNotTheSquares)
{
    Plot w({{0, 2.0L}, {10, 3.0L}, {20, 2.4L}}, dateAfter(0), {2, 3});
    // One kept row: no slope, the sign value and a correlation of 1.
    EXPECT_EQ(fmtF(w.t().slopeA, 10, 5), QStringLiteral("100000.00000"));
    EXPECT_EQ(fmtF(w.t().correlationR, 10, 5), QStringLiteral("   1.00000"));
    // The marked rows still span the range.
    EXPECT_EQ(w.t().yMax, toReal6(150.0L));
    const Drawing d = screenTrendDrawing(w.t());
    // Green squares for the marked rows, maroon over the kept one.
    EXPECT_EQ(countShapes(d, Shape::Kind::Rect, colour::green), 2);
    EXPECT_EQ(countShapes(d, Shape::Kind::Rect, kMaroon), 1);
    EXPECT_EQ(countShapes(d, Shape::Kind::Line, kMaroon), 1);  // row 1 joined to itself
}

// With both rows marked the fit has no points, so slope, intercept and correlation take fixed
// values in place of quotients. The squares are still drawn: this is a plot without a line, not a
// refusal.
TEST(TrendLine, NoKeptRowGivesNoLineAndNoDivisionByZero)
{
    Plot w({{0, 2.0L}, {10, 2.2L}}, dateAfter(0), {1, 2});
    ASSERT_EQ(w.t().view, BaseView::Trend);
    EXPECT_EQ(w.t().slopeA, 100000);
    EXPECT_EQ(w.t().interceptB, 0);
    EXPECT_EQ(w.t().correlationR, 1);
    const Drawing d = screenTrendDrawing(w.t());
    EXPECT_EQ(countShapes(d, Shape::Kind::Line, colour::green), 0);
    EXPECT_EQ(countShapes(d, Shape::Kind::Rect, kMaroon), 0);
    EXPECT_EQ(countShapes(d, Shape::Kind::Rect, colour::green), 2);
}

// The ends move outwards to multiples of the step 0.125: 99.8 down to 99.75 and 100.3 up to
// 100.375, which makes 0.625 / 0.125 = 5 steps. Time gets a spare step: 40 / 10 is 4, and 5 are
// expected.
TEST(TrendScale, ValuesAFewTenthsApartGetAnEighthStep)
{
    long double tMin = 0, tMax = 40, yMin = 99.8L, yMax = 100.3L;
    TrendScale s;
    ASSERT_TRUE(computeTrendScale(tMin, tMax, yMin, yMax, screenFrame(), true, s));
    EXPECT_EQ(s.yStep, 0.125L);
    EXPECT_EQ(s.yStart, 99.75L);
    EXPECT_EQ(s.yEnd, 100.375L);
    EXPECT_EQ(s.yCount, 5);
    EXPECT_EQ(s.yDecimals, 3);
    EXPECT_EQ(s.tStep, 10);
    EXPECT_EQ(s.tCount, 5);
    // Integer division gives whole pixels per step: 505 / 5 = 101 and 303 / 5 = 60, with 3 pixels
    // of the height left over.
    EXPECT_EQ(s.tPixels, (541 - 36) / 5);
    EXPECT_EQ(s.yPixels, (307 - 4) / 5);
}

// The limits are changed in the caller's variables: a span of 0.02 grows by 0.05 on each side,
// from 100 to 99.95 and from 100.02 to 100.07.
TEST(TrendScale, ANarrowValueRangeIsWidenedAndAShortTimeSpanRefused)
{
    long double tMin = 0, tMax = 10, yMin = 100, yMax = 100.02L;
    TrendScale s;
    ASSERT_TRUE(computeTrendScale(tMin, tMax, yMin, yMax, screenFrame(), true, s));
    EXPECT_EQ(yMin, toReal6(99.95L));
    EXPECT_EQ(yMax, toReal6(100.07L));
    EXPECT_GE(s.yCount, 4);
    // yMin and yMax are already wide enough here, so the refusal can only come from the time span
    // of 0.5.
    long double t0 = 3, t1 = 3.5L;
    EXPECT_FALSE(computeTrendScale(t0, t1, yMin, yMax, screenFrame(), true, s));
}

TEST(TrendScale, DecimalsOfAStep)
{
    // 0.05 is expected to give 3 decimals, one more than it is written with, so counting the
    // written digits would not pass.
    const std::pair<long double, int> cases[] = {{0.05L, 3}, {0.1L, 1}, {0.125L, 3}, {0.25L, 2},
                                                 {0.5L, 1},  {1, 0},     {2.5L, 1},   {100, 0}};
    for (const auto& [step, decimals] : cases) EXPECT_EQ(stepDecimals(toReal6(step)), decimals) << double(step);
}

// Two ways to have no time span: a single row, and two rows on the same day.
TEST(TrendPlot, TooFewPointsReturnsToTheTable)
{
    for (const auto& points : {std::vector<std::pair<int, long double>>{{0, 5}},
                               std::vector<std::pair<int, long double>>{{0, 5}, {0, 6}}}) {
        Plot w(points);
        EXPECT_EQ(w.said, QStringList{kFewPoints});
        EXPECT_EQ(w.t().view, BaseView::Table);
    }
}

// Row 1 is the divisor of the percentages, so a zero there leaves nothing to plot; it has its own
// message, apart from kFewPoints.
TEST(TrendPlot, AFirstValueOfZeroIsToldAndNotPlotted)
{
    Plot w({{0, 0}, {10, 2.2L}});
    EXPECT_EQ(w.said, QStringList{kZeroFirstValue});
    EXPECT_EQ(w.t().view, BaseView::Table);
}

// A column whose values, or whose values relative to the first, lie beyond the stored reals'
// range is told as a failure; the picture of the column plotted before must not stay on show as
// this column's trend, nor a picture of this column's first rows.
TEST(TrendPlot, AColumnBeyondTheRangeOfTheRealsLeavesTheTableAndNoPicture)
{
    // In the first set the quotient is too large, 1E10 / 1E-30 = 1E40; in the second the cell
    // 1.0E39 is so by itself. Both times a good row 1 comes before it.
    for (const QStringList& cells : {QStringList{QStringLiteral(" 1.0E-30"), QStringLiteral(" 1.0E+10"), QStringLiteral("   5.000")},
                                     QStringList{QStringLiteral("   1.000"), QStringLiteral("  1.0E39"), QStringLiteral("   5.000")}}) {
        SCOPED_TRACE(cells.join(QLatin1Char('|')).toStdString());
        ThemeWorkspace w;
        QStringList lines{QStringLiteral("0"), QStringLiteral("d"), QStringLiteral("  0.0"), QStringLiteral("A"),
                          QStringLiteral("C"), kThemeRule};
        const QStringList dates{QStringLiteral("15.03.2003"), QStringLiteral("25.03.2003"), QStringLiteral("26.04.2003")};
        const QStringList good{QStringLiteral("  10.000"), QStringLiteral("  11.000"), QStringLiteral("  12.500")};
        for (int r = 0; r < 3; ++r) lines << fmtI(r + 1, 5) + QLatin1Char(' ') + dates[r] + kRowTime + cells[r] + good[r];
        writeTextLines(w.space(QStringLiteral("TEST.db")), lines);
        activateBaseWindow(w.p);
        // All three rows must load even with 1.0E39 among them, so that the exception below comes
        // from plotting and not from reading.
        ASSERT_EQ(w.p.theme.rowCount, 3);
        // Plotting the good column first leaves a valid scale behind, which the failed plot must
        // then clear.
        plotTrend(w.p, 2);
        ASSERT_EQ(w.p.theme.view, BaseView::Trend);
        ASSERT_TRUE(w.p.theme.scaleValid);
        backToTable(w.p);

        EXPECT_THROW(plotTrend(w.p, 1), Real6Overflow);
        EXPECT_EQ(w.p.theme.view, BaseView::Table);
        EXPECT_FALSE(w.p.theme.scaleValid);
        EXPECT_FALSE(w.p.theme.lineValid);
        EXPECT_TRUE(screenTrendDrawing(w.p.theme).shapes.empty());
        // The table itself is as it was, and the other column plots again.
        plotTrend(w.p, 2);
        EXPECT_EQ(w.p.theme.view, BaseView::Trend);
        EXPECT_EQ(fmtF(w.p.theme.trendValue[3], 8, 3), QStringLiteral(" 125.000"));
    }
}

TEST(TrendPlot, TheDateColumnPlotsNothing)
{
    Plot w({{0, 2.0L}, {10, 2.2L}});
    // The constructor has already plotted column 1; without this step the view would still be the
    // trend, whatever column 0 did.
    backToTable(w.p);
    plotTrend(w.p, 0);
    EXPECT_EQ(w.t().view, BaseView::Table);
}

// One grid step is 25 / 5 = 5 days and the values rise 1 % a day, so the ruler reads 105 at one
// step and 120 at four.
TEST(TrendRuler, ReadsTimeContentAndApproximateDate)
{
    Plot w({{0, 2.0L}, {10, 2.2L}, {20, 2.4L}}, QStringLiteral("15.03.2003"));
    const int left = screenFrame().left;
    ASSERT_EQ(w.t().scale.tEnd, 25);
    ASSERT_EQ(w.t().scale.tCount, 5);
    const RulerReadout atLeft = w.rulerAt(left - 20);  // limited to the frame
    EXPECT_EQ(w.t().trendRulerX, left);
    EXPECT_EQ(atLeft.time, w.t().scale.tStart);
    EXPECT_EQ(atLeft.timeText, QStringLiteral("     0.0"));
    EXPECT_EQ(atLeft.contentText, QStringLiteral(" 100.000"));
    // The date is approximate: time 0 reads one day past row 1's date, 15.03.2003.
    EXPECT_EQ(atLeft.dateText, QStringLiteral("16.3.2003"));
    const RulerReadout middle = w.rulerAt(left + w.t().scale.tPixels);  // day 5
    EXPECT_EQ(middle.timeText, QStringLiteral("     5.0"));
    EXPECT_EQ(middle.contentText, QStringLiteral(" 105.000"));
    EXPECT_EQ(w.rulerAt(left + 4 * w.t().scale.tPixels).contentText, QStringLiteral(" 120.000"));  // the last day
    // The right edge is day 25, past the last row at day 20, so there is no pair of rows to
    // interpolate between.
    EXPECT_EQ(w.rulerAt(screenFrame().right).contentText, QStringLiteral("  *"));
}

TEST(TrendRuler, ALeapYearStartReadsTheThirdOfMarch)
{
    Plot w({{0, 2.0L}, {10, 2.2L}}, QStringLiteral("01.03.2004"));
    // Time 0 reads two days past the start here, against one day for the start in 2003.
    EXPECT_EQ(w.rulerAt(screenFrame().left).dateText, QStringLiteral("3.3.2004"));
}

TEST(TrendRuler, RowsOutOfDateOrderGiveNoInterpolation)
{
    Plot w({{10, 2.0L}, {0, 2.2L}, {20, 2.4L}});
    // Row 1 lies at day 0, row 2 at day -10: left of row 1 there is no interval.
    const RulerReadout r = w.rulerAt(screenFrame().left);
    EXPECT_EQ(r.contentText, QStringLiteral("  *"));
}

// An unknown letter and an empty unit both give an empty word, so a string without a first
// character has to be handled too.
TEST(TrendUnits, TheUnitWordComesFromTheFirstCharacter)
{
    const std::pair<const char*, const char*> cases[] = {{"d", "days"}, {"hours", "hour"}, {"m", "mon"}, {"n", "min"}, {"x", ""}, {"", ""}};
    for (const auto& [unit, word] : cases) EXPECT_EQ(unitWord(QString::fromUtf8(unit)), QString::fromUtf8(word)) << unit;
}

// 20 days are 480 hours (20 * 24) or 28800 minutes (480 * 60), and the slope shrinks to match: 10
// / 480 = 0.02083. In months they are 0.666, not 0.6667, which shows in the slope 10 / 0.666 =
// 15.01502.
TEST(TrendUnits, TheTimeAxisTheLineAndTheRulerCountInTheThemesUnit)
{
    // Two rows 20 days apart, 2.0 and 2.2: 100 and 110 % of row 1.
    const struct {
        const char* unit;
        long double tMax;     // row 2 on the axis
        long double tEnd;     // the axis' end
        const char* slope;    // 10 % over tMax
        const char* caption;  // of the printed axis and of the ruler's time
        int gridLine;         // a vertical line whose time is 15 days or just over
        const char* time;
    } cases[] = {
        {"d", 20, 25, "   0.50000", "дней", 3, "    15.0"},
        {"m", 0.666L, 0.75L, "  15.01502", "месяцев", 4, "     0.5"},
        {"h", 480, 500, "   0.02083", "часов", 0, "     0.0"},
        {"n", 28800, 30000, "   0.00035", "минут", 0, "     0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        ThemeWorkspace w;
        w.theme(QStringLiteral("TEST"), {QStringLiteral("C5")},
                {{QStringLiteral("15.03.2003"), {2.0L}}, {QStringLiteral("04.04.2003"), {2.2L}}}, QString::fromUtf8(c.unit));
        activateBaseWindow(w.p);
        plotTrend(w.p, 1);
        const ThemeState& t = w.p.theme;
        ASSERT_TRUE(t.scaleValid);
        EXPECT_DOUBLE_EQ(double(t.tMax), double(toReal6(c.tMax)));
        EXPECT_DOUBLE_EQ(double(t.scale.tEnd), double(c.tEnd));
        EXPECT_EQ(fmtF(t.slopeA, 10, 5), QString::fromUtf8(c.slope));
        EXPECT_EQ(unitWordRu(t.themeUnit), QString::fromUtf8(c.caption));
        const Drawing printed = trendDrawing(t, t.scale, screenFrame(), TrendStyle{8, 4, true, true}, 0, 0);
        EXPECT_NE(printed.findText(QStringLiteral("t-to, ") + QString::fromUtf8(c.caption)), nullptr);
        // the ruler on a grid line reads that line's time, and the day under it whatever the unit
        moveTrendRuler(w.p, screenFrame().left + c.gridLine * t.scale.tPixels);
        const RulerReadout r = rulerReadout(t, screenFrame());
        EXPECT_EQ(r.timeText, QString::fromUtf8(c.time));
        // Half a month must read the same date as 15 days: one day past 30.03.2003, just as time 0
        // reads one day past row 1.
        EXPECT_EQ(r.dateText, c.gridLine ? QStringLiteral("31.3.2003") : QStringLiteral("16.3.2003"));
    }
}

// The drag runs from lower right to upper left, so the corners have to be put in order: steps 1 to
// 3 become days 5 to 15.
TEST(TrendFragment, TheDraggedRectangleBecomesTheRange)
{
    Plot w({{0, 2.0L}, {10, 2.2L}, {20, 2.4L}});
    // A copy, because t() refers to the live theme and the drag changes its range.
    const TrendScale s = w.t().scale;
    const PlotFrame f = screenFrame();
    const long double slope = w.t().slopeA;
    armFragment(w.p);
    startDrag(w.p, QPoint(f.left + 3 * s.tPixels, f.bottom - s.yPixels));
    dragTo(w.p, QPoint(f.left + s.tPixels, 0));  // not above the top
    EXPECT_EQ(w.t().dragCurrent.y(), f.top);
    ASSERT_TRUE(endDrag(w.p, QPoint(f.left + s.tPixels, f.top)));
    EXPECT_FALSE(w.t().trendFragmentArmed);
    EXPECT_TRUE(w.t().fragmentShown);
    EXPECT_EQ(w.t().tMin, toReal6(s.tStart + s.tStep));
    EXPECT_EQ(w.t().tMax, toReal6(s.tStart + 3 * s.tStep));
    EXPECT_EQ(w.t().yMin, toReal6(s.yStart + s.yStep));
    // The frame's top need not fall on a grid line, since yPixels is a whole number; its value is
    // therefore worked out from the height in pixels.
    EXPECT_EQ(w.t().yMax, toReal6(s.yStart + (f.bottom - f.top) * (s.yEnd - s.yStart) / s.yCount / s.yPixels));
    EXPECT_EQ(w.t().slopeA, slope);
    // The fragment has no line of its own.
    EXPECT_EQ(countShapes(screenTrendDrawing(w.t()), Shape::Kind::Line, colour::green), 0);
    EXPECT_TRUE(w.said.isEmpty());
}

// At 5 days to 101 pixels, 2 pixels are about 0.1 day. endDrag still returns true and the trend
// stays on view, unlike a whole column with too few points, which goes back to the table.
TEST(TrendFragment, LessThanADayWideLeavesTheImageBlank)
{
    Plot w({{0, 2.0L}, {10, 2.2L}, {20, 2.4L}});
    const PlotFrame f = screenFrame();
    armFragment(w.p);
    startDrag(w.p, QPoint(f.left + 10, 50));
    ASSERT_TRUE(endDrag(w.p, QPoint(f.left + 12, 100)));
    EXPECT_EQ(w.said, QStringList{kFewPoints});
    EXPECT_EQ(w.t().view, BaseView::Trend);
    EXPECT_TRUE(screenTrendDrawing(w.t()).shapes.empty());
    drawOverview(w.p);
    EXPECT_FALSE(screenTrendDrawing(w.t()).shapes.empty());
}

// Without armFragment the drag must end and leave the range alone; the false result says that no
// fragment was taken.
TEST(TrendFragment, ADragWithoutArmingOnlyEnds)
{
    Plot w({{0, 2.0L}, {10, 2.2L}});
    const long double tMax = w.t().tMax;
    startDrag(w.p, QPoint(100, 100));
    EXPECT_FALSE(endDrag(w.p, QPoint(200, 200)));
    EXPECT_FALSE(w.t().dragging);
    EXPECT_EQ(w.t().tMax, tMax);
}

// 42 is both returned and left in the file, so the file holds the last number taken, not the next
// free one. Text that is no number gives 1, while a missing file is an error and does not start
// the count afresh.
TEST(PictureNumbers, TheCounterGrowsByOne)
{
    ThemeWorkspace w;
    EXPECT_EQ(takePictureNumber(w.p), 42);
    EXPECT_EQ(readTextLines(w.path(QStringLiteral("doc/npict"))), QStringList{QStringLiteral("42")});
    writeTextLines(w.path(QStringLiteral("doc/npict")), {QStringLiteral("abc")});
    EXPECT_EQ(takePictureNumber(w.p), 1);
    QFile::remove(w.path(QStringLiteral("doc/npict")));
    EXPECT_THROW(takePictureNumber(w.p), IoError);
}
