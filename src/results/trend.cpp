#include "results/trend.h"

#include "app/program.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "results/day_numbers.h"
#include "view/picture_export.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ze6r {

namespace {

constexpr int kMaxHalvings = 64;

// 10^trunc(log10(span)), with a step of 0 (or of no span at all) taken as 1.
long double decadeStep(long double span)
{
    const long double step = std::pow(10.0L, truncate(std::log10(span)));
    return std::isfinite(static_cast<double>(step)) && step > 0 ? step : 1.0L;
}

// Start, end and interval count of one axis; the step is halved until there are four intervals.
void axis(long double lo, long double hi, long double& step, long double& start, long double& end, int& count)
{
    for (int i = 0;; ++i) {
        start = toReal6(truncate(lo / step) * step);
        end = toReal6((truncate(hi / step) + 1) * step);
        count = static_cast<int>(nearestInt((end - start) / step));
        if (count >= 4 || i == kMaxHalvings) break;
        step = toReal6(step / 2);
    }
}

bool finite(long double x) { return std::isfinite(static_cast<double>(x)); }

void fewPoints(Program& p)
{
    p.theme.scaleValid = false;
    p.ui.inform(kFewPoints);
}

}  // namespace

PlotFrame screenFrame() { return PlotFrame{36, 4, kTrendWidth - 4, kTrendHeight - 14}; }

bool computeTrendScale(long double& tMin, long double& tMax, long double& yMin, long double& yMax,
                       const PlotFrame& frame, bool checkShort, TrendScale& s, long double oneDay)
{
    if (checkShort && !(tMax - tMin >= oneDay)) return false;
    if (!finite(tMin) || !finite(tMax) || !finite(yMin) || !finite(yMax)) return false;
    s.tStep = toReal6(decadeStep(tMax - tMin));
    if (yMax - yMin < 0.1L) {
        yMax = toReal6(yMax + 0.05L);
        yMin = toReal6(yMin - 0.05L);
    }
    s.yStep = toReal6(decadeStep(yMax - yMin));
    axis(tMin, tMax, s.tStep, s.tStart, s.tEnd, s.tCount);
    axis(yMin, yMax, s.yStep, s.yStart, s.yEnd, s.yCount);
    // A frame narrower than its intervals still gets a pixel per interval, so that no later
    // division by the pixel size can fail.
    s.tPixels = std::max(1, (frame.right - frame.left) / std::max(1, s.tCount));
    s.yPixels = std::max(1, (frame.bottom - frame.top) / std::max(1, s.yCount));
    s.tDecimals = stepDecimals(s.tStep);
    s.yDecimals = stepDecimals(s.yStep);
    return true;
}

int stepDecimals(long double step)
{
    if (step < 0.1L * (1 - 1e-9L)) return 3;
    int d = 0;
    long double x = step;
    while (d < 18 && std::fabs(x - nearest(x)) > 1e-6L * std::max(1.0L, std::fabs(x))) {
        x *= 10;
        ++d;
    }
    return d;
}

namespace {

// The sums of the least-squares line, row after row in the rows' order.
struct TrendSums {
    long double st = 0, sy = 0, sty = 0, stt = 0, syy = 0;
    int n = 0;

    void add(long double d, long double y)
    {
        st += d, sy += y, sty += d * y, stt += d * d, syy += y * y;
        ++n;
    }

    TrendLine line() const
    {
        TrendLine line;
        line.keptRows = n;
        const long double a = n * sty - st * sy;
        const long double b = n * stt - st * st;
        // All kept rows on one day (or a single one) give no slope: the sign value 100000 stands.
        line.slopeA = toReal6(b == 0 ? 100000.0L : a / b);
        const long double den = std::sqrt(std::fabs(b)) * std::sqrt(std::fabs(n * syy - sy * sy));
        line.correlationR = toReal6(den == 0 ? 1.0L : a / den);
        // Without a kept row there is no line; its initial value is shown as 0.
        line.interceptB = n == 0 ? 0 : toReal6((sy - line.slopeA * st) / n);
        return line;
    }
};

long double timeOfDay(long double rowDay, long double perDay) { return toReal6(rowDay * perDay); }

}  // namespace

QPoint trendPixel(const TrendScale& s, const PlotFrame& f, long double day, long double value)
{
    const long double kx = static_cast<long double>(s.tCount) * s.tPixels / (s.tEnd - s.tStart);
    const long double ky = static_cast<long double>(s.yCount) * s.yPixels / (s.yEnd - s.yStart);
    const long double x = nearest((day - s.tStart) * kx) + f.left;
    const long double y = f.bottom - nearest((value - s.yStart) * ky);
    return QPoint(clamp16(finite(x) ? x : 0.0L), clamp16(finite(y) ? y : 0.0L));
}

