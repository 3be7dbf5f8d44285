#include "marking/detection.h"

#include "app/program.h"
#include "common/numbers.h"
#include "common/real6.h"

#include <algorithm>
#include <cmath>

namespace ze6r {

namespace {

constexpr long double kCountsPerMv = 2097152.0L / 10000.0L;  // 2^21 / 10000

// Sample differences and heights are signed 16-bit; a jump beyond that range saturates rather
// than wrapping, so that a huge rise is never taken for a fall.
inline std::int16_t diff16(int a, int b)
{
    return static_cast<std::int16_t>(std::clamp(a - b, -32768, 32767));
}

// For an integer D, D > thr exactly when D > floor(thr), and -D < half exactly when
// -D < ceil(half): the walk then compares integers only, with the same decisions.
int floorBound(long double x)
{
    return static_cast<int>(std::clamp<long double>(std::floor(x), -70000.0L, 70000.0L));
}
int ceilBound(long double x)
{
    return static_cast<int>(std::clamp<long double>(std::ceil(x), -70000.0L, 70000.0L));
}

// The signal value at index i, with i kept within the signal: marks stored in a file may point
// past the end of a signal reduced with another decimation.
std::int16_t sampleAt(const Chromatogram& c, long i)
{
    if (c.sampleCount == 0) return 0;
    return c.samples[static_cast<std::size_t>(std::clamp<long>(i, 1, c.sampleCount))];
}

long clampIndex(const Chromatogram& c, long i)
{
    return std::clamp<long>(i, 1, std::max<long>(1, c.sampleCount));
}

}  // namespace

DetectionThresholds detectionThresholds(Program& p)
{
    DetectionThresholds t;
    long double g = 1;
    for (int k = 0; k < p.chrom.rangeExponent && g <= 32767; ++k) g *= 10;
    t.gain = clamp16(nearest(g));
    const long double thr = p.method.minPeakMv * 2097152.0L / (1000000.0L * t.gain);
    // An Up min so large that its threshold lies beyond the Real6 range opens no peak; the
    // threshold is then kept as it is rather than ending the marking with an overflow.
    try {
        t.thr = toReal6(thr);
        t.half = toReal6(t.thr / 2);
    } catch (const Real6Overflow&) {
        t.thr = thr;
        t.half = thr / 2;
    }
    if (p.method.filterTimeMs == 0) p.method.filterTimeMs = clamp16(nearest(1000.0L / p.chrom.adcFrequency));
    t.minWidth = p.method.filterTimeMs == 0 ? 0 : nearestInt(2000.0L / p.method.filterTimeMs);
    return t;
}

int lowestAcceptedHeight(const DetectionThresholds& t, long double minPeakMv)
{
    // The height in millivolts, held as Real6, grows with the height in counts, so the heights
    // that pass are those from one integer up: found once, and each candidate then compares
    // integers only.
    auto passes = [&](int h) { return toReal6(static_cast<long double>(h) * t.gain / kCountsPerMv) >= minPeakMv; };
    int lo = -32768, hi = 32768;  // passes(hi) is taken as true: 32768 stands for no height at all
    if (passes(lo)) return lo;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (passes(mid) ? hi : lo) = mid;
    }
    return hi;
}

void detectPeaks(Program& p)
{
    const DetectionThresholds t = detectionThresholds(p);
    const Chromatogram& c = p.chrom;
    PeakTable& pt = p.peaks;
    const int last = c.sampleCount - 2;
    const std::int16_t* x = c.samples.data();
    const int rise = floorBound(t.thr);
    const int settle = ceilBound(t.half);
    const int minHeight = lowestAcceptedHeight(t, p.method.minPeakMv);
    const std::int64_t minWidth = t.minWidth;
    auto d = [x](int k) { return static_cast<int>(diff16(x[k + 1], x[k])); };

    // The walk idles until a rise, follows the rise to the first fall, and the fall until it
    // settles; each phase is a loop of its own over the samples.
    int peak = 1;
    int accepted = 0;
    int k = 2;
    while (k <= last) {
        while (k <= last && d(k) <= rise) ++k;
        if (k > last) break;
        const int start = k - 1;
        // Ten samples back lies before the signal for a peak opening this early: its start
        // level is then the first sample.
        const std::int16_t startLevel = x[std::max(1, k - 10)];
        std::int16_t apexLevel = startLevel;
        int apex = start;
        bool open = true;
        for (;; ++k) {
            if (k > last) {
                open = false;
                break;
            }
            if (x[k] > apexLevel) {
                apexLevel = x[k];
                apex = k;
            }
            if (d(k) < 0) break;
        }
        if (open) {
            while (k <= last && -d(k) >= settle) ++k;
            open = k <= last;
        }
        // The candidate's slot holds what the walk found, accepted or not, as the table shows.
        pt.peakStart[peak] = static_cast<std::uint16_t>(start);
        pt.peakStartLevel[peak] = startLevel;
        pt.peakApexLevel[peak] = apexLevel;
        pt.peakApex[peak] = static_cast<std::uint16_t>(apex);
        if (!open) break;  // a peak still open when the walk ends is dropped
        const std::int16_t endLevel = x[k - 1];
        pt.peakEnd[peak] = static_cast<std::uint16_t>(k - 1);
        pt.peakEndLevel[peak] = endLevel;
        const int h = diff16(apexLevel, std::min(startLevel, endLevel));
        if (h >= minHeight && (k - 1) - start >= minWidth) {
            ++accepted;
            if (accepted == kMaxPeaks) break;
            ++peak;
        }
        ++k;
    }
    pt.peakCount = static_cast<std::uint8_t>(accepted);
    deriveGroupKinds(p);
}

