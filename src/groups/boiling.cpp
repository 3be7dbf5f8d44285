/*
 * Turns the peak table into two boiling curves and draws them. A walk through the library gives
 * each peak a temperature and a volume amount; the peaks are then sorted by temperature, and their
 * shares are summed in that order, by weight and by volume, to find where each fixed fraction is
 * reached. The rounded results also become grid texts. The screen plot draws from the numbers, the
 * printed page from the grid texts alone. The weight and volume totals come from the caller and
 * must belong to the same peak table.
 */
#include "groups/boiling.h"

#include "app/program.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "groups/library_walk.h"
#include "identification/library.h"

#include <algorithm>

namespace ze6r {

BoilingPeaks walkBoilingPeaks(const QStringList& library, bool russianNames, const PeakTable& peaks)
{
    return walkBoilingPeaks(LibraryFields(library, russianNames), peaks);
}

BoilingPeaks walkBoilingPeaks(const LibraryFields& library, const PeakTable& peaks)
{
    const int n = peaks.peakCount;
    BoilingPeaks b;
    // One element more than there are peaks, because peaks count from 1; element 0 stays unused.
    // Peaks the walk never reaches keep these starting values.
    b.temperature.assign(n + 1, 0);
    b.volumeAmount.assign(n + 1, 0);
    b.inPass.assign(n + 1, false);
    long double carried = 0;
    bool haveTemp = false;
    long double lastDensity = 1;
    bool haveDensity = false;
    std::vector<int> waitingTemp, waitingDensity;  // peaks before the first value to carry
    qsizetype pos = 0;
    for (int k = 1; k <= n; ++k) {
        if (peaks.peakName[k] != QLatin1String("?")) {
            const qsizetype found = library.findName(peaks.peakName[k], pos);
            if (found < 0) break;  // the walk stops; this peak and the later ones stay out
            // The search only moves down the library, so a second peak of the same name needs
            // another matching line further on, or the walk ends there.
            pos = found + 1;
            const LibraryFields::Fields& f = library.fields(found);
            const long double t = f.boilingPoint;
            if (t != 0) {
                carried = t;
                // Temperature and density are waited for separately: a first named substance
                // without a boiling point ends the wait for density, but joins the peaks still
                // waiting for a temperature.
                if (!haveTemp)
                    for (int w : waitingTemp) b.temperature[w] = t;
                haveTemp = true;
            }
            long double d = f.density;
            if (!(d > 0)) d = 1;  // no density: counted as an unnamed peak, not divided by 0
            lastDensity = d;
            if (!haveDensity)
                for (int w : waitingDensity) b.volumeAmount[w] = peaks.peakWeightedArea[w] / d;
            haveDensity = true;
        }
        // Set only after the break above was passed, so a peak whose name was not found stays out.
        b.inPass[k] = true;
        if (haveTemp)
            b.temperature[k] = carried;
        else
            waitingTemp.push_back(k);
        if (haveDensity)
            b.volumeAmount[k] = peaks.peakWeightedArea[k] / lastDensity;
        else
            waitingDensity.push_back(k);
    }
    // Without any identified substance the waiting peaks keep temperature 0 and density 1.
    if (!haveDensity)
        for (int w : waitingDensity) b.volumeAmount[w] = peaks.peakWeightedArea[w];
    return b;
}

namespace {

// The peaks are taken lowest temperature first, the later peak first among equal ones, and a
// peak above 999 degrees never: the order of a repeated search for the lowest untaken peak,
// found here once by sorting. Both passes of the curves take the peaks in this one order.
std::vector<int> passOrder(const std::vector<long double>& temperature, const std::vector<bool>& inPass)
{
    struct Taken {
        long double temperature;
        int peak;
    };
    // The vector has an unused element 0. An empty vector gives -1 here, which the max below keeps
    // from becoming a huge unsigned size.
    const int n = int(temperature.size()) - 1;
    std::vector<Taken> taken;
    taken.reserve(std::size_t(std::max(n, 0)));
    for (int i = 1; i <= n; ++i)
        if (inPass[i] && temperature[i] <= 999) taken.push_back({temperature[i], i});
    // Every key differs (the peak numbers do): any sort gives the one order.
    std::sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) {
        return a.temperature != b.temperature ? a.temperature < b.temperature : a.peak > b.peak;
    });
    std::vector<int> order;
    order.reserve(taken.size());
    for (const Taken& t : taken) order.push_back(t.peak);
    return order;
}

