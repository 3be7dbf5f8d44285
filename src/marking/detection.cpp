#include "marking/detection.h"

#include "app/program.h"
#include "common/numbers.h"
#include "common/real6.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// nearest(v), without a call into the maths library: below 2^(digits-2) in magnitude, adding
// 1.5 * 2^(digits-1) leaves no fraction bit in the mantissa, so the sum is rounded to an integer
// as nearest() rounds (halves to even), and taking the constant away again is exact.
constexpr long double powerOfTwo(int n) { return n == 0 ? 1.0L : 2.0L * powerOfTwo(n - 1); }
inline long double nearestOf(long double v)
{
    constexpr int digits = std::numeric_limits<long double>::digits;
    constexpr long double bound = powerOfTwo(digits - 2);
    constexpr long double shift = 1.5L * powerOfTwo(digits - 1);
    if (!(v < bound && v > -bound)) return nearest(v);
    return (v + shift) - shift;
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

namespace {

// One bit per sample index k of the walk: whether the difference D = x[k+1] - x[k] (signed 16-bit,
// saturating) lies above a bound. The walk asks three such questions of every sample (does it
// open a peak, does the rise turn, does the fall settle); answered for all samples at once, the
// walk jumps from one answer to the next instead of branching on every noisy sample.
constexpr int kFlagWords = kMaxSamples / 64 + 1;

struct WalkFlags {
    // Filled by computeFlags up to the word holding last + 1; no search reads past it. Word w
    // holds k = 64 w .. 64 w + 63, bit k - 64 w.
    std::array<std::uint64_t, kFlagWords> opens;    // D > rise
    std::array<std::uint64_t, kFlagWords> falls;    // D < 0
    std::array<std::uint64_t, kFlagWords> settles;  // -D < settle, that is D > -settle
    // D == 0, one word later: flats[0] is 0, so that the word before any k can be read.
    std::array<std::uint64_t, kFlagWords + 1> flats;

    // The flats of k = pos - 64 .. pos - 1, the one of pos - 1 in the top bit.
    std::uint64_t flatsBelow(int pos) const
    {
        const auto w = static_cast<std::size_t>(pos >> 6);
        const int b = pos & 63;
        return ((flats[w + 1] << (63 - b)) << 1) | (flats[w] >> b);
    }
};

// Fills the flags for k = 0 .. last and sets the three searched ones at last + 1, where every
// search stops.
void computeFlags(const std::int16_t* x, int last, int rise, int settle, WalkFlags& f)
{
    const int words = (last + 1) / 64 + 1;  // k = 0 .. last + 1
    const int settleBound = -settle;
    f.flats[0] = 0;
#if defined(__SSE2__)
    // A bound outside the 16-bit range is always or never passed.
    const bool riseAll = rise < -32768, riseNone = rise >= 32767;
    const bool settleAll = settleBound < -32768, settleNone = settleBound >= 32767;
    const __m128i riseV = _mm_set1_epi16(static_cast<short>(std::clamp(rise, -32768, 32767)));
    const __m128i settleV = _mm_set1_epi16(static_cast<short>(std::clamp(settleBound, -32768, 32767)));
    const __m128i zero = _mm_setzero_si128();
    const auto bits = [](__m128i m0, __m128i m1) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(m0, m1))));
    };
    // x[k + 1] is read up to k = 64 * words - 1 + 1 <= kMaxSamples: within the samples.
    for (int w = 0; w < words; ++w) {
        std::uint64_t o = 0, fa = 0, se = 0, fl = 0;
        for (int part = 0; part < 4; ++part) {
            const int k = 64 * w + 16 * part;
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + k));
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + k + 1));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + k + 8));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + k + 9));
            const __m128i d0 = _mm_subs_epi16(b0, a0);
            const __m128i d1 = _mm_subs_epi16(b1, a1);
            const int shift = 16 * part;
            o |= bits(_mm_cmpgt_epi16(d0, riseV), _mm_cmpgt_epi16(d1, riseV)) << shift;
            fa |= bits(_mm_cmplt_epi16(d0, zero), _mm_cmplt_epi16(d1, zero)) << shift;
            se |= bits(_mm_cmpgt_epi16(d0, settleV), _mm_cmpgt_epi16(d1, settleV)) << shift;
            fl |= bits(_mm_cmpeq_epi16(d0, zero), _mm_cmpeq_epi16(d1, zero)) << shift;
        }
        f.opens[static_cast<std::size_t>(w)] = riseAll ? ~std::uint64_t{0} : riseNone ? 0 : o;
        f.falls[static_cast<std::size_t>(w)] = fa;
        f.settles[static_cast<std::size_t>(w)] = settleAll ? ~std::uint64_t{0} : settleNone ? 0 : se;
        f.flats[static_cast<std::size_t>(w) + 1] = fl;
    }
