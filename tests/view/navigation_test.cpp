/*
 * Checks the view commands that move the time window, change the vertical scale, shift or invert
 * the signal and cut out a fragment. Each test sets the view state by hand, calls one or two
 * commands and reads the same state back, sometimes with the number of redraws. The plot is 600
 * columns wide, from x = 17 to 617, so the whole record of 1800 s gives 3 s a column. Times are
 * whole seconds in 16 bits, which is why the limits at 0 and 65535 appear among the cases.
 */
#include "view/navigation.h"

#include "common/numbers.h"
#include "view/plot.h"
#include "view_fixture.h"

#include <gtest/gtest.h>

using namespace ze6r;
using ze6r::testing::ViewFixture;

TEST(Navigation, WindowMovesByAMinuteKeepingItsLengthAndStopsAtZero)
{
    // A move is 60 s unless a limit is nearer, and then both ends move by the same smaller amount:
    // 30..630 goes left by 30 only, and 65000..65500 goes right by 35 to end at 65535.
    const struct {
        int start, end;
        bool left;
        int newStart, newEnd;
    } cases[] = {
        {300, 900, true, 240, 840},
        {30, 630, true, 0, 600},
        {0, 600, true, 0, 600},
        {300, 900, false, 360, 960},
        {1800, 2400, false, 1860, 2460},  // past the recording's end, where the curve just ends
        {65000, 65500, false, 65035, 65535},
    };
    for (const auto& c : cases) {
        ViewFixture f;
        // Set so that their clearing can be seen: a moved window drops the overlaid curves.
        f.p.state.overlayCount = 2;
        f.p.state.secondaryLoad = true;
        f.p.view.viewStartSec = static_cast<std::uint16_t>(c.start);
        f.p.view.viewEndSec = static_cast<std::uint16_t>(c.end);
        c.left ? windowLeft(f.p) : windowRight(f.p);
        EXPECT_EQ(f.p.view.viewStartSec, c.newStart) << c.start;
        EXPECT_EQ(f.p.view.viewEndSec, c.newEnd) << c.start;
        EXPECT_EQ(f.p.state.overlayCount, 0);
        EXPECT_FALSE(f.p.state.secondaryLoad);
        // One redraw even for 0..600, where the window has nowhere to go.
        EXPECT_EQ(f.redraws, 1);
    }
}

TEST(Navigation, MagnificationDoublesAndHalvesWithinItsLimits)
{
    // The limits are 0.5 and 256: 200 doubled would be 400 and is held at 256, 0.6 halved would be
    // 0.3 and is raised to 0.5. The results are powers of two, so they compare exactly.
    const struct {
        long double from;
        bool up;
        long double to;
    } cases[] = {{200, true, 256}, {1, true, 2}, {0.6L, false, 0.5L}, {4, false, 2}, {256, true, 256}};
    for (const auto& c : cases) {
        ViewFixture f;
        f.p.view.verticalScale = c.from;
        c.up ? magnify(f.p) : reduce(f.p);
        EXPECT_EQ(f.p.view.verticalScale, c.to) << static_cast<double>(c.from);
    }
}

TEST(Navigation, OriginalScaleAndOverviewResetWhatTheyOwn)
{
    ViewFixture f;
    f.p.view.verticalScale = 8;
    f.p.view.signalOffset = -300;
    f.p.view.zeroLineY = 100;
    f.p.view.viewStartSec = 120;
    f.p.view.viewEndSec = 180;
    f.p.view.fragmentMode = true;
    originalScale(f.p);
    EXPECT_EQ(f.p.view.verticalScale, 1);
    EXPECT_EQ(f.p.view.signalOffset, 0);
    EXPECT_EQ(f.p.view.zeroLineY, 275);
    EXPECT_EQ(f.p.view.viewStartSec, 120);  // the time window stays
    EXPECT_TRUE(f.p.view.fragmentMode);
    // Called after originalScale, which left the time window and the fragment mode alone, so their
    // reset here is the work of this command.
    horizontalOverview(f.p);
    EXPECT_EQ(f.p.view.viewStartSec, 0);
    EXPECT_EQ(f.p.view.viewEndSec, 1800);
    EXPECT_FALSE(f.p.view.fragmentMode);
}

TEST(Navigation, InvertingTwiceRestoresEverySampleButTheLowestValue)
{
    ViewFixture f(10);
    // -32768 has no positive counterpart in 16 bits, so it is held at 32767, and the second
    // inversion gives -32767. The other values come back unchanged.
    f.p.chrom.samples[1] = -32768;
    f.p.chrom.samples[2] = 32767;
    f.p.chrom.samples[3] = -5;
    f.p.chrom.samples[4] = 0;
    invertSignal(f.p);
    EXPECT_EQ(f.p.chrom.samples[1], 32767);
    EXPECT_EQ(f.p.chrom.samples[2], -32767);
    EXPECT_EQ(f.p.chrom.samples[3], 5);
    invertSignal(f.p);
    EXPECT_EQ(f.p.chrom.samples[1], -32767);
    EXPECT_EQ(f.p.chrom.samples[2], 32767);
    EXPECT_EQ(f.p.chrom.samples[3], -5);
    EXPECT_EQ(f.p.chrom.samples[4], 0);
    EXPECT_EQ(f.p.chrom.samples[50], 50);
}

TEST(Navigation, ZeroAtRulerPutsTheSampleUnderTheRulerOnTheZeroLine)
{
    ViewFixture f;
    // Column 100 of 600 over 18000 samples is sample 100 * 30 = 3000.
    f.p.view.rulerX = static_cast<std::uint16_t>(f.p.view.plotLeft + 100);  // sample 3000
    f.p.chrom.samples[3000] = 1234;
    f.p.chrom.samples[3001] = 1234;  // the curve's column there shows the next sample
    zeroAtRuler(f.p);
    EXPECT_EQ(f.p.view.signalOffset, -1234);
    PlotScene s;
    drawFrameAndSignalAxis(f.p, s);
    drawCurve(f.p, s);
    EXPECT_EQ(s.ofKind(PlotStep::Kind::Polyline)[0]->points[101].y(), f.p.view.zeroLineY);
}