// Walks the peaks with a running sum of their shares and writes a row when the sum reaches the
// next fraction f. A peak writes at most one row in the loop: with shares 60 and 40, the first
// peak gives the 0.5 row, the second the 5 row, and the tail fills 10 to 99.5 with the second
// peak's temperature. A non-empty order therefore gives 21 rows, an empty one none.
int passInOrder(const std::vector<int>& order, const std::vector<long double>& temperature,
                const std::vector<long double>& share, std::array<long double, 32>& fraction,
                std::array<long double, 32>& temp)
{
    long double sum = 0;
    long double f = 0.5L;
    int row = 0;
    auto put = [&](int peak) {
        fraction[row] = f;
        temp[row] = temperature[peak];
        ++row;
        // The steps run 0.5, 5, 10 and so on to 95, then 99.5; the next value, 104.5, is above 100
        // and ends the pass. The comparisons with 0.5 and 95 are exact because these values and
        // the steps between them have exact binary forms.
        f += (f == 0.5L || f == 95) ? 4.5L : 5;
    };
    for (int peak : order) {
        sum += share[peak];
        if (sum >= f) {
            put(peak);
            if (f > 100) return row;
        }
    }
    // No peak left: the rest of the fractions boil off at the last peak's temperature.
    if (order.empty()) return row;
    while (f <= 100 && row < kBoilingRows) put(order.back());
    return row;
}

}  // namespace

int cumulativePass(const std::vector<long double>& temperature, const std::vector<long double>& share,
                   const std::vector<bool>& inPass, std::array<long double, 32>& fraction,
                   std::array<long double, 32>& temp)
{
    return passInOrder(passOrder(temperature, inPass), temperature, share, fraction, temp);
}

BoilingCurves boilingCurves(const QString& programDir, bool russianNames, const PeakTable& peaks,
                            long double weightTotal, long double volumeTotal)
{
    const BoilingPeaks b = walkBoilingPeaks(*groupLibrary(programDir, russianNames), peaks);
    const int n = peaks.peakCount;
    std::vector<long double> weightShare(n + 1, 0), volumeShare(n + 1, 0);
    for (int k = 1; k <= n; ++k) {
        // With a zero total the shares stay 0, the sum never reaches 0.5, and all rows take the
        // temperature of the last peak in the order.
        if (weightTotal != 0) weightShare[k] = peaks.peakWeightedArea[k] / weightTotal * 100;
        if (volumeTotal != 0) volumeShare[k] = b.volumeAmount[k] / volumeTotal * 100;
    }
    BoilingCurves c;
    std::array<long double, 32> volumeFraction{};
    // The order depends on temperature alone, not on the shares, so one sort serves both passes.
    const std::vector<int> order = passOrder(b.temperature, b.inPass);
    // The row count of the weight pass holds for the volume pass too: both use the same order,
    // which gives either 21 rows or none.
    c.rows = passInOrder(order, b.temperature, weightShare, c.fraction, c.weightTemp);
    passInOrder(order, b.temperature, volumeShare, volumeFraction, c.volumeTemp);
    // Rounding waits until both passes are done, so the sums and comparisons run at full
    // precision; the grid below shows the rounded values.
    for (int r = 0; r < 32; ++r) {
        c.fraction[r] = toReal6(c.fraction[r]);
        c.weightTemp[r] = toReal6(c.weightTemp[r]);
        c.volumeTemp[r] = toReal6(c.volumeTemp[r]);
    }
    c.grid[0] = {QStringLiteral("Уб. %"), QStringLiteral("по весу"), QStringLiteral("по объему")};
    for (int r = 1; r <= c.rows; ++r) {
        // Grid row 0 holds the headings, so curve row r - 1 goes to grid row r.
        c.grid[r][0] = fmtF(c.fraction[r - 1], 5, 1);
        c.grid[r][1] = fmtF(c.weightTemp[r - 1], 6, 2);
        c.grid[r][2] = fmtF(c.volumeTemp[r - 1], 6, 2);
    }
    return c;
}