namespace {

char16_t unitLetter(const QString& unit) { return unit.isEmpty() ? u'\0' : unit[0].unicode(); }

}  // namespace

QString unitWord(const QString& unit)
{
    switch (unitLetter(unit)) {
    case 'd': return QStringLiteral("days");
    case 'h': return QStringLiteral("hour");
    case 'm': return QStringLiteral("mon");
    case 'n': return QStringLiteral("min");
    default: return QString();
    }
}

QString unitWordRu(const QString& unit)
{
    switch (unitLetter(unit)) {
    case 'h': return QStringLiteral("часов");
    case 'm': return QStringLiteral("месяцев");
    case 'n': return QStringLiteral("минут");
    default: return QStringLiteral("дней");
    }
}

long double unitsPerDay(const QString& unit)
{
    switch (unitLetter(unit)) {
    case 'h': return 24;
    case 'm': return 0.0333L;
    case 'n': return 1440;
    default: return 1;
    }
}

long double rowTime(const ThemeState& t, int r) { return timeOfDay(t.rows[r].rowDay, unitsPerDay(t.themeUnit)); }

RulerReadout rulerReadout(const ThemeState& t, const PlotFrame& f)
{
    const TrendScale& s = t.scale;
    RulerReadout out;
    out.time = s.tStart + (t.trendRulerX - f.left) * (s.tEnd - s.tStart) / (static_cast<long double>(s.tCount) * s.tPixels);
    out.timeText = fmtF(out.time, 8, 1);
    out.contentText = QStringLiteral("  *");
    if (t.rowCount >= 1 && !(out.time > rowTime(t, t.rowCount))) {
        int r = 1;
        while (r <= t.rowCount && !(rowTime(t, r) > out.time)) ++r;
        if (r > t.rowCount) {
            // On the last row's day itself: its value.
            out.contentText = fmtF(t.trendValue[t.rowCount], 8, 3);
        } else if (r > 1) {
            const long double d0 = rowTime(t, r - 1), d1 = rowTime(t, r);
            const long double v0 = t.trendValue[r - 1], v1 = t.trendValue[r];
            // r is the first row after the ruler, so d1 > d0 whenever the rows are in date order;
            // rows out of order give no interval here.
            if (d1 > d0) out.contentText = fmtF(v0 + (v1 - v0) * (out.time - d0) / (d1 - d0), 8, 3);
        }
    }
    // The time axis counts in the theme's unit: the day under the ruler is row 1's day plus the
    // ruler's time turned back into days.
    out.dateText = approximateDate(out.time / unitsPerDay(t.themeUnit) + t.firstDay);
    return out;
}