TEST(Navigation, RulerStaysInTheFrame)
{
    ViewFixture f;
    // Both frame edges are allowed positions; anything beyond is held at the nearer one.
    for (const auto& [x, held] : {std::pair{0, 17}, {300, 300}, {2000, 617}}) {
        moveRuler(f.p, x);
        EXPECT_EQ(f.p.view.rulerX, held);
    }
}

TEST(NavigationFragment, RectangleAlwaysGivesWholeMinutesAndNeverAnEmptyWindow)
{
    // The sweep includes rectangles of no width and ones partly or wholly outside the frame. A
    // minute is 20 columns, so steps of 7 and 13 land at many different places within it.
    for (int x1 = 0; x1 <= 640; x1 += 7) {
        for (int x2 = x1; x2 <= 640; x2 += 13) {
            // A new fixture for each rectangle, since the call changes the window against which
            // the next one would be measured.
            ViewFixture f;
            fragmentByRectangle(f.p, DragRect{x1, 100, x2, 200});
            const ViewState& v = f.p.view;
            ASSERT_EQ(v.viewStartSec % 60, 0) << x1 << " " << x2;
            ASSERT_EQ(v.viewEndSec % 60, 0) << x1 << " " << x2;
            ASSERT_GT(v.viewEndSec, v.viewStartSec) << x1 << " " << x2;
            ASSERT_LE(v.viewEndSec, 1800 + 60);  // a rectangle at the very end gives its last minute
            ASSERT_TRUE(v.fragmentMode);
        }
    }
}

TEST(NavigationFragment, RectangleSetsWindowAndMagnifiesByItsHeight)
{
    ViewFixture f;
    f.p.view.fragmentArmed = true;
    // 0..1800 s over 600 px: x 117 is 300 s, x 217 is 600 s
    fragmentByRectangle(f.p, DragRect{117, 100, 217, 250});
    EXPECT_EQ(f.p.view.viewStartSec, 300);
    EXPECT_EQ(f.p.view.viewEndSec, 600);
    // The rectangle is 150 pixels high and is stretched to 299, a magnification of about 1.99.
    EXPECT_NEAR(static_cast<double>(f.p.view.verticalScale), 299.0 / 150, 1e-9);
    EXPECT_FALSE(f.p.view.fragmentArmed);
    EXPECT_EQ(f.redraws, 1);
}

TEST(NavigationFragment, RectangleOfNoHeightKeepsTheToolArmedAndTheScale)
{
    // A height of 0 gives no ratio to magnify by, but the time part of the rectangle still takes
    // effect.
    ViewFixture f;
    f.p.view.fragmentArmed = true;
    fragmentByRectangle(f.p, DragRect{117, 120, 217, 120});
    EXPECT_EQ(f.p.view.viewStartSec, 300);
    EXPECT_TRUE(f.p.view.fragmentArmed);
    EXPECT_EQ(f.p.view.verticalScale, 1);
}

TEST(NavigationFragment, RectangleStartingLeftOfTheFrameStartsAtItsEdge)
{
    ViewFixture f;
    f.p.view.viewStartSec = 600;
    f.p.view.viewEndSec = 2400;
    // x = 0 is 17 columns left of the frame, which would mean 51 s before the window's start; it
    // is held at 600 instead. x = 117 is 100 columns in, 600 + 300 = 900.
    fragmentByRectangle(f.p, DragRect{0, 100, 117, 200});
    EXPECT_EQ(f.p.view.viewStartSec, 600);  // not a wrapped-around huge time
    EXPECT_EQ(f.p.view.viewEndSec, 900);
}

TEST(NavigationFragment, WidthInMinutesFromTheCurrentStart)
{
    // From a start of 300, text without a usable number, zero and negative widths all give one
    // minute. Leading blanks are skipped, "2x" counts as 2, and a width too large for 16 bits ends
    // at 65535.
    const struct {
        const char* text;
        int end;
    } cases[] = {{"abc", 360}, {"0", 360}, {"       5", 600}, {"2x", 420}, {"-3", 360}, {"99999", 65535}};
    for (const auto& c : cases) {
        ViewFixture f;
        f.p.view.viewStartSec = 300;
        fragmentByWidth(f.p, QString::fromLatin1(c.text));
        EXPECT_EQ(f.p.view.viewEndSec, c.end) << c.text;
        EXPECT_TRUE(f.p.view.fragmentMode);
    }
}

TEST(NavigationLayout, PictureAndPlotFollowTheWindowAndTheSplitter)
{
    ViewState v;
    // The zero line lies a quarter of the plot height above the bottom: 599 - 130.75 = 468.25, so
    // 468.
    layoutPicture(v, 1000, 700, 60, 600);
    EXPECT_EQ(v.pictureRight, 992);
    EXPECT_EQ(v.plotLeft, 17);
    EXPECT_EQ(v.plotRight, 960);
    EXPECT_EQ(v.plotTop, 76);
    EXPECT_EQ(v.plotBottom, 599);
    EXPECT_EQ(v.zeroLineY, nearestInt(599 - 0.25L * 523));
    // a splitter dragged high keeps the picture 100 pixels tall
    layoutPictureAfterSplitter(v, 1000, 700, 90);
    EXPECT_EQ(v.pictureTop, 60);
    EXPECT_EQ(v.pictureBottom, 160);
}