BoilingCurves computeBoilingCurves(const Program& p)
{
    return boilingCurves(p.programDir, p.settings.russianNames, p.peaks, p.groups.weightTotal,
                         p.groups.volumeTotal);
}

QStringList boilingTextLines(const BoilingCurves& c)
{
    QStringList lines;
    for (int r = 0; r < c.rows; ++r)
        lines << fmtF(c.fraction[r], 5, 1) + QLatin1Char(' ') + fmtF(c.weightTemp[r], 6, 2) + QLatin1Char(' ') +
                     fmtF(c.volumeTemp[r], 6, 2);
    return lines;
}

BoilingScale boilingScale(long double lowestRow0, long double highestLast, int width)
{
    BoilingScale s;
    // The ends go out to tens: 36.1 and 174.2 give 30 and 180. A highest value of exactly 180
    // gives 190, as the 1 is added before truncation.
    s.tmin = int(10 * truncInt(0.1L * lowestRow0));
    s.tmax = int(10 * truncInt(0.1L * highestLast + 1));
    // Equal ends would make the scale infinite; one 10-degree step keeps the plot drawable.
    if (s.tmax <= s.tmin) s.tmax = s.tmin + 10;
    // The 35 pixels are the margin of 30 on the left, added where points are placed, and 5 on the
    // right, so tmax falls on width - 5.
    s.kx = static_cast<long double>(width - 35) / (s.tmax - s.tmin);
    return s;
}

namespace {

void curves(Drawing& d, const BoilingScale& s, long double ky, int H, int first, int last,
            const std::array<long double, 32>& f, const std::array<long double, 32>& tw,
            const std::array<long double, 32>& tv)
{
    std::vector<QPoint> w, v;
    for (int r = first; r <= last; ++r) {
        const int y = H - 20 - int(nearestInt(f[r] * ky));
        w.emplace_back(int(nearestInt((tw[r] - s.tmin) * s.kx)) + 30, y);
        v.emplace_back(int(nearestInt((tv[r] - s.tmin) * s.kx)) + 30, y);
    }
    // A curve without rows arrives as first 0 and last -1, and nothing is drawn.
    if (w.empty()) return;
    d.polyline(std::move(w), colour::blue);
    d.polyline(std::move(v), colour::lime);
}

void verticalLines(Drawing& d, const BoilingScale& s, int W, int H, int labelY, int font)
{
    // One line every 40 degrees from tmin: a range of 150 gives 3.75, cut to 3, so lines stand at
    // 0, 40, 80 and 120 above tmin.
    const int count = int(truncInt((s.tmax - s.tmin) * 0.025L));
    for (int k = 0; k <= count; ++k) {
        const int x = int(nearestInt(s.kx * 40 * k)) + 30;
        d.line(x, H - 16, x, 5, colour::navy);
        // A line near the right edge gets no number, which leaves room for the degree sign.
        if (x < W - 20) d.text(x - 20, labelY, fmtF(s.tmin + 40 * k, 5, 0), colour::navy, font);
    }
    d.text(W - 14, labelY, QStringLiteral("°C"), colour::navy, font);
}

}  // namespace