Drawing trendDrawing(const ThemeState& t, const TrendScale& s, const PlotFrame& f, const TrendStyle& style,
                     int width, int height)
{
    Drawing d;
    d.width = width;
    d.height = height;
    // two shapes a row (its square and its stretch of line), two an axis mark, a few more
    d.shapes.reserve(2 * static_cast<std::size_t>(std::max(0, t.rowCount)) +
                     2 * static_cast<std::size_t>(std::max(0, s.tCount) + std::max(0, s.yCount)) + 8);
    const int fs = style.fontSize;
    for (int k = 0; k <= s.tCount; ++k) {
        const int x = f.left + k * s.tPixels;
        d.line(x, f.top, x, f.bottom, colour::navy);
        const long double v = s.tStart + k * s.tStep;
        // The time origin carries no label; sums of steps may miss 0 by a rounding error.
        if (std::fabs(v) > s.tStep * 1e-6L) d.text(style.printed ? x - 4 * fs : x - 30, f.bottom + 1, fmtF(v, 6, s.tDecimals), kMaroon, fs);
    }
    const int lastX = f.left + s.tCount * s.tPixels;
    if (style.printed)
        d.text(lastX - 20 * fs, f.bottom - 52, QStringLiteral("t-to, ") + unitWordRu(t.themeUnit), kMaroon, fs);
    else
        d.text(lastX - 60, f.bottom - 12, QStringLiteral("t-to,") + unitWord(t.themeUnit), kMaroon, fs);
    for (int k = 0; k <= s.yCount; ++k) {
        const int y = f.bottom - k * s.yPixels;
        d.line(f.left, y, f.right, y, colour::navy);
        if (k >= 1) {
            const QString label = fmtF(s.yStart + k * s.yStep, 5, s.yDecimals);
            d.text(style.printed ? f.left - 15 * fs : f.left - 30, style.printed ? y - fs : y - 6, label, kMaroon, fs);
        }
    }
    d.text(f.left + 10, f.bottom - s.yCount * s.yPixels + 2, QStringLiteral("C/Co,%"), kMaroon, fs);

    const int q = style.square;
    const long double perDay = unitsPerDay(t.themeUnit);
    QPoint previous = t.rowCount >= 1 ? trendPixel(s, f, rowTime(t, 1), t.trendValue[1]) : QPoint();
    for (int r = 1; r <= t.rowCount; ++r) {
        const QPoint at = trendPixel(s, f, timeOfDay(t.rows[r].rowDay, perDay), t.trendValue[r]);
        // Every row's square is green, a kept row's is painted over in maroon: the maroon one
        // alone gives the same picture.
        if (!t.rows[r].rowKept) {
            d.rect(at.x() - q, at.y() - q, at.x() + q, at.y() + q, colour::green, colour::green);
            continue;
        }
        d.rect(at.x() - q, at.y() - q, at.x() + q, at.y() + q, kMaroon, kMaroon);
        d.line(previous.x(), previous.y(), at.x(), at.y(), kMaroon);
        previous = at;
    }
    if (style.withLine && t.lineValid) {
        const QPoint a = trendPixel(s, f, t.tMin, t.slopeA * t.tMin + t.interceptB);
        const QPoint b = trendPixel(s, f, t.tMax, t.slopeA * t.tMax + t.interceptB);
        d.line(a.x(), a.y(), b.x(), b.y(), colour::green);
    }
    return d;
}

Drawing screenTrendDrawing(const ThemeState& t)
{
    if (!t.scaleValid) {
        Drawing blank;
        blank.width = kTrendWidth;
        blank.height = kTrendHeight;
        return blank;
    }
    TrendStyle style;
    style.withLine = !t.fragmentShown;
    return trendDrawing(t, t.scale, screenFrame(), style, kTrendWidth, kTrendHeight);
}

namespace {

// A plot that failed half way (a value or a relative value beyond the stored reals' range) leaves
// the table on show and no picture: neither the column plotted before nor this one's first rows
// may be drawn as this column's trend.
template <typename Plot>
void plotOrShowTheTable(ThemeState& t, Plot&& plot)
{
    try {
        plot();
    } catch (...) {
        t.view = BaseView::Table;
        t.scaleValid = false;
        t.lineValid = false;
        t.fragmentShown = false;
        t.dragging = false;
        throw;
    }
}

void drawOverviewOf(Program& p)
{
    ThemeState& t = p.theme;
    t.dragging = false;
    t.fragmentShown = false;
    if (t.rowCount < 1) {
        fewPoints(p);
        t.view = BaseView::Table;
        return;
    }
    const long double first = t.trendValue[1];
    if (first == 0) {
        // Nothing can be relative to a first value of 0: the table stays on show.
        t.scaleValid = false;
        p.ui.inform(kZeroFirstValue);
        t.view = BaseView::Table;
        return;
    }
    // One walk down the rows: each value made relative to the first, the range of times and
    // values, and the sums of the line through the kept rows (a large theme's rows do not stay in
    // the cache from one walk to the next).
    const long double perDay = unitsPerDay(t.themeUnit);
    long double tMin = 1e9L, yMin = 1e9L, tMax = -1e9L, yMax = -1e9L;
    TrendSums sums;
    for (int r = 1; r <= t.rowCount; ++r) {
        const long double v = toReal6(t.trendValue[r] / first * 100);
        t.trendValue[r] = v;
        const ThemeRow& row = t.rows[r];
        const long double d = timeOfDay(row.rowDay, perDay);
        tMin = std::min(tMin, d);
        tMax = std::max(tMax, d);
        yMin = std::min(yMin, v);
        yMax = std::max(yMax, v);
        if (row.rowKept) sums.add(d, v);
    }
    t.tMin = tMin, t.tMax = tMax, t.yMin = yMin, t.yMax = yMax;
    if (!computeTrendScale(t.tMin, t.tMax, t.yMin, t.yMax, screenFrame(), true, t.scale, perDay)) {
        fewPoints(p);
        t.view = BaseView::Table;
        return;
    }
    const TrendLine line = sums.line();
    t.slopeA = line.slopeA;
    t.interceptB = line.interceptB;
    t.correlationR = line.correlationR;
    t.lineValid = line.keptRows > 0;
    t.scaleValid = true;
    t.view = BaseView::Trend;
}

void plotColumn(Program& p, int column)
{
    ThemeState& t = p.theme;
    t.trendName = cut(t.grid.cell(0, column), 32);
    t.trendValue.assign(t.rowCount + 1, 0);
    // The cells are taken a block of rows at a time: first where each one lies, its memory asked
    // for at once, then each read through one buffer refilled row after row. A large theme's lines
    // are far from the processor, and reading a cell while finding the next ones waits for each
    // line in turn.
    constexpr int kBlock = 64;
    std::array<QStringView, kBlock> cells;
    QString cell;
    for (int first = 1; first <= t.rowCount; first += kBlock) {
        const int n = std::min(kBlock, t.rowCount - first + 1);
        for (int k = 0; k < n; ++k) {
            cells[std::size_t(k)] = t.grid.cellView(static_cast<std::size_t>(first + k), column);
            if (!cells[std::size_t(k)].isEmpty()) __builtin_prefetch(cells[std::size_t(k)].data());
        }
        for (int k = 0; k < n; ++k) {
            cell.resize(0);
            cell.append(cells[std::size_t(k)]);
            t.trendValue[std::size_t(first + k)] = toReal6(readReal(cell));
        }
    }
    t.view = BaseView::Trend;
    drawOverviewOf(p);
}

}  // namespace

