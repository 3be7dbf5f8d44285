/*
 * Builds the chromatogram picture as a list of drawing steps and reads values back under the
 * ruler. The pieces share the view state: the frame comes first, because it clears the picture and
 * stores the vertical scales, then the curve stores the horizontal ones, and marks, names and the
 * ruler place themselves by both. The redraw functions fix that order for each kind of picture,
 * and requestedScene picks among them. Peak positions are sample indexes, turned into columns by
 * sampleX.
 */
#include "view/plot.h"

#include "app/program.h"
#include "common/numbers.h"
#include "common/real6.h"

#include <algorithm>
#include <cmath>

namespace ze6r {

// The height of a line of the picture's 8-point text: texts placed closer than this collide.
constexpr int kTextHeight = 14;

const std::array<std::uint32_t, 10> kCurveColours = {
    plotcolour::blue,   plotcolour::green,   plotcolour::red,    plotcolour::olive, plotcolour::navy,
    plotcolour::fuchsia, plotcolour::maroon, plotcolour::teal,  plotcolour::purple, plotcolour::gray};

// The colours repeat after ten curves: count 3 is olive and count 10 is blue again. The count must
// not be negative, as it becomes an array index.
std::uint32_t curveColour(int overlayCount) { return kCurveColours[static_cast<std::size_t>(overlayCount % 10)]; }

namespace {

// Can be zero or negative when nothing is laid out, so code that divides by a width or height has
// to guard against it.
int plotWidth(const ViewState& v) { return static_cast<int>(v.plotRight) - static_cast<int>(v.plotLeft); }
int plotHeight(const ViewState& v) { return static_cast<int>(v.plotBottom) - static_cast<int>(v.plotTop); }
// The limits keep points far outside the window at bounded coordinates, so that the int conversion
// cannot overflow.
int toInt(long double x) { return static_cast<int>(std::clamp<std::int64_t>(nearestInt(x), -32768, 65535)); }

// nearest() for the curve's per-column values, which stay far inside the integer range: the
// current rounding mode is to even, as nearest's, without saving the floating-point environment.
std::int64_t roundEven(long double x) { return std::llrintl(x); }

// Pixels above the zero line of a signal value, multiplied then divided in this order: a scale
// folded into one factor beforehand lands a hair off the exact half pixels, which then round to
// the odd row instead of the even one.
long double signalPixels(const ViewState& v, int value)
{
    // With offset 0, scale 1 and 109 counts per pixel, a value of 1090 stands 10 pixels above the
    // zero line. countsPerPixel must not be 0; signalAxis keeps it at 1 or more.
    return (static_cast<long double>(value) + v.signalOffset) * v.verticalScale / v.countsPerPixel;
}

QString peakCountText(const Program& p)
{
    return QStringLiteral("Всего пиков ") + QString::number(p.peaks.peakCount);
}

}  // namespace

long double clampVerticalScale(long double s)
{
    if (s > 256) return 256;
    if (s < 0.5L) return 0.5L;
    return s;
}

// At scale 1 the span of 0.15625 V fills three quarters of the plot height. For H = 400, V grows
// from 0.15625 to 15.625 in two steps, the multiplier falls to 0.01, and the tick step is 300 /
// 15.625 = 19.2, rounded to 19 pixels, each tick standing for 10 mV.
SignalAxis signalAxis(int plotHeight, long double verticalScale)
{
    SignalAxis a;
    const int H = std::max(plotHeight, 1);
    long double V = 0.15625L / verticalScale;
    const long double L = std::log10(V);
    // the multiplier is a real of the view state: each tenth is taken of its stored value
    a.tickLabelMultiplier = 1;
    // L is taken once from the unscaled V, so the three tests are thresholds on the same number
    // and their steps add up: a smaller V passes more of them. Each step makes a tick ten times
    // finer and its label multiplier ten times smaller.
    if (L < 0.1L) {
        V *= 10;
        a.tickLabelMultiplier = toReal6(a.tickLabelMultiplier * 0.1L);
    }
    if (L < -0.8L) {
        V *= 10;
        a.tickLabelMultiplier = toReal6(a.tickLabelMultiplier * 0.1L);
    }
    if (L < -1.6L) {
        V *= 10;
        a.tickLabelMultiplier = toReal6(a.tickLabelMultiplier * 0.1L);
    }
    // a plot too low for one tick pixel still gets ticks one pixel apart
    a.tickStepPx = static_cast<std::int16_t>(std::clamp<std::int64_t>(nearestInt(3.0L * H / V * 0.25L), 1, 32767));
    // The same three quarters in counts: for H = 400 this is 109.2, so 109 counts per pixel, and
    // 32767 counts rise about 300 pixels at scale 1.
    a.countsPerPixel = clamp16(nearestInt(131068.0L / H * (1.0L / 3.0L)));
    // signalPixels divides by this, so a very high plot must not round it down to 0.
    if (a.countsPerPixel < 1) a.countsPerPixel = 1;
    return a;
}

// Widens the step by fives until ticks are at least 30 pixels apart. A width of 600 over 3600 s
// gives 10 pixels per minute, then 50 pixels per 5 minutes, and 12 steps.
TimeAxis timeAxis(int plotWidth, int viewStartSec, int viewEndSec)
{
    TimeAxis t;
    long double D = (static_cast<long double>(viewEndSec) - viewStartSec) / 60.0L;
    if (D == 0) D = 1;
    // The untouched result has pixelsPerStep 0, which drawTimeAxis takes as no ticks to draw. It
    // also keeps the loop below from running forever on a px that never grows to 30.
    if (plotWidth <= 0 || D < 0) return t;
    long double px = plotWidth / D;
    int step = 1;
    while (px < 30) {
        px *= 5;
        step *= 5;
    }
    t.pixelsPerStep = px;
    t.stepMin = step;
    t.steps = static_cast<int>(truncInt(plotWidth / px));
    return t;
}

QString curveFileLabel(const QString& fileName, const QString& dataFolder)
{
    // The label starts just after the separator that follows the data folder's name; the last
    // such folder in the path is the one the file lies in.
    QString path = fileName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    int from = -1;
    if (!dataFolder.isEmpty()) {
        const QString marker = QLatin1Char('/') + dataFolder + QLatin1Char('/');
        const int at = static_cast<int>(path.lastIndexOf(marker, -1, Qt::CaseInsensitive));
        if (at >= 0) from = at + static_cast<int>(marker.size());
    }
    // Without the data folder in the path, only the file name is kept; a path with no separator
    // gives -1 + 1 = 0, the whole text.
    if (from < 0) from = static_cast<int>(path.lastIndexOf(QLatin1Char('/'))) + 1;
    // With data folder "data", "C:\x\DATA\run\a.b" gives "run/a.b": case is ignored and the
    // separators come out as forward slashes.
    return path.mid(from, 32);
}

void computeWindowPoints(Program& p)
{
    ViewState& v = p.view;
    // At least 1, because the window's samples are divided among the columns.
    const int W = std::max(plotWidth(v), 1);
    // a real of the view state: held as the stored real, so that a column falling exactly half way
    // between two samples rounds to the even one
    v.pointsPerPixel =
        toReal6((static_cast<long double>(v.viewEndSec) - v.viewStartSec) / p.chrom.decimation / W * p.chrom.adcFrequency);
    // A window of 600 s at 10 readings per second, decimation 1 and 600 columns has 10 points per
    // pixel; started at 120 s, its first point is 1200. The clamp keeps the value within the
    // 16-bit field instead of letting it wrap.
    v.windowStartPoint = static_cast<std::uint16_t>(
        std::clamp<std::int64_t>(nearestInt(p.chrom.adcFrequency * v.viewStartSec / p.chrom.decimation), 0, 65535));
}

int sampleX(const Program& p, long double index)
{
    const ViewState& v = p.view;
    // Without a scale every sample falls on the left edge, so callers that draw marks test
    // pointsPerPixel themselves.
    if (v.pointsPerPixel <= 0) return v.plotLeft;
    return v.plotLeft + toInt((index - v.windowStartPoint) / v.pointsPerPixel);
}

void drawFrameAndSignalAxis(Program& p, PlotScene& s)
{
    ViewState& v = p.view;
    // The clamped scale is stored back, so the axis here and the curve drawn later use the same
    // value.
    v.verticalScale = clampVerticalScale(v.verticalScale);
    // Covers the whole picture area, so anything drawn in a scene before this step would be lost.
    s.fill(v.pictureLeft, v.pictureTop, v.pictureRight, v.pictureBottom, plotcolour::white);
    const int H = plotHeight(v);
    const SignalAxis a = signalAxis(H, v.verticalScale);
    v.tickStepPx = a.tickStepPx;
    v.tickLabelMultiplier = a.tickLabelMultiplier;
    const int P = a.tickStepPx;
    const int N = static_cast<int>(truncInt(static_cast<long double>(std::max(H, 0)) / P));
    const int B = static_cast<int>(nearestInt(static_cast<long double>(v.plotBottom - v.zeroLineY) / P));
    s.frame(v.plotLeft, v.plotTop, v.plotRight, v.plotBottom, plotcolour::navy);
    s.line(v.plotLeft, v.zeroLineY, v.plotRight, v.zeroLineY, plotcolour::navy);
    const int unitTop = v.plotBottom - 15;
    s.text(v.plotRight - 2, unitTop, QStringLiteral("мВxE") + QString::number(p.chrom.rangeExponent % 10), plotcolour::navy);
    for (int i = -B; i <= N - B; ++i) {
        const int y = v.zeroLineY - i * P;
        // Ticks in the lowest 8 pixels or above the plot are left out; rounding B can put the end
        // ticks there.
        if (y > v.plotBottom - 8 || y < v.plotTop) continue;
        s.line(v.plotRight, y, v.plotRight + 4, y, plotcolour::navy);
        s.line(v.plotLeft - 4, y, v.plotLeft, y, plotcolour::navy);
        // a label that would cover the unit text in the corner is left out; its tick stays
        const bool onUnit = y - 6 + kTextHeight > unitTop;
        // Ticks closer than 12 pixels are too tight for a label each, so just the zero tick and
        // the highest one are labelled. The label is in millivolts: multiplier 0.01 at i = 3 gives
        // 30.
        if ((P >= 12 || i == N - B || i == 0) && !onUnit)
            s.text(v.plotRight + 5, y - 6, fmtF(v.tickLabelMultiplier * i * 1000, 5, 0), plotcolour::navy);
    }
    // drawCurve and drawPeakMarks scale by this value, so they have to run after this function.
    v.countsPerPixel = a.countsPerPixel;
}

void drawTimeAxis(Program& p, PlotScene& s)
{
    const ViewState& v = p.view;
    const TimeAxis t = timeAxis(plotWidth(v), v.viewStartSec, v.viewEndSec);
    long double minutes = v.viewStartSec / 60.0L;
    if (t.pixelsPerStep > 0) {
        for (int i = 0; i <= t.steps; ++i) {
            const int x = v.plotLeft + toInt(t.pixelsPerStep * i);
            s.line(x, v.plotTop, x, v.plotTop - 4, plotcolour::navy);
            // The first tick has no number, because the unit text stands there. A window starting
            // at 120 s with a 5-minute step is labelled 7, 12 and so on.
            if (i > 0) s.text(x - 8, v.pictureTop, fmtF(minutes, 4, 0), plotcolour::navy);
            minutes += t.stepMin;
        }
    }
    s.text(v.plotLeft + 4, v.pictureTop, QStringLiteral("мин"), plotcolour::navy);
}

void drawCurve(Program& p, PlotScene& s)
{
    // Refreshes the horizontal scale that sampleX uses, which is why the marks and names are drawn
    // after the curve.
    computeWindowPoints(p);
    const ViewState& v = p.view;
    const std::uint32_t colour = curveColour(p.state.overlayCount);
    const long double K = v.pointsPerPixel;
    std::vector<QPoint> pts;
    pts.reserve(static_cast<std::size_t>(std::max(plotWidth(v), 0)) + 1);
    // The line starts on the zero line at the left edge and goes from there to the first sample.
    pts.emplace_back(v.plotLeft, v.zeroLineY);
    for (int x = v.plotLeft; x <= v.plotRight - 1; ++x) {
        // One sample is taken per column: at 10 points per pixel from window start 0, the columns
        // show samples 1, 11, 21. Samples between them are not looked at.
        const std::int64_t index = roundEven(K * (x - v.plotLeft) + 1 + v.windowStartPoint);
        // Samples count from 1 to sampleCount; the curve simply ends where the recording does.
        if (index > p.chrom.sampleCount || index < 1) break;
        const long double value = signalPixels(v, p.chrom.samples[static_cast<std::size_t>(index)]);
        // Values beyond the plot are drawn along its edge, so the line never leaves the frame.
        const long double y = std::clamp<long double>(v.zeroLineY - value, v.plotTop, v.plotBottom);
        pts.emplace_back(x, static_cast<int>(roundEven(y)));
    }
    s.polyline(std::move(pts), colour);
    // Each overlay's label starts 60 pixels further right and shares its curve's colour.
    s.text(v.plotLeft + 10 + 60 * p.state.overlayCount, v.plotTop + 2,
           curveFileLabel(p.chrom.fileName, p.chrom.dataFolder), colour);
    drawTemperatureProgram(p, s);
}

void drawTemperatureProgram(Program& p, PlotScene& s)
{
    const ViewState& v = p.view;
    const TemperatureProgram& tp = p.temp;
    // Limits the last point's index to the arrays' size, whatever the stored program says.
    const int n = std::min<int>(tp.tempProgramLast, kMaxTempPoints - 1);
    if (p.settings.tempGraphOn == 0 || tp.tempProgramTemp[static_cast<std::size_t>(n)] == tp.tempProgramTemp[0]) return;
    if (tp.tempProgramFinal == 0) return;  // no scale for a program ending at 0 degrees
    long double seconds = static_cast<long double>(v.viewEndSec) - v.viewStartSec;
    if (seconds <= 0) seconds = 60;  // a window of no length is drawn one minute wide, as the time axis
    // Pixels per degree, with 0 degrees on the zero line and the final temperature at the plot's
    // top. With 300 pixels between them and a final 300 degrees, 50 degrees lies 250 pixels below
    // the top. px is the pixels per minute.
    const long double a = static_cast<long double>(v.zeroLineY - v.plotTop) / tp.tempProgramFinal;
    const long double px = plotWidth(v) / seconds * 60;
    auto pointX = [&](int k) {
        return v.plotLeft + toInt(px * (tp.tempProgramTime[static_cast<std::size_t>(k)] - v.viewStartSec / 60.0L));
    };
    auto pointY = [&](int k) {
        return v.plotTop + toInt((v.zeroLineY - v.plotTop) - a * tp.tempProgramTemp[static_cast<std::size_t>(k)]);
    };
    int x0 = pointX(0);
    int y0 = pointY(0);
    for (int k = 1; k <= n; ++k) {
        int x = pointX(k);
        int y = pointY(k);
        // Clipping changes x and y, but the next segment must start from the true end point or its
        // slope would be wrong.
        const int nextX = x, nextY = y;
        // a segment whose ends share one pixel column has nothing to show; the graph goes on
        if (x != x0) {
            // The rise in pixels per column, positive when the line climbs. From (100, 200) to
            // (200, 100) it is 1: a right edge at 150 cuts the line at y = 150, and a left edge at
            // 120 starts it at y = 180.
            const long double slope = static_cast<long double>(y0 - y) / (x - x0);
            if (x >= v.plotRight) {
                y = y + toInt(slope * (x - v.plotRight));
                x = v.plotRight;
            }
            if (x0 <= v.plotLeft) {
                y0 = y0 - toInt(slope * (v.plotLeft - x0));
                x0 = v.plotLeft;
            }
            // Drops segments that lie wholly to one side of the plot.
            if (x0 < v.plotRight && x >= v.plotLeft) s.line(x0, y0, x, y, plotcolour::red);
        }
        x0 = nextX;
        y0 = nextY;
    }
}

// Marks the start and end of each peak that fits in the window and joins them into a baseline.
// prev carries the last joined point: for kinds B, M, E the line runs from B's start to M's start
// in gray, to M's end and then to E's end in lime, and a following B is reached from there in
// gray.
void drawPeakMarks(Program& p, PlotScene& s)
{
    const ViewState& v = p.view;
    // Checked here as well, since redrawTable and redrawAfterSubtraction call this in either mode.
    if (!v.fragmentMode || v.pointsPerPixel <= 0) return;
    const PeakTable& t = p.peaks;
    const int m = plotHeight(v) / 50;
    auto levelY = [&](int level) { return toInt(v.zeroLineY - signalPixels(v, level)); };
    auto inside = [&](int y) { return y > v.plotTop && y < v.plotBottom; };
    bool havePrev = false;
    QPoint prev;
    for (int i = 1; i <= t.peakCount; ++i) {
        const int xs = sampleX(p, t.peakStart[i]);
        const int xe = sampleX(p, t.peakEnd[i]);
        // A peak cut by a window edge is skipped whole and leaves prev as it was.
        if (xs < v.plotLeft || xe > v.plotRight) continue;
        const char kind = t.peakKind[i];
        const int ys = levelY(t.peakStartLevel[i]);
        const int ye = levelY(t.peakEndLevel[i]);
        if (ys - m >= v.plotTop && ys + m <= v.plotBottom) {
            if (kind == 'B' || kind == 'M') {
                if (havePrev && inside(prev.y())) s.line(prev.x(), prev.y(), xs, ys, plotcolour::gray);
                prev = QPoint(xs, ys);
                havePrev = true;
            }
            // The start of a B peak and the end of an E peak get marks three times as tall: in a
            // plot 400 high, 24 pixels each way instead of 8.
            const int h = kind == 'B' ? 3 * m : m;
            s.line(xs, ys - h, xs, ys + h, plotcolour::red);
        }
        if (ye - m >= v.plotTop && ye + m <= v.plotBottom) {
            const int h = kind == 'E' ? 3 * m : m;
            s.line(xe, ye - h, xe, ye + h, plotcolour::green);
            if ((kind == 'E' || kind == 'M') && havePrev && inside(prev.y())) {
                s.line(prev.x(), prev.y(), xe, ye, plotcolour::lime);
                prev = QPoint(xe, ye);
            }
        }
        if (ys >= v.plotTop && ys + 16 <= v.plotBottom) {
            const int x = sampleX(p, t.peakApex[i]) - 4;
            if (x >= v.plotLeft && x <= v.plotRight)
                s.text(x, v.plotBottom - 26, QString::number(i).left(4), plotcolour::teal, 8, 90);
        }
    }
}

void drawPeakNames(Program& p, PlotScene& s)
{
    const ViewState& v = p.view;
    if (v.pointsPerPixel <= 0) return;
    const PeakTable& t = p.peaks;
    for (int i = 1; i <= t.peakCount; ++i) {
        const QString& name = t.peakName[i];
        if (name == QLatin1String("?")) continue;
        const int x = sampleX(p, t.peakApex[i]) - 6;
        // Longer names start lower, 6 pixels per character: a name of 5 characters starts 45
        // pixels below the plot's top.
        const int y = v.plotTop + 15 + 6 * static_cast<int>(name.size());
        if (x >= v.plotLeft && x <= v.plotRight - 8) s.text(x, y, name, plotcolour::teal, 8, 90);
    }
}

// In fragment mode every name in the plot is written. In the full view only names found in the
// reference list are, unidentified peaks get just a blue tick, and the counts are written below.
void drawIdentifiedNames(Program& p, PlotScene& s)
{
    const ViewState& v = p.view;
    const PeakTable& t = p.peaks;
    int unidentified = 0;
    if (v.pointsPerPixel > 0) {
        for (int i = 1; i <= t.peakCount; ++i) {
            const QString& name = t.peakName[i];
            const int x = sampleX(p, t.peakApex[i]) - 6;
            const int y = v.plotTop + 15 + 5 * static_cast<int>(name.size());
            // Peaks left out here are not counted as unidentified either, while the total in the
            // text covers the whole peak table.
            if (x < v.plotLeft || x > v.plotRight - 8) continue;
            std::uint32_t font = plotcolour::teal;
            for (int r = 1; r <= p.refs.referenceCount; ++r) {
                if (p.refs.referenceName[static_cast<std::size_t>(r)] == name) {
                    font = plotcolour::maroon;
                    s.text(x, y, name, font, 8, 90);
                }
            }
            if (name == QLatin1String("?")) {
                // Adding 6 undoes the shift made for the text and puts the tick on the apex
                // itself.
                s.line(x + 6, v.plotBottom - 4, x + 6, v.plotBottom - 20, plotcolour::blue);
                if (v.fragmentMode) s.text(x, y, name, plotcolour::blue, 8, 90);
                ++unidentified;
            } else {
                // A non-zero name source overrides the maroon of a reference match; the name is
                // then written again in red at the same place.
                if (t.peakNameSource[i] != 0) font = plotcolour::red;
                if (v.fragmentMode) s.text(x, y, name, font, 8, 90);
            }
        }
    }
    // The count stands just above the band of the unidentified peaks' blue ticks (from
    // plotBottom - 20 down), clear of them.
    if (!v.fragmentMode)
        s.text(v.plotLeft + 30, v.plotBottom - 20 - kTextHeight - 2,
               peakCountText(p) + QStringLiteral(", не опознано ") + QString::number(unidentified) + QLatin1Char('.'),
               plotcolour::navy);
}

void drawReferenceMarks(Program& p, PlotScene& s)
{
    const ViewState& v = p.view;
    const ReferenceList& r = p.refs;
    const int main = p.method.mainReferencePeak;
    // The main reference point is a divisor and the main peak an index counted from 1, so without
    // either there is nothing to compare.
    if (r.mainReferencePoint == 0 || main < 1 || main > p.peaks.peakCount) return;
    // The ratio of the main peak's measured position to its reference position; multiplying the
    // other reference times by it takes out a common drift.
    const long double Q = p.peaks.peakApex[static_cast<std::size_t>(main)] / r.mainReferencePoint;
    long double D = 0;
    for (int k = 1; k <= r.referenceCount; ++k) {
        const int peak = r.referencePeakNo[static_cast<std::size_t>(k)];
        if (peak < 1 || peak > p.peaks.peakCount) continue;
        const long double t = static_cast<long double>(p.peaks.peakApex[static_cast<std::size_t>(peak)]) * p.chrom.decimation / p.chrom.adcFrequency;
        if (t <= 0) continue;
        const long double e = std::fabs(r.referenceTime[static_cast<std::size_t>(k)] * Q - t) / t;
        // Compares each deviation with the previous peak's, not with zero. With Q = 1, a reference
        // time of 102 against a measured 100 is 2 percent off and gets a mark; a next peak at 2.5
        // percent differs by 0.5 and gets none.
        if (std::fabs(e - D) * 100 > 1) {
            const int x = sampleX(p, p.peaks.peakApex[static_cast<std::size_t>(peak)]);
            if (x >= v.plotLeft && x <= v.plotRight && v.pointsPerPixel > 0)
                s.line(x, v.zeroLineY + 10, x, v.zeroLineY + 30, plotcolour::maroon);
        }
        D = e;
    }
}

void drawRulerLine(const Program& p, PlotScene& s)
{
    const ViewState& v = p.view;
    // The line stops 2 pixels inside the plot, clear of the frame. The redraw functions add it
    // last: anything painted over it later would spoil erasing it by a second exclusive-or.
    s.line(v.rulerX, v.plotTop + 2, v.rulerX, v.plotBottom - 2, plotcolour::red, PenMode::Xor);
}

long double rulerTimeSec(const Program& p)
{
    const ViewState& v = p.view;
    // The pixel distance is rounded to whole samples first, so the time moves in sample steps.
    // From 120 s, 60 pixels at 10 points each are 600 samples, which at 10 readings per second and
    // decimation 1 gives 180 s.
    return v.viewStartSec
           + p.chrom.decimation * nearest(v.pointsPerPixel * (static_cast<int>(v.rulerX) - static_cast<int>(v.plotLeft)))
                 / p.chrom.adcFrequency;
}

int rulerSampleIndex(const Program& p)
{
    const std::int64_t i = nearestInt(rulerTimeSec(p) * p.chrom.adcFrequency / p.chrom.decimation);
    if (i < 1 || i > p.chrom.sampleCount) return 0;
    return static_cast<int>(i);
}

long double programTemperatureAt(const Program& p, long double minutes)
{
    const TemperatureProgram& tp = p.temp;
    const int n = std::min<int>(tp.tempProgramLast, kMaxTempPoints - 1);
    if (n < 1) return tp.tempProgramTemp[0];
    for (int j = 1; j <= n; ++j) {
        const auto J = static_cast<std::size_t>(j);
        // The first point later than the asked time closes the segment, so the times must ascend.
        // From 50 degrees at 0 minutes to 250 at 10, minute 4 gives 50 + 4 * 200 / 10 = 130.
        if (tp.tempProgramTime[J] > minutes) {
            const long double dt = tp.tempProgramTime[J] - tp.tempProgramTime[J - 1];
            if (dt == 0) return tp.tempProgramTemp[J];
            return tp.tempProgramTemp[J - 1]
                   + (minutes - tp.tempProgramTime[J - 1]) * (tp.tempProgramTemp[J] - tp.tempProgramTemp[J - 1]) / dt;
        }
    }
    return tp.tempProgramTemp[static_cast<std::size_t>(n)];
}

RulerReadout updateRulerReadout(const Program& p)
{
    RulerReadout r;
    const long double t = rulerTimeSec(p);
    r.time = fmtF(t / 60, 6, 2) + QStringLiteral(" м");
    const int index = rulerSampleIndex(p);
    // 32768 counts stand for 0.15625 V, and each step of rangeExponent multiplies by ten. A sample
    // of 16384 is 78.1 mV at exponent 0 and about 7.81 V at exponent 2. Outside the signal the
    // reading is 0.
    long double volts = (index > 0 ? p.chrom.samples[static_cast<std::size_t>(index)] : 0) / 32768.0L * 0.15625L;
    for (int k = 0; k < p.chrom.rangeExponent; ++k) volts *= 10;
    if (std::fabs(volts) < 1)
        r.signal = fmtF(volts * 1000, 6, 1) + QStringLiteral(" мВ");
    else
        r.signal = fmtF(volts, 6, 3) + QStringLiteral(" В");
    r.temperature = fmtF(programTemperatureAt(p, t / 60), 5, 1) + QStringLiteral(" гр");
    return r;
}

PlotScene redrawView(Program& p)
{
    PlotScene s;
    const ViewState& v = p.view;
    drawFrameAndSignalAxis(p, s);
    drawTimeAxis(p, s);
    drawCurve(p, s);
    if (v.fragmentMode) drawPeakMarks(p, s);
    drawReferenceMarks(p, s);
    drawPeakNames(p, s);
    if (!v.fragmentMode)
        s.text(v.plotLeft + 40, v.plotBottom - 30, peakCountText(p) + QStringLiteral(". Просмотрите по фрагментам."),
               plotcolour::teal, 10);
    drawRulerLine(p, s);
    return s;
}

PlotScene redrawTable(Program& p)
{
    PlotScene s;
    drawFrameAndSignalAxis(p, s);
    drawTimeAxis(p, s);
    drawCurve(p, s);
    drawPeakMarks(p, s);
    drawIdentifiedNames(p, s);
    drawRulerLine(p, s);
    return s;
}

PlotScene redrawPicture(Program& p) { return p.state.viewState < 4 ? redrawView(p) : redrawTable(p); }

PlotScene redrawAfterSubtraction(Program& p)
{
    PlotScene s;
    drawFrameAndSignalAxis(p, s);
    drawTimeAxis(p, s);
    drawCurve(p, s);
    drawPeakMarks(p, s);
    drawIdentifiedNames(p, s);
    return s;
}

// Nothing is cleared and the vertical scale is not recomputed, so the curve fits the axis last
// drawn. drawCurve also adds the temperature program again.
PlotScene overlayCurve(Program& p)
{
    PlotScene s;
    drawCurve(p, s);
    return s;
}

// Reads the request without resetting it; Full leaves the switch and draws the whole picture.
PlotScene requestedScene(Program& p)
{
    switch (p.view.drawRequest) {
    case DrawRequest::CurveOnly: return overlayCurve(p);
    case DrawRequest::AfterSubtraction: return redrawAfterSubtraction(p);
    case DrawRequest::Full: break;
    }
    return redrawPicture(p);
}

std::vector<ColouredLine> startScreenLines(int L, int T, int R, int B)
{
    std::vector<ColouredLine> out;
    const int w = R - L;
    const int h = B - T;
    const int n = w + h;
    // n is a divisor in the colour formula, so an empty or inverted box gives no lines.
    if (w < 0 || h < 0 || n <= 0) return out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    auto c = [n](int k, int i) {
        // The cosine, shifted and scaled, gives 0 to 126. The larger k is, the faster that channel
        // changes, so red cycles twice as fast as green and green twice as fast as blue.
        return static_cast<int>(nearestInt((std::cos(static_cast<long double>(k) * i / n) + 1) * 63));
    };
    for (int i = 0; i <= n; ++i) {
        ColouredLine l{};
        if (i < h) {
            l.x1 = L;
            l.y1 = T + i;
        } else {
            l.x1 = L + i - h;
            l.y1 = B;
        }
        if (i < w) {
            l.x2 = L + i;
            l.y2 = T;
        } else {
            l.x2 = R;
            l.y2 = T + i - w;
        }
        l.colour = plotcolour::rgb(c(16, i), c(8, i), c(4, i));
        out.push_back(l);
    }
    return out;
}

}  // namespace ze6r
