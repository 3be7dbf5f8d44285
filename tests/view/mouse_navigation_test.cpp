#include "view/mouse_navigation.h"

#include "view_fixture.h"

#include <gtest/gtest.h>

using namespace ze6r;
using ze6r::testing::ViewFixture;

// The fixture's plot runs from x = 17 to 617 (600 columns) over a 1800 s record.
TEST(MouseNavigation, WheelHalvesOrDoublesTheWindowAroundTheTimeUnderTheCursor)
{
    const struct {
        int start, end, x;
        bool in;
        int newStart, newEnd;
        bool fragment;
    } cases[] = {
        {0, 1800, 17 + 300, true, 450, 1350, true},    // the middle stays in the middle
        {0, 1800, 17, true, 0, 900, true},             // the left edge stays at the left edge
        {0, 1800, 617, true, 900, 1800, true},         // and the right one at the right
        {600, 1200, 17 + 150, true, 675, 975, true},   // t = 750 s under the cursor before and after
        {600, 900, 17 + 300, false, 450, 1050, true},  // out around t = 750 s
        {30, 630, 17 + 60, false, 0, 1200, true},      // out past time 0: the window starts at 0
        {450, 1350, 17 + 300, false, 0, 1800, false},  // out to the whole record: the overview
        {0, 20, 17 + 300, true, 4, 16, true},          // never shorter than the shortest window
        {0, 1800, -40, true, 0, 900, true},            // a cursor left of the frame counts at its edge
    };
    for (const auto& c : cases) {
        ViewFixture f;
        f.p.view.viewStartSec = static_cast<std::uint16_t>(c.start);
        f.p.view.viewEndSec = static_cast<std::uint16_t>(c.end);
        f.p.state.overlayCount = 2;
        EXPECT_TRUE(zoomTimeAt(f.p, c.x, c.in)) << c.start << ".." << c.end;
        EXPECT_EQ(f.p.view.viewStartSec, c.newStart) << c.start << ".." << c.end;
        EXPECT_EQ(f.p.view.viewEndSec, c.newEnd) << c.start << ".." << c.end;
        EXPECT_EQ(f.p.view.fragmentMode, c.fragment) << c.start << ".." << c.end;
        EXPECT_EQ(f.redraws, 1);
        // the wheel is a view change like a fragment: an overlay stays
        if (c.fragment) {
            EXPECT_EQ(f.p.state.overlayCount, 2);
        }
    }
}

TEST(MouseNavigation, WheelAtItsLimitsChangesNothing)
{
    ViewFixture f;
    EXPECT_FALSE(zoomTimeAt(f.p, 300, false));  // already the whole record
    f.p.view.viewStartSec = 100;
    f.p.view.viewEndSec = 100 + kShortestWheelWindowSec;
    EXPECT_FALSE(zoomTimeAt(f.p, 300, true));  // already the shortest window
    EXPECT_EQ(f.redraws, 0);
}

TEST(MouseNavigation, MiddleDragMovesTheWindowByTheDraggedTime)
{
    ViewFixture f;
    f.p.view.viewStartSec = 600;
    f.p.view.viewEndSec = 1200;  // 1 s a column
    EXPECT_TRUE(dragWindow(f.p, 600, 300, 200));  // dragged 100 columns left: 100 s later
    EXPECT_EQ(f.p.view.viewStartSec, 700);
    EXPECT_EQ(f.p.view.viewEndSec, 1300);
    EXPECT_TRUE(dragWindow(f.p, 600, 300, 1200));  // far right: held at time 0, length kept
    EXPECT_EQ(f.p.view.viewStartSec, 0);
    EXPECT_EQ(f.p.view.viewEndSec, 600);
    EXPECT_FALSE(dragWindow(f.p, 600, 300, 1300));  // no further to go
}

TEST(MouseNavigation, WholeRecordIsTheOverviewAtTheOriginalScale)
{
    ViewFixture f;
    f.p.view.viewStartSec = 300;
    f.p.view.viewEndSec = 400;
    f.p.view.fragmentMode = true;
    f.p.view.verticalScale = 8;
    f.p.view.signalOffset = -120;
    showWholeRecord(f.p);
    EXPECT_EQ(f.p.view.viewStartSec, 0);
    EXPECT_EQ(f.p.view.viewEndSec, 1800);
    EXPECT_FALSE(f.p.view.fragmentMode);
    EXPECT_EQ(f.p.view.verticalScale, 1);
    EXPECT_EQ(f.p.view.signalOffset, 0);
}

TEST(MouseNavigation, HistoryGoesBackAndForthThroughTheWindowsShown)
{
    ViewFixture f;
    ZoomHistory h;
    auto show = [&](int s, int e, bool fragment) {
        f.p.view.viewStartSec = static_cast<std::uint16_t>(s);
        f.p.view.viewEndSec = static_cast<std::uint16_t>(e);
        f.p.view.fragmentMode = fragment;
        h.note(f.p);
    };
    show(0, 1800, false);
    EXPECT_FALSE(h.back(f.p));
    show(0, 1800, false);  // a redraw of the same window is no step
    show(600, 1200, true);
    show(660, 1260, true);
    ASSERT_TRUE(h.back(f.p));
    EXPECT_EQ(f.p.view.viewStartSec, 600);
    h.note(f.p);  // the redraw after going back is not a new step
    ASSERT_TRUE(h.back(f.p));
    EXPECT_EQ(f.p.view.viewEndSec, 1800);
    EXPECT_FALSE(f.p.view.fragmentMode);
    EXPECT_FALSE(h.back(f.p));
    ASSERT_TRUE(h.forward(f.p));
    ASSERT_TRUE(h.forward(f.p));
    EXPECT_EQ(f.p.view.viewStartSec, 660);
    EXPECT_TRUE(f.p.view.fragmentMode);
    EXPECT_FALSE(h.forward(f.p));
    // a new window after going back drops the windows ahead
    ASSERT_TRUE(h.back(f.p));
    show(0, 300, true);
    EXPECT_FALSE(h.forward(f.p));
    // another chromatogram has a history of its own
    f.p.chrom.fileName = QStringLiteral("/ws/DATA/SERIES1/H13a.hrm");
    show(0, 1800, false);
    EXPECT_FALSE(h.back(f.p));
}