#else
    for (int w = 0; w < words; ++w) {
        std::uint64_t o = 0, fa = 0, se = 0, fl = 0;
        for (int b = 0; b < 64; ++b) {
            const int k = 64 * w + b;
            const int d = diff16(x[k + 1], x[k]);
            o |= std::uint64_t{d > rise} << b;
            fa |= std::uint64_t{d < 0} << b;
            se |= std::uint64_t{d > settleBound} << b;
            fl |= std::uint64_t{d == 0} << b;
        }
        f.opens[static_cast<std::size_t>(w)] = o;
        f.falls[static_cast<std::size_t>(w)] = fa;
        f.settles[static_cast<std::size_t>(w)] = se;
        f.flats[static_cast<std::size_t>(w) + 1] = fl;
    }
#endif
    // Beyond the walk's last sample nothing is asked: the flags there are cleared, and the
    // stop at last + 1 ends every search.
    const int stop = last + 1;
    const auto sw = static_cast<std::size_t>(stop >> 6);
    const std::uint64_t keep = (std::uint64_t{2} << (stop & 63)) - 1;  // bits 0 .. stop & 63
    const std::uint64_t stopBit = std::uint64_t{1} << (stop & 63);
    f.opens[sw] = (f.opens[sw] & keep) | stopBit;
    f.falls[sw] = (f.falls[sw] & keep) | stopBit;
    f.settles[sw] = (f.settles[sw] & keep) | stopBit;
}

// The walk's searches: the first k >= from whose flag is set. The words of the samples the
// walk is at are kept at hand, so that a search ending in them (nearly every one on a noisy
// signal) costs a shift and a bit count and no memory access.
class FlagWalk {
public:
    explicit FlagWalk(const WalkFlags& f) : f_(f) { load(0); }

    int nextOpen(int from) { return next(from, &Words::opens, f_.opens); }
    int nextFall(int from) { return next(from, &Words::falls, f_.falls); }
    int nextSettle(int from) { return next(from, &Words::settles, f_.settles); }

private:
    struct Words {
        std::uint64_t opens, falls, settles;
    };

    void load(std::size_t w)
    {
        at_ = w;
        words_ = Words{f_.opens[w], f_.falls[w], f_.settles[w]};
    }

    int next(int from, std::uint64_t Words::*word, const std::array<std::uint64_t, kFlagWords>& all)
    {
        const auto w = static_cast<std::size_t>(from >> 6);
        if (w != at_) load(w);
        std::uint64_t bits = words_.*word & (~std::uint64_t{0} << (from & 63));
        if (bits != 0) return static_cast<int>(64 * at_) + std::countr_zero(bits);
        // The flag at last + 1 ends the search there.
        std::size_t v = at_;
        do bits = all[++v];
        while (bits == 0);
        return static_cast<int>(64 * v) + std::countr_zero(bits);
    }

    const WalkFlags& f_;
    std::size_t at_ = 0;
    Words words_{};
};

}  // namespace