void plotTrend(Program& p, int column)
{
    ThemeState& t = p.theme;
    if (t.view != BaseView::Table || column < 1 || column > t.columnCount) return;
    plotOrShowTheTable(t, [&] { plotColumn(p, column); });
}

void drawOverview(Program& p)
{
    plotOrShowTheTable(p.theme, [&] { drawOverviewOf(p); });
}


void armFragment(Program& p) { p.theme.trendFragmentArmed = true; }

void moveTrendRuler(Program& p, int x)
{
    const PlotFrame f = screenFrame();
    p.theme.trendRulerX = std::clamp(x, f.left, f.right);
}

void startDrag(Program& p, QPoint at)
{
    ThemeState& t = p.theme;
    t.dragging = true;
    t.dragStart = t.dragCurrent = at;
}

void dragTo(Program& p, QPoint at)
{
    ThemeState& t = p.theme;
    if (!t.dragging) return;
    t.dragCurrent = QPoint(at.x(), std::max(at.y(), screenFrame().top));
}

bool endDrag(Program& p, QPoint at)
{
    ThemeState& t = p.theme;
    if (!t.dragging) return false;
    dragTo(p, at);
    t.dragging = false;
    if (!t.trendFragmentArmed) return false;
    t.trendFragmentArmed = false;
    if (!t.scaleValid) return false;
    const PlotFrame f = screenFrame();
    const TrendScale& s = t.scale;
    const long double dt = (s.tEnd - s.tStart) / s.tCount / s.tPixels;
    const long double dy = (s.yEnd - s.yStart) / s.yCount / s.yPixels;
    const int x0 = std::min(t.dragStart.x(), t.dragCurrent.x()), x1 = std::max(t.dragStart.x(), t.dragCurrent.x());
    const int y0 = std::min(t.dragStart.y(), t.dragCurrent.y()), y1 = std::max(t.dragStart.y(), t.dragCurrent.y());
    t.tMin = toReal6(s.tStart + (x0 - f.left) * dt);
    t.tMax = toReal6(s.tStart + (x1 - f.left) * dt);
    t.yMin = toReal6(s.yStart + (f.bottom - y1) * dy);
    t.yMax = toReal6(s.yStart + (f.bottom - y0) * dy);
    t.fragmentShown = true;
    if (!computeTrendScale(t.tMin, t.tMax, t.yMin, t.yMax, f, true, t.scale, unitsPerDay(t.themeUnit))) {
        fewPoints(p);
        return true;
    }
    t.scaleValid = true;
    return true;
}

void backToTable(Program& p)
{
    ThemeState& t = p.theme;
    t.view = BaseView::Table;
    t.dragging = false;
    t.trendFragmentArmed = false;
}

int takePictureNumber(Program& p)
{
    // the same counter as the chromatogram's pictures, so a trend picture never overwrites one
    return advancePictureCounter(p);
}

}  // namespace ze6r
