/*
 * Turns wheel steps and drags into a new time window and remembers the windows passed through.
 * Zooming and dragging work out a start and a length in seconds, which setWindow clamps, stores in
 * p.view and redraws if they differ. ZoomHistory holds the last noted window between two stacks:
 * note() follows a redraw, while back() and forward() shift windows from one stack to the other.
 */
#include "view/mouse_navigation.h"

#include "app/program.h"
#include "common/numbers.h"
#include "view/navigation.h"

#include <algorithm>

namespace ze6r {

namespace {

// The window's length reaches the whole record at this many seconds.
std::int64_t recordSeconds(const Program& p)
{
    // Without a sampling frequency the length is unknown; zoomTimeAt takes 0 as no limit from the
    // record.
    if (p.chrom.adcFrequency <= 0) return 0;
    return nearestInt(static_cast<long double>(p.chrom.sampleCount) * p.chrom.decimation / p.chrom.adcFrequency);
}

// The time under picture column x, in seconds, with x held inside the plot frame.
long double timeAt(const ViewState& v, int x)
{
    const int W = std::max(1, static_cast<int>(v.plotRight) - static_cast<int>(v.plotLeft));
    const int cx = std::clamp<int>(x, v.plotLeft, std::max<int>(v.plotLeft, v.plotRight));
    return v.viewStartSec + static_cast<long double>(cx - v.plotLeft) / W * (v.viewEndSec - v.viewStartSec);
}

bool setWindow(Program& p, std::int64_t start, std::int64_t length, bool fragment)
{
    ViewState& v = p.view;
    // The length is clamped before the start, since the start's upper limit depends on it;
    // together they keep the end within 65535.
    length = std::clamp<std::int64_t>(length, 1, 65535);
    start = std::clamp<std::int64_t>(start, 0, 65535 - length);
    const auto s = static_cast<std::uint16_t>(start);
    const auto e = static_cast<std::uint16_t>(start + length);
    if (s == v.viewStartSec && e == v.viewEndSec && v.fragmentMode == fragment) return false;
    v.viewStartSec = s;
    v.viewEndSec = e;
    v.fragmentMode = fragment;
    p.ui.redraw();
    return true;
}

}  // namespace

bool zoomTimeAt(Program& p, int x, bool in)
{
    ViewState& v = p.view;
    const std::int64_t D = static_cast<std::int64_t>(v.viewEndSec) - v.viewStartSec;
    if (D <= 0) return false;
    const std::int64_t whole = recordSeconds(p);
    const std::int64_t length = in ? std::max<std::int64_t>(kShortestWheelWindowSec, nearestInt(D / 2.0L))
                                   : D * 2;
    // At 12 seconds or less the lower limit would keep or even lengthen the window, so the step is
    // dropped.
    if (in && length >= D) return false;
    if (!in && whole > 0 && length >= whole && v.viewStartSec == 0 && D >= whole) return false;
    if (!in && whole > 0 && length >= whole) return setWindow(p, 0, whole, false);
    const long double t = timeAt(v, x);
    const std::int64_t start = nearestInt(t - (t - v.viewStartSec) * length / static_cast<long double>(D));
    return setWindow(p, std::max<std::int64_t>(start, 0), length, true);
}

// Counted from the start at the press, so repeated move events do not add up. With a frame 500
// pixels wide and a 100 second window, 50 pixels to the right give a start 10 seconds earlier.
bool dragWindow(Program& p, std::uint16_t startAtPress, int fromX, int toX)
{
    ViewState& v = p.view;
    const std::int64_t D = static_cast<std::int64_t>(v.viewEndSec) - v.viewStartSec;
    const int W = std::max(1, static_cast<int>(v.plotRight) - static_cast<int>(v.plotLeft));
    const long double shift = static_cast<long double>(fromX - toX) / W * D;
    return setWindow(p, std::max<std::int64_t>(0, nearestInt(startAtPress + shift)), D, v.fragmentMode);
}

void showWholeRecord(Program& p)
{
    ViewState& v = p.view;
    v.verticalScale = 1;
    v.signalOffset = 0;
    horizontalOverview(p);  // also clears the overlays and redraws, as O does
}

void ZoomHistory::note(const Program& p)
{
    if (p.state.viewState == 0) return;
    const TimeWindow now{p.view.viewStartSec, p.view.viewEndSec, p.view.fragmentMode};
    if (!seenAny || file != p.chrom.fileName) {
        // another chromatogram: its own history
        file = p.chrom.fileName;
        before.clear();
        after.clear();
        seen = now;
        seenAny = true;
        return;
    }
    // A change of fragmentMode alone makes no entry.
    if (now.start == seen.start && now.end == seen.end) return;
    before.push_back(seen);
    after.clear();
    seen = now;
}

void ZoomHistory::restore(Program& p, const TimeWindow& w)
{
    // Must precede the redraw: the note() that follows then sees no change and leaves both stacks
    // alone.
    seen = w;
    p.view.viewStartSec = w.start;
    p.view.viewEndSec = w.end;
    p.view.fragmentMode = w.fragment;
    p.ui.redraw();
}

// After windows A, B, C the stack before holds A, B; going back shows B and puts C on after. The
// name check refuses a history that belongs to another chromatogram.
bool ZoomHistory::back(Program& p)
{
    if (before.empty() || file != p.chrom.fileName) return false;
    after.push_back(seen);
    const TimeWindow w = before.back();
    before.pop_back();
    restore(p, w);
    return true;
}

bool ZoomHistory::forward(Program& p)
{
    if (after.empty() || file != p.chrom.fileName) return false;
    before.push_back(seen);
    const TimeWindow w = after.back();
    after.pop_back();
    restore(p, w);
    return true;
}

}  // namespace ze6r