void detectPeaks(Program& p)
{
    const DetectionThresholds t = detectionThresholds(p);
    const Chromatogram& c = p.chrom;
    PeakTable& pt = p.peaks;
    const int last = c.sampleCount - 2;
    const std::int16_t* x = c.samples.data();
    const int minHeight = lowestAcceptedHeight(t, p.method.minPeakMv);
    const std::int64_t minWidth = t.minWidth;

    int peak = 1;
    int accepted = 0;
    if (last >= 2) {
        WalkFlags flags;
        computeFlags(x, last, floorBound(t.thr), ceilBound(t.half), flags);
        FlagWalk walk(flags);
        int k = 2;
        for (;;) {
            // Idle until a difference above thr opens a peak.
            const int open = walk.nextOpen(k);
            if (open > last) break;
            const int start = open - 1;
            // Ten samples back lies before the signal for a peak opening this early: its start
            // level is then the first sample.
            const std::int16_t startLevel = x[std::max(1, open - 10)];
            // Rising up to the first fall. No difference before it is negative, so the signal
            // does not descend from the opening sample to there: its largest value is the last
            // one, first reached where the run of equal samples ending there begins.
            const int turn = walk.nextFall(open);
            const int top = std::min(turn, last);
            const std::int16_t topLevel = x[top];
            int plateau = top - std::countl_one(flags.flatsBelow(top));
            if (plateau == top - 64)
                while (plateau > open && x[plateau - 1] == topLevel) --plateau;
            plateau = std::max(plateau, open);
            // Whether the top lies above the start level is a coin toss on a noisy baseline:
            // chosen without a branch, so that a wrong guess does not stall the walk.
            const bool higher = topLevel > startLevel;
            const std::int16_t apexLevel = higher ? topLevel : startLevel;
            const int apex = higher ? plateau : start;
            // Falling from the turn until the fall settles.
            const int settled = turn > last ? turn : walk.nextSettle(turn);
            // The candidate's slot holds what the walk found, accepted or not, as the table shows.
            pt.peakStart[peak] = static_cast<std::uint16_t>(start);
            pt.peakStartLevel[peak] = startLevel;
            pt.peakApexLevel[peak] = apexLevel;
            pt.peakApex[peak] = static_cast<std::uint16_t>(apex);
            if (settled > last) break;  // a peak still open when the walk ends is dropped
            const int end = settled - 1;
            const std::int16_t endLevel = x[end];
            pt.peakEnd[peak] = static_cast<std::uint16_t>(end);
            pt.peakEndLevel[peak] = endLevel;
            const int h = diff16(apexLevel, std::min(startLevel, endLevel));
            if (h >= minHeight && end - start >= minWidth) {
                ++accepted;
                if (accepted == kMaxPeaks) break;
                ++peak;
            }
            k = settled + 1;
        }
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
            const long double base = nearestOf(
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

namespace {

// The first index of the largest (Up) or the smallest value among x[s..e], s <= e.
template <bool Up>
long firstExtreme(const std::int16_t* x, long s, long e)
{
    std::int16_t best = x[s];
    long j = s;
#if defined(__SSE2__)
    if (e - s + 1 >= 8) {
        const auto load = [x](long i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)); };
        const auto pick = [](__m128i a, __m128i b) { return Up ? _mm_max_epi16(a, b) : _mm_min_epi16(a, b); };
        // The extreme value, eight samples at a time; the last eight overlap the ones before.
        __m128i acc = load(s);
        for (long i = s + 8; i + 8 <= e + 1; i += 8) acc = pick(acc, load(i));
        acc = pick(acc, load(e - 7));
        acc = pick(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
        acc = pick(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
        acc = pick(acc, _mm_shufflelo_epi16(acc, _MM_SHUFFLE(2, 3, 0, 1)));
        best = static_cast<std::int16_t>(_mm_cvtsi128_si32(acc) & 0xFFFF);
        // Its first place, eight samples at a time within x[s..e].
        const __m128i want = _mm_set1_epi16(best);
        for (j = s; j + 8 <= e + 1; j += 8) {
            const int hit = _mm_movemask_epi8(_mm_cmpeq_epi16(load(j), want));
            if (hit != 0) return j + std::countr_zero(static_cast<unsigned>(hit)) / 2;
        }
        while (x[j] != best) ++j;
        return j;
    }
#endif
    for (long i = s + 1; i <= e; ++i) {
        if (Up ? x[i] > best : x[i] < best) {
            best = x[i];
            j = i;
        }
    }
    return j;
}

}  // namespace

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
        // nearest((start + end) / 2): a sum that is odd lies halfway, and goes to the even one
        const long sum = static_cast<long>(pt.peakStart[k]) + pt.peakEnd[k];
        const long mid = sum / 2 + (sum & 1 & (sum / 2));
        const std::int16_t ref = xe > xs ? xs : xe;
        const bool up = sampleAt(c, mid) > ref;
        long apex = s;
        if (c.sampleCount > 0 && s < e)
            apex = up ? firstExtreme<true>(c.samples.data(), s, e) : firstExtreme<false>(c.samples.data(), s, e);
        pt.peakApex[k] = static_cast<std::uint16_t>(apex);
        pt.peakApexLevel[k] = c.sampleCount > 0 ? c.samples[static_cast<std::size_t>(apex)] : xs;
    }
    p.state.editCommand = 0;
}

}  // namespace ze6r