Drawing boilingPlot(const BoilingCurves& c, int W, int H)
{
    Drawing d;
    d.width = W;
    d.height = H;
    d.rect(0, 0, W, H, colour::silver, colour::silver);
    d.line(W - 5, 5, W - 5, H - 19, colour::navy);
    const int last = c.rows - 1;
    // Rows come in rising temperature, so row 0 and the last row hold the extremes of each curve.
    // Without rows the scale runs from 0 to 10 and the axes are still drawn.
    const BoilingScale s = c.rows > 0
        ? boilingScale(std::min(c.weightTemp[0], c.volumeTemp[0]),
                       std::max(c.weightTemp[last], c.volumeTemp[last]), W)
        : boilingScale(0, 0, W);
    verticalLines(d, s, W, H, H - 14, 8);
    // Pixels per percent: 0 % lies at H - 20 and 100 % at y = 5, the top of the frame.
    const long double ky = (H - 25) * 0.01L;
    for (int k = 0; k <= 5; ++k) {
        const int y = H - 20 - int(nearestInt(ky * 20 * k));
        d.line(26, y, W - 5, y, colour::navy);
        d.text(-4, y - 6, fmtF(20 * k, 4, 0), colour::navy);
    }
    d.text(22, 0, QStringLiteral("%"), colour::navy);
    curves(d, s, ky, H, 0, last, c.fraction, c.weightTemp, c.volumeTemp);
    d.line(W - 100, H - 60, W - 60, H - 60, colour::blue);
    d.text(W - 50, H - 68, QStringLiteral("вес"), colour::navy);
    d.line(W - 100, H - 40, W - 60, H - 40, colour::lime);
    d.text(W - 50, H - 48, QStringLiteral("объем"), colour::navy);
    return d;
}

Drawing boilingPage(const std::array<std::array<QString, 3>, 22>& grid, const QString& heading,
                    int dpiX, int dpiY)
{
    auto cmX = [dpiX](long double cm) { return int(nearestInt(dpiX * cm / 2.54L)); };
    const int W = int(nearestInt(dpiX * 80.0L / 17));
    const int H = int(nearestInt(dpiY * 80.0L / 17));
    // Indexed like the grid from 1, so element 0 is unused and the curves below are drawn from row
    // 1, not 0.
    std::array<long double, 32> f{}, tw{}, tv{};
    for (int r = 1; r <= kBoilingRows; ++r) {
        f[r] = readReal(grid[r][0]);
        tw[r] = readReal(grid[r][1]);
        tv[r] = readReal(grid[r][2]);
    }
    Drawing d;
    d.width = W;
    d.height = H;
    const BoilingScale s = boilingScale(std::min(tw[1], tv[1]), std::max(tw[kBoilingRows], tv[kBoilingRows]), W);
    verticalLines(d, s, W, H, H, 8);
    const long double ky = (H - 25) * 0.01L;
    for (int k = 0; k <= 5; ++k) {
        const int y = H - 20 - int(nearestInt(ky * 20 * k));
        d.line(26, y, W - 5, y, colour::navy);
        // The 0 and 100 lines carry no number; the percent sign stands at the top instead.
        if (k >= 1 && k <= 4) d.text(0, y - 16, fmtF(20 * k, 3, 0), colour::navy, 8);
    }
    d.text(0, 0, QStringLiteral("%"), colour::navy, 8);
    d.text(cmX(14), 0, QStringLiteral("Уб,%"), colour::red, 10);
    d.text(cmX(16), 0, QStringLiteral("по весу"), colour::red, 10);
    d.text(cmX(18), 0, QStringLiteral("по объему"), colour::red, 10);
    for (int r = 1; r <= kBoilingRows; ++r) {
        // The row pitch is 60 device units at any resolution, while the columns are placed in
        // centimetres; the last row stands at 1260.
        d.text(cmX(14), 60 * r, grid[r][0], colour::blue, 10);
        d.text(cmX(16), 60 * r, grid[r][1], colour::blue, 10);
        d.text(cmX(18), 60 * r, grid[r][2], colour::blue, 10);
    }
    curves(d, s, ky, H, 1, kBoilingRows, f, tw, tv);
    d.text(0, int(nearestInt(dpiY * 13 / 2.54L)),
           QStringLiteral("Графики выкипания бензина по хроматограмме ") + heading, colour::black, 10);
    // The legend strokes run from one inch to two thirds of an inch before the right edge: 200
    // dots at 600 dpi.
    const int x2 = int(nearestInt(W - 2.0L * dpiX / 3));
    d.line(W - dpiX, H - 160, x2, H - 160, colour::blue);
    d.text(x2 + 10, H - 178, QStringLiteral("вес"), colour::navy, 8);
    d.line(W - dpiX, H - 80, x2, H - 80, colour::lime);
    d.text(x2 + 10, H - 98, QStringLiteral("объем"), colour::navy, 8);
    return d;
}

}  // namespace ze6r
