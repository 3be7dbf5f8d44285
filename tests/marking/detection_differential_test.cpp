// The detector against a plain sample-by-sample walk that keeps none of its shortcuts: the
// Real6 thresholds compared with each difference as reals, the height converted to millivolts
// and rounded to Real6 at every candidate. Many generated noisy signals, with Up min values
// that put candidate heights exactly on the threshold, must give the same table to the last
// field, including the slot of the candidate that was being formed when the walk ended.
#include "app/program.h"
#include "common/real6.h"
#include "marking/detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

using namespace ze6r;

namespace {

std::int16_t saturated(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

// The walk in its plainest form: idle, rising, falling, one sample at a time.
void walkSampleBySample(Program& p)
{
    const DetectionThresholds t = detectionThresholds(p);
    const auto& x = p.chrom.samples;
    PeakTable& pt = p.peaks;
    const int n = p.chrom.sampleCount;
    enum { Idle, Rising, Falling } state = Idle;
    int peak = 1, accepted = 0;
    for (int k = 2; k <= n - 2; ++k) {
        const int d = saturated(x[k + 1] - x[k]);
        if (state == Idle && static_cast<long double>(d) > t.thr) {
            pt.peakStart[peak] = static_cast<std::uint16_t>(k - 1);
            pt.peakStartLevel[peak] = pt.peakApexLevel[peak] = x[std::max(1, k - 10)];
            pt.peakApex[peak] = static_cast<std::uint16_t>(k - 1);
            state = Rising;
        }
        if (state == Rising) {
            if (x[k] > pt.peakApexLevel[peak]) {
                pt.peakApexLevel[peak] = x[k];
                pt.peakApex[peak] = static_cast<std::uint16_t>(k);
            }
            if (d < 0) state = Falling;
        }
        if (state == Falling && static_cast<long double>(-d) < t.half) {
            pt.peakEnd[peak] = static_cast<std::uint16_t>(k - 1);
            pt.peakEndLevel[peak] = x[k - 1];
            state = Idle;
            const int h = saturated(pt.peakApexLevel[peak] - std::min(pt.peakStartLevel[peak], pt.peakEndLevel[peak]));
            const long double mv = toReal6(static_cast<long double>(h) * t.gain * 10000.0L / 2097152.0L);
            if (mv >= p.method.minPeakMv && pt.peakEnd[peak] - pt.peakStart[peak] >= t.minWidth) {
                if (++accepted == kMaxPeaks) break;
                ++peak;
            }
        }
    }
    pt.peakCount = static_cast<std::uint8_t>(accepted);
    deriveGroupKinds(p);
}

struct Signal {
    int samples;
    int peaks;
    double noise;
    double driftPerSample;
    double height;
    double sigma;
};

void generate(Program& p, const Signal& s, std::mt19937& rng)
{
    std::normal_distribution<double> noise(0.0, s.noise);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(s.samples) + 1, 0.0);
    for (int k = 0; k < s.peaks; ++k) {
        const double at = unit(rng) * s.samples;
        const double h = s.height * (0.05 + unit(rng)) * (unit(rng) < 0.1 ? -1 : 1);
        const double sigma = s.sigma * (0.3 + unit(rng));
        const int from = std::max(1, int(at - 6 * sigma)), to = std::min(s.samples, int(at + 6 * sigma));
        for (int i = from; i <= to; ++i) x[std::size_t(i)] += h * std::exp(-0.5 * std::pow((i - at) / sigma, 2));
    }
    p.chrom.sampleCount = static_cast<std::uint16_t>(s.samples);
    for (int i = 1; i <= s.samples; ++i)
        p.chrom.samples[std::size_t(i)] =
            saturated(int(std::lround(x[std::size_t(i)] + s.driftPerSample * i + noise(rng))));
}

void expectSameTable(const PeakTable& got, const PeakTable& want, int run)
{
    ASSERT_EQ(got.peakCount, want.peakCount) << "run " << run;
    for (int k = 0; k <= kMaxPeaks; ++k) {
        const auto at = std::size_t(k);
        ASSERT_EQ(got.peakStart[at], want.peakStart[at]) << "run " << run << " slot " << k;
        ASSERT_EQ(got.peakEnd[at], want.peakEnd[at]) << "run " << run << " slot " << k;
        ASSERT_EQ(got.peakApex[at], want.peakApex[at]) << "run " << run << " slot " << k;
        ASSERT_EQ(got.peakApexLevel[at], want.peakApexLevel[at]) << "run " << run << " slot " << k;
        ASSERT_EQ(got.peakStartLevel[at], want.peakStartLevel[at]) << "run " << run << " slot " << k;
        ASSERT_EQ(got.peakEndLevel[at], want.peakEndLevel[at]) << "run " << run << " slot " << k;
        ASSERT_EQ(got.peakKind[at], want.peakKind[at]) << "run " << run << " slot " << k;
    }
}

}  // namespace

TEST(DetectionDifferential, SameTableAsTheSampleBySampleWalkOnNoisySignals)
{
    const Signal shapes[] = {
        {32768, 250, 3.0, 5.0 / 375, 1500, 6},  // a full record: 250 peaks, noise 3, drift
        {32768, 400, 1.0, 0.0, 800, 3},         // more qualifying peaks than the table holds
        {5000, 60, 8.0, -0.01, 300, 10},        // heavy noise
        {3000, 40, 0.0, 0.0, 2000, 4},          // noise-free
        {2000, 30, 2000.0, 0.0, 20000, 5},      // jumps beyond sixteen bits
        {12, 1, 1.0, 0.0, 50, 1},               // barely a signal
    };
    const long double upMins[] = {0.5L, 0.05L, 2.0L, 0.0L, -0.3L, 40.0L};
    std::mt19937 rng(20261220);
    auto want = std::make_unique<Program>();
    auto got = std::make_unique<Program>();
    int run = 0;
    for (const Signal& shape : shapes) {
        for (int repeat = 0; repeat < 12; ++repeat, ++run) {
            *want = Program();
            want->state.viewState = 1;
            want->chrom.rangeExponent = static_cast<std::uint8_t>(repeat % 3);
            want->method.filterTimeMs = static_cast<std::int16_t>(repeat % 4 == 3 ? 0 : 80 + 40 * repeat);
            want->method.minPeakMv = toReal6(upMins[std::size_t(repeat) % std::size(upMins)]);
            generate(*want, shape, rng);
            *got = *want;
            walkSampleBySample(*want);
            if (repeat % 2 == 1) {
                // Up min set exactly to a height one candidate has, and to the Real6 values
                // beside it: the acceptance must split at the same count.
                const long double gain = std::pow(10.0L, want->chrom.rangeExponent);
                const int h = std::max(1, want->peaks.peakApexLevel[1] - want->peaks.peakStartLevel[1]);
                const long double exact = toReal6(h * gain * 10000.0L / 2097152.0L);
                const long double beside[] = {exact, exact * (1 - 1e-11L), exact * (1 + 1e-11L)};
                got->method.minPeakMv = toReal6(beside[std::size_t(repeat / 2) % 3]);
                *want = *got;
                walkSampleBySample(*want);
            }
            detectPeaks(*got);
            expectSameTable(got->peaks, want->peaks, run);
            EXPECT_EQ(got->method.filterTimeMs, want->method.filterTimeMs) << "run " << run;
        }
    }
}
