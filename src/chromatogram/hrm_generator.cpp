/*
 * Turns an HrmSpec into the bytes of a chromatogram file and writes them. synthesiseRaw sums
 * baseline, drift and peaks in double precision, adds noise and rounds once at the end, so small
 * contributions are not lost one by one. buildHrm puts these words between the header and the
 * comment, marks and last word, with the header's counts taken from the data. writeHrm passes the
 * result to replaceFile.
 */
#include "chromatogram/hrm_generator.h"

#include "common/cp1251.h"
#include "common/file_replace.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace ze6r {

long double adcFrequencyOfWord(std::int16_t word)
{
    switch (word) {
    case 12: return 12.5L;
    case 6: return 6.25L;
    case 3: return 3.125L;
    default: return word;
    }
}

namespace {

// The peak's shape at time offset d from its centre: a gaussian, or a gaussian convolved with an
// exponential tail, scaled so that its highest point is heightCounts.
class PeakShape {
public:
    explicit PeakShape(const GenPeak& pk) : pk_(pk)
    {
        // The floor keeps the divisions by sigma_ finite when a width of 0 is given.
        sigma_ = std::max(pk.widthSec, 1e-6);
        if (pk.tailSec > 0) {
            double top = 0;
            const double span = 3 * sigma_ + 5 * pk.tailSec;
            // The tailed curve's maximum is found by sampling 4001 points from -sigma to 2 sigma +
            // 5 tau, since the tail moves it later than d = 0.
            for (int k = 0; k <= 4000; ++k) top = std::max(top, emg(-sigma_ + span * k / 4000.0));
            scale_ = top > 0 ? pk.heightCounts / top : 0;
        }
    }
    double at(double t) const
    {
        const double d = t - pk_.timeSec;
        if (pk_.tailSec <= 0) return pk_.heightCounts * std::exp(-d * d / (2 * sigma_ * sigma_));
        return scale_ * emg(d);
    }
    // Beyond this distance the peak contributes nothing worth a count.
    double reachBefore() const { return 8 * sigma_; }
    double reachAfter() const { return 8 * sigma_ + 30 * std::max(pk_.tailSec, 0.0); }

private:
    double emg(double d) const
    {
        const double tau = pk_.tailSec;
        const double z = (sigma_ / tau - d / sigma_) / std::sqrt(2.0);
        // exp(a) * erfc(z) written to stay finite for large z.
        const double a = sigma_ * sigma_ / (2 * tau * tau) - d / tau;
        // Here erfc(z) nears underflow while exp(a) may overflow, so erfc is replaced by exp(-z*z)
        // / (z * sqrt(pi)). The joined exponent a - z*z equals -d*d / (2 sigma^2), never positive.
        // Up to z = 25, a is at most 625 and exp(a) stays finite.
        if (z > 25) return std::exp(a - z * z) / (z * std::sqrt(std::numbers::pi)) / (2 * tau);
        return std::exp(a) * std::erfc(z) / (2 * tau);
    }
    GenPeak pk_;
    double sigma_ = 1;
    double scale_ = 0;
};

// Standard normal numbers from a fixed generator, so that a seed gives the same file everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : gen_(seed) {}
    // Box-Muller: two uniform draws give two normal numbers, the second kept for the next call.
    double next()
    {
        if (spare_) {
            spare_ = false;
            return saved_;
        }
        double u1;
        // The half step keeps u1 above 0, where the logarithm would be infinite.
        do u1 = (gen_() + 0.5) / 4294967296.0;
        while (u1 <= 0);
        const double u2 = (gen_() + 0.5) / 4294967296.0;
        const double r = std::sqrt(-2 * std::log(u1));
        saved_ = r * std::sin(2 * std::numbers::pi * u2);
        spare_ = true;
        return r * std::cos(2 * std::numbers::pi * u2);
    }

private:
    std::mt19937 gen_;
    bool spare_ = false;
    double saved_ = 0;
};

// Low byte first; the unsigned copy keeps the shift free of sign bits: -2 gives FE FF.
void putWord(QByteArray& out, std::int16_t w)
{
    const auto u = static_cast<std::uint16_t>(w);
    out.append(static_cast<char>(u & 0xFF));
    out.append(static_cast<char>(u >> 8));
}

}  // namespace

std::vector<std::int16_t> synthesiseRaw(const HrmSpec& gen)
{
    if (!gen.raw.empty()) return gen.raw;
    const double f = static_cast<double>(adcFrequencyOfWord(gen.frequencyWord));
    if (f <= 0 || gen.durationSec <= 0) return {};
    const auto n = static_cast<std::size_t>(std::llround(gen.durationSec * f));
    std::vector<double> signal(n);
    for (std::size_t r = 0; r < n; ++r) {
        const double t = (r + 1) / f;
        signal[r] = gen.baselineCounts + gen.driftCountsPerMin * t / 60.0;
    }
    for (const GenPeak& pk : gen.peaks) {
        const PeakShape shape(pk);
        // Index r lies at (r + 1) / f, hence the -1. A peak at 60 s with sigma 2 and no tail at
        // 12.5 Hz covers indices 549 to 949, which is 44 to 76 s.
        const double from = std::max(0.0, (pk.timeSec - shape.reachBefore()) * f - 1);
        const double to = std::min(static_cast<double>(n), (pk.timeSec + shape.reachAfter()) * f);
        for (auto r = static_cast<std::size_t>(from); r < static_cast<std::size_t>(std::max(0.0, to)); ++r)
            signal[r] += shape.at((r + 1) / f);
    }
    std::vector<std::int16_t> raw(n);
    Noise noise(gen.seed);
    for (std::size_t r = 0; r < n; ++r) {
        double v = signal[r];
        if (gen.noiseCounts > 0) v += gen.noiseCounts * noise.next();
        // Clamped before the cast, because converting an out-of-range double to an integer is
        // undefined; peaks that are too high become flat at 32767.
        raw[r] = static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
    }
    return raw;
}

QByteArray buildHrm(const HrmSpec& gen)
{
    const std::vector<std::int16_t> raw = synthesiseRaw(gen);
    std::array<std::int16_t, 20> header = gen.header;
    // Words 0, 14 and 18 override whatever gen.header holds there, so the counts follow the
    // comment and marks written below.
    header[0] = gen.frequencyWord;
    header[14] = static_cast<std::int16_t>(gen.comment.size());
    header[18] = static_cast<std::int16_t>(gen.marks.size());
    QByteArray out;
    // 21 is the header plus the last word; 750 raw words, 10 characters and 2 marks make 1574
    // bytes.
    out.reserve(static_cast<qsizetype>(2 * (21 + raw.size() + gen.comment.size() + 3 * gen.marks.size())));
    for (std::int16_t w : header) putWord(out, w);
    for (std::int16_t w : raw) putWord(out, w);
    for (QChar ch : gen.comment) putWord(out, unicodeToCp1251(ch.unicode()));
    for (const HrmSpec::Mark& m : gen.marks) {
        putWord(out, static_cast<std::int16_t>(m.start));
        putWord(out, static_cast<std::int16_t>(m.end));
        // Through unsigned char, so a kind of 0x80 or above is not sign-extended into the high
        // byte.
        putWord(out, static_cast<std::int16_t>(static_cast<unsigned char>(m.kind)));
    }
    putWord(out, gen.lastWord);
    return out;
}

// Inside an open ActionFiles scope the bytes are held, and the file is replaced when that scope is
// committed.
void writeHrm(const QString& path, const HrmSpec& gen) { replaceFile(path, buildHrm(gen)); }

}  // namespace ze6r
