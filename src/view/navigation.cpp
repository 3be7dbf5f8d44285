/*
 * Lays out the plot frame and carries out the view commands on the shared ViewState: time window,
 * vertical scale, offset, ruler and drag tools. Most commands change the state first and then call
 * p.ui.redraw(), which shows the result; the layout functions and moveRuler leave drawing to their
 * caller. Commands that shift, scale or invert the picture first drop the overlays through
 * overlayReset. Dragged rectangles are converted from pixels to seconds and signal units using the
 * current frame and window.
 */
#include "view/navigation.h"

#include "app/program.h"
#include "common/numbers.h"
#include "common/real6.h"
#include "marking/parameters.h"
#include "marking/pipeline.h"
#include "view/plot.h"

#include <algorithm>
#include <cmath>

namespace ze6r {

namespace {

// Limits instead of wrapping: -5 becomes 0 and 70000 becomes 65535.
std::uint16_t u16(std::int64_t x) { return static_cast<std::uint16_t>(std::clamp<std::int64_t>(x, 0, 65535)); }

// Stores the window without redrawing. A start of 65500 with length 100 becomes 65435..65535.
void setWindow(ViewState& v, std::int64_t start, std::int64_t length)
{
    // the time window is held in whole seconds up to 65535; a window past that end keeps its length
    start = std::clamp<std::int64_t>(start, 0, 65535 - std::clamp<std::int64_t>(length, 0, 65535));
    v.viewStartSec = u16(start);
    v.viewEndSec = u16(start + length);
}

}  // namespace

// Must run after each change of the picture rectangle, because the frame, zero line and ruler all
// follow from it. With plotTop 100 and plotBottom 500 the zero line lies at 500 - 0.25 * 400 =
// 400.
void placePlotFrame(ViewState& v)
{
    v.plotLeft = u16(v.pictureLeft + 9);
    v.plotRight = u16(static_cast<int>(v.pictureRight) - 32);
    v.plotTop = u16(v.pictureTop + 16);
    v.plotBottom = u16(static_cast<int>(v.pictureBottom) - 1);
    v.zeroLineY = clamp16(nearest(v.plotBottom - 0.25L * (static_cast<int>(v.plotBottom) - static_cast<int>(v.plotTop))));
    // In a very narrow picture plotRight can fall below plotLeft; the max keeps the clamp's bounds
    // in order and the ruler then stands at plotLeft.
    v.rulerX = static_cast<std::uint16_t>(std::clamp<int>(v.rulerX, v.plotLeft, std::max(v.plotLeft, v.plotRight)));
}

void layoutPicture(ViewState& v, int paintBoxWidth, int paintBoxHeight, int pictureTop, int pictureBottom)
{
    v.paintBoxWidth = paintBoxWidth;
    v.paintBoxHeight = paintBoxHeight;
    v.pictureLeft = 8;
    v.pictureRight = u16(paintBoxWidth - 8);
    v.pictureTop = u16(pictureTop);
    v.pictureBottom = u16(pictureBottom);
    placePlotFrame(v);
}

void layoutPictureAfterSplitter(ViewState& v, int paintBoxWidth, int paintBoxHeight, int pictureBottom)
{
    v.paintBoxWidth = paintBoxWidth;
    v.paintBoxHeight = paintBoxHeight;
    v.pictureLeft = 8;
    v.pictureRight = u16(paintBoxWidth - 8);
    v.pictureBottom = u16(std::max(pictureBottom, v.pictureTop + 100));
    placePlotFrame(v);
}

void overlayReset(Program& p)
{
    p.state.overlayCount = 0;
    p.state.secondaryLoad = false;
}

// Moves by 60 seconds and keeps the length even at the beginning: 40..140 becomes 0..100.
void windowLeft(Program& p)
{
    overlayReset(p);
    ViewState& v = p.view;
    const int D = static_cast<int>(v.viewEndSec) - static_cast<int>(v.viewStartSec);
    setWindow(v, std::max(static_cast<int>(v.viewStartSec) - 60, 0), D);
    p.ui.redraw();
}

// The record's length is no limit here; setWindow stops the window at 65535 seconds.
void windowRight(Program& p)
{
    overlayReset(p);
    ViewState& v = p.view;
    const int D = static_cast<int>(v.viewEndSec) - static_cast<int>(v.viewStartSec);
    setWindow(v, static_cast<int>(v.viewStartSec) + 60, D);
    p.ui.redraw();
}

void magnify(Program& p)
{
    overlayReset(p);
    p.view.verticalScale = std::min<long double>(toReal6(p.view.verticalScale * 2), 256);
    p.ui.redraw();
}

void reduce(Program& p)
{
    overlayReset(p);
    p.view.verticalScale = std::max<long double>(toReal6(p.view.verticalScale * 0.5L), 0.5L);
    p.ui.redraw();
}

void originalScale(Program& p)
{
    overlayReset(p);
    ViewState& v = p.view;
    v.verticalScale = 1;
    v.signalOffset = 0;
    // The same quarter-height position that placePlotFrame gives.
    v.zeroLineY = clamp16(nearest(v.plotBottom - 0.25L * (static_cast<int>(v.plotBottom) - static_cast<int>(v.plotTop))));
    p.ui.redraw();
}

void horizontalOverview(Program& p)
{
    overlayReset(p);
    ViewState& v = p.view;
    v.viewStartSec = 0;
    v.fragmentMode = false;
    // Samples times decimation over frequency gives seconds: 6000 samples, decimation 10 and
    // frequency 100 make 600. A longer record than 65535 seconds is shown up to that limit.
    v.viewEndSec = u16(nearestInt(static_cast<long double>(p.chrom.sampleCount) * p.chrom.decimation / p.chrom.adcFrequency));
    p.ui.redraw();
}

// Changes the samples in memory, which count from 1. Negating -32768 does not fit 16 bits and
// gives 32767, so a second inversion does not restore that value exactly.
void invertSignal(Program& p)
{
    overlayReset(p);
    for (int i = 1; i <= p.chrom.sampleCount; ++i) {
        auto& s = p.chrom.samples[static_cast<std::size_t>(i)];
        s = clamp16(-static_cast<std::int64_t>(s));
    }
    p.ui.redraw();
}

// Shifts the display and leaves the samples alone: a sample of 350 under the ruler gives offset
// -350. An index of 0 means no sample there and resets the offset to 0.
void zeroAtRuler(Program& p)
{
    computeWindowPoints(p);
    const int i = rulerSampleIndex(p);
    p.view.signalOffset = clamp16(-static_cast<std::int64_t>(i > 0 ? p.chrom.samples[static_cast<std::size_t>(i)] : 0));
    p.ui.redraw();
}

void toggleTemperatureGraph(Program& p)
{
    p.settings.tempGraphOn = p.settings.tempGraphOn ? 0 : 1;
    p.ui.redraw();
}

int moveRuler(Program& p, int x)
{
    ViewState& v = p.view;
    const int old = v.rulerX;
    v.rulerX = static_cast<std::uint16_t>(std::clamp<int>(x, v.plotLeft, std::max(v.plotLeft, v.plotRight)));
    return old;
}

DragRect orderedRect(int ax, int ay, int bx, int by)
{
    return DragRect{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// Both edges are rounded to whole minutes. In a frame 600 pixels wide showing 0..1200 s, edges at
// 100 and 290 pixels mean 200 and 580 s and give the window 180..600. A rectangle 100 pixels high
// in a frame with H = 401 multiplies the scale by 4.
bool fragmentByRectangle(Program& p, const DragRect& r)
{
    ViewState& v = p.view;
    const int W = std::max(static_cast<int>(v.plotRight) - static_cast<int>(v.plotLeft), 1);
    const int H = static_cast<int>(v.plotBottom) - static_cast<int>(v.plotTop);
    v.fragmentMode = true;
    const long double S = v.viewStartSec;
    const long double E = v.viewEndSec;
    // a corner outside the frame stands for the frame's edge: the window never starts before 0
    auto minuteAt = [&](int x) {
        x = std::clamp<int>(x, v.plotLeft, v.plotRight);
        return nearestInt(((x - v.plotLeft) / static_cast<long double>(W) * (E - S) + S) / 60) * 60;
    };
    std::int64_t start = minuteAt(r.x1);
    std::int64_t end = minuteAt(r.x2);
    // Both edges can round to the same minute; the window then lasts one minute instead of being
    // empty.
    if (end == start) end = start + 60;
    setWindow(v, start, end - start);
    // A height of zero would divide by zero, so the scale stays. The 256 limit of magnify does not
    // apply here.
    if (r.y2 != r.y1) {
        v.fragmentArmed = false;
        v.verticalScale = toReal6(v.verticalScale * (H - 1) / (r.y2 - r.y1));
    }
    // the new window is shown at once also for a rectangle of no height, which keeps the tool armed
    p.ui.redraw();
    return true;
}

// The filter time is 2.5% of the dragged width: 40 seconds give 1000 ms. The height is turned into
// axis label units through the tick spacing, then multiplied by 1000 and by ten for each step of
// rangeExponent; 50 pixels at 25 per tick and multiplier 0.5 are 1, which exponent 2 makes 100000.
// Above exponent 4 minPeakMv keeps its value.
void detectionSetup(Program& p, const DragRect& r)
{
    ViewState& v = p.view;
    const int W = std::max(static_cast<int>(v.plotRight) - static_cast<int>(v.plotLeft), 1);
    const long double w = std::fabs(static_cast<long double>(r.x2 - r.x1) / W * (static_cast<long double>(v.viewEndSec) - v.viewStartSec));
    p.method.filterTimeMs = clamp16(nearest(w * 0.025L * 1000));
    const long double h = static_cast<long double>(r.y2 - r.y1) / std::max<int>(v.tickStepPx, 1) * v.tickLabelMultiplier;
    if (p.chrom.rangeExponent <= 4) {
        long double factor = 1000;
        for (int k = 0; k < p.chrom.rangeExponent; ++k) factor *= 10;
        p.method.minPeakMv = toReal6(h * factor);
    }
    v.setupArmed = false;
    // Both parameters are set by now, so the display and the processing after it use the new
    // values.
    showParameters(p);
    processChromatogram(p);
}

void fragmentByWidth(Program& p, const QString& text)
{
    std::int64_t minutes = readInteger(text);
    if (minutes <= 0) minutes = 1;
    // the window ends at the last second the view can hold
    p.settings.fragmentWidthMin = static_cast<int>(std::min<std::int64_t>(minutes, 65535));
    ViewState& v = p.view;
    // The start stays fixed, so near 65535 the window gets shorter instead of moving back. From
    // 120, 5 minutes end at 420.
    v.viewEndSec = u16(static_cast<std::int64_t>(v.viewStartSec) + 60 * minutes);
    v.fragmentMode = true;
    p.ui.redraw();
}

}  // namespace ze6r