void tellWhereMarkingStopped(Program& p)
{
    const Chromatogram& c = p.chrom;
    const PeakTable& pt = p.peaks;
    // The walk ends two samples before the signal's end; a 255th peak closed before that stopped
    // it with signal left unexamined.
    if (pt.peakCount != kMaxPeaks || pt.peakEnd[kMaxPeaks] + 1 >= c.sampleCount - 2) return;
    const long double secondsPerSample = static_cast<long double>(c.decimation) / c.adcFrequency;
    auto minutes = [&](long double samples) { return fmtF(samples * secondsPerSample / 60.0L, 0, 2).trimmed(); };
    p.ui.inform(QStringLiteral("Отмечено 255 пиков, больше список не вмещает: разметка остановлена на ") +
                minutes(pt.peakEnd[kMaxPeaks]) + QStringLiteral(" мин из ") + minutes(c.sampleCount) +
                QStringLiteral(" мин, дальше пики не отмечены. При большем Up min отмечается меньше пиков."));
}

void deriveGroupKinds(Program& p)
{
    PeakTable& pt = p.peaks;
    const int n = pt.peakCount;
    auto& kind = pt.peakKind;

    for (int i = 1; i <= n; ++i) kind[i] = 'M';
    for (int i = 2; i <= n; ++i)
        if (static_cast<int>(pt.peakStart[i]) - static_cast<int>(pt.peakEnd[i - 1]) < 2) kind[i] = 'G';
    for (int i = 2; i <= n; ++i) {
        if (kind[i] == 'G' && (kind[i - 1] == 'M' || kind[i - 1] == 'E')) kind[i - 1] = 'B';
        if (kind[i - 1] == 'G' && kind[i] == 'M') kind[i - 1] = 'E';
        if (kind[i] == 'G' && i == n) kind[i] = 'E';
    }

    // A peak of a group that starts below the group's straight baseline is separated from the
    // peak before it: the valley reaches the baseline, so the two are not unresolved.
    int b = 0;
    for (int i = 1; i <= n; ++i) {
        if (b == 0) {
            if (kind[i] == 'B') b = i;
            continue;
        }
        if (kind[i] != 'E') continue;
        const int e = i;
        const int span = static_cast<int>(pt.peakEnd[e]) - static_cast<int>(pt.peakStart[b]);
        const long double slope =
            span == 0 ? 0.0L
                      : toReal6(static_cast<long double>(pt.peakEndLevel[e] - pt.peakStartLevel[b]) / span);
        for (int j = b + 1; j <= e; ++j) {
            const long double base = nearest(
                slope * (static_cast<int>(pt.peakStart[j]) - static_cast<int>(pt.peakStart[b])) + pt.peakStartLevel[b]);
            if (pt.peakStartLevel[j] >= base) continue;
            if (kind[j] == 'G') {
                kind[j] = 'B';
                kind[j - 1] = kind[j - 1] == 'G' ? 'E' : 'M';
            }
            if (kind[j] == 'E') {
                kind[j] = 'M';
                kind[j - 1] = kind[j - 1] == 'G' ? 'E' : 'M';
            }
        }
        b = 0;
    }
    p.state.editCommand = 0;
}

void recomputePeakLevels(Program& p)
{
    const Chromatogram& c = p.chrom;
    PeakTable& pt = p.peaks;
    const bool resetNames = p.state.viewState < 4 && p.state.editCommand == 0;
    for (int k = 1; k <= pt.peakCount; ++k) {
        if (resetNames) pt.peakName[k] = QStringLiteral("?");
        const long s = clampIndex(c, pt.peakStart[k]);
        const long e = clampIndex(c, pt.peakEnd[k]);
        const std::int16_t xs = sampleAt(c, s);
        const std::int16_t xe = sampleAt(c, e);
        pt.peakStartLevel[k] = xs;
        pt.peakEndLevel[k] = xe;
        const long mid = nearestInt((static_cast<long double>(pt.peakStart[k]) + pt.peakEnd[k]) / 2);
        const std::int16_t ref = xe > xs ? xs : xe;
        const bool up = sampleAt(c, mid) > ref;
        long apex = s;
        std::int16_t level = xs;
        if (c.sampleCount > 0) {
            const std::int16_t* x = c.samples.data();
            for (long j = s; j <= e; ++j) {
                if (up ? x[j] > level : x[j] < level) {
                    level = x[j];
                    apex = j;
                }
            }
        }
        pt.peakApex[k] = static_cast<std::uint16_t>(apex);
        pt.peakApexLevel[k] = level;
    }
    p.state.editCommand = 0;
}

}  // namespace ze6r
