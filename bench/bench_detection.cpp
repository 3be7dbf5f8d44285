// Marking a full-length signal (32768 samples, 250 peaks). The main case is a signal as the
// acquisition gives it: noise of 3 counts and a drift of 5 counts a minute, loaded from its file,
// a record with noise of its own in every iteration; beside it, in the same run, the same record
// marked again and again, scipy's find_peaks with a prominence of Up min on the samples of the
// first record (bench/peer_detection.py), the noise-free signal, and the whole open-and-process
// road from disk.
#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "chromatogram/hrm_generator.h"
#include "marking/detection.h"
#include "marking/pipeline.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace ze6r;

namespace {

constexpr int kSamples = 32768;
constexpr int kPeaks = 250;

// 65536 raw words at 12.5 Hz; Тф 200 ms gives w = 2, so 32768 samples.
HrmSpec noisyRecord(std::uint32_t seed = 1)
{
    HrmSpec gen;
    gen.frequencyWord = 12;
    gen.header[4] = 1;
    gen.durationSec = 2.0 * kSamples / 12.5;
    gen.baselineCounts = 200;
    gen.driftCountsPerMin = 5;
    gen.noiseCounts = 3;
    gen.seed = seed;
    for (int k = 1; k <= kPeaks; ++k)
        gen.peaks.push_back(GenPeak{k * gen.durationSec / (kPeaks + 1), 300.0 + 53 * (k % 40), 0.8 + 0.1 * (k % 7), 0});
    return gen;
}

// The noisy record loaded as the program loads it.
struct NoisySignal {
    QTemporaryDir dir;
    std::unique_ptr<Program> p = std::make_unique<Program>();

    explicit NoisySignal(std::uint32_t seed = 1)
    {
        QDir(dir.path()).mkpath(QStringLiteral("DATA/bench"));
        const QString path = dir.path() + QStringLiteral("/DATA/bench/H1a.hrm");
        writeHrm(path, noisyRecord(seed));
        p->programDir = dir.path();
        p->chrom.fileName = path;
        p->chrom.dataFolder = QStringLiteral("bench");
        p->method.filterTimeMs = 200;
        p->state.viewState = 1;
        loadChromatogram(*p);
    }
};

// A user opens one record after another: each iteration marks a record whose noise it has not
// met before, among records that differ in their noise alone. Marking the same samples over and
// over instead lets the processor learn every turn of the walk by heart, which no record opened
// by a user allows.
void BM_MarkNoisySignal(benchmark::State& state)
{
    constexpr int kRecords = 16;
    std::vector<std::unique_ptr<NoisySignal>> records;
    for (int r = 1; r <= kRecords; ++r) records.push_back(std::make_unique<NoisySignal>(static_cast<std::uint32_t>(r)));
    for (const auto& r : records)
        if (r->p->chrom.sampleCount != kSamples) state.SkipWithError("a record did not load as 32768 samples");
    int next = 0;
    double peaks = 0;
    for (auto _ : state) {
        Program& p = *records[static_cast<std::size_t>(next)]->p;
        next = (next + 1) % kRecords;
        detectPeaks(p);
        recomputePeakLevels(p);
        benchmark::DoNotOptimize(p.peaks.peakCount);
        peaks += p.peaks.peakCount;
    }
    state.counters["peaks"] = benchmark::Counter(peaks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MarkNoisySignal)->Unit(benchmark::kMicrosecond);

// The same record marked again in every iteration, as a change of parameters in the processing
// window does.
void BM_MarkNoisySignalAgain(benchmark::State& state)
{
    NoisySignal s;
    Program& p = *s.p;
    if (p.chrom.sampleCount != kSamples) state.SkipWithError("the record did not load as 32768 samples");
    for (auto _ : state) {
        detectPeaks(p);
        recomputePeakLevels(p);
        benchmark::DoNotOptimize(p.peaks.peakCount);
    }
    state.counters["peaks"] = p.peaks.peakCount;
}
BENCHMARK(BM_MarkNoisySignalAgain)->Unit(benchmark::kMicrosecond);

// The peer: one call of find_peaks(samples, prominence = Up min in counts), timed inside Python
// (best of five rounds of 200 calls), reported as this case's time.
void BM_PeerScipyFindPeaksNoisySignal(benchmark::State& state)
{
    NoisySignal s;
    Program& p = *s.p;
    const QString samples = s.dir.path() + QStringLiteral("/samples.bin");
    QFile f(samples);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(reinterpret_cast<const char*>(p.chrom.samples.data() + 1), 2 * p.chrom.sampleCount) !=
            2 * p.chrom.sampleCount) {
        state.SkipWithError("the samples could not be written for the peer");
        return;
    }
    f.close();
    const DetectionThresholds t = detectionThresholds(p);
    const double prominence = static_cast<double>(p.method.minPeakMv * 2097152.0L / (10000.0L * t.gain));
    double seconds = 0;
    double found = 0;
    for (auto _ : state) {
        QProcess peer;
        peer.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(ZE6R_SOURCE_DIR "/bench/peer_detection.py"), samples, QString::number(prominence)});
        if (!peer.waitForFinished(120000) || peer.exitCode() != 0) {
            state.SkipWithError("the scipy peer did not run (python3-scipy installed?)");
            return;
        }
        const QStringList out = QString::fromLatin1(peer.readAllStandardOutput()).split(QLatin1Char(' '));
        seconds = out.value(0).toDouble();
        found = out.value(1).toDouble();
        state.SetIterationTime(seconds);
    }
    state.counters["peaks"] = found;
}
BENCHMARK(BM_PeerScipyFindPeaksNoisySignal)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

// A signal without noise or drift: every sample pair belongs to a peak or to the flat baseline.
void BM_MarkNoiseFreeSignal(benchmark::State& state)
{
    auto p = std::make_unique<Program>();
    p->state.viewState = 1;
    p->chrom.sampleCount = kSamples;
    const double spacing = double(kSamples) / (kPeaks + 1);
    for (int i = 1; i <= kSamples; ++i) {
        double v = 50;
        const int nearestPeak = int(std::lround(i / spacing));
        for (int k = std::max(1, nearestPeak - 1); k <= std::min(kPeaks, nearestPeak + 1); ++k) {
            const double d = (i - k * spacing) / 6.0;
            v += (1000 + 40 * (k % 50)) * std::exp(-0.5 * d * d);
        }
        p->chrom.samples[i] = static_cast<std::int16_t>(std::lround(v));
    }
    for (auto _ : state) {
        detectPeaks(*p);
        recomputePeakLevels(*p);
        benchmark::DoNotOptimize(p->peaks.peakCount);
    }
    state.counters["peaks"] = p->peaks.peakCount;
}
BENCHMARK(BM_MarkNoiseFreeSignal)->Unit(benchmark::kMicrosecond);

// The demo workspace with two noisy records of different passports (detector and column).
struct DiskWorkspace {
    QTemporaryDir dir;
    QString first, second;

    DiskWorkspace()
    {
        const QString from = QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace");
        QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString src = it.next();
            const QString dst = dir.path() + src.mid(from.size());
            if (it.fileInfo().isDir()) QDir().mkpath(dst);
            else QFile::copy(src, dst);
        }
        QDir(dir.path()).mkpath(QStringLiteral("DATA/BENCH"));
        HrmSpec a = noisyRecord(1);
        a.header[1] = 1;
        a.header[3] = 1;
        HrmSpec b = noisyRecord(2);
        b.header[1] = 2;
        b.header[3] = 2;
        first = dir.path() + QStringLiteral("/DATA/BENCH/H1a.hrm");
        second = dir.path() + QStringLiteral("/DATA/BENCH/H2a.hrm");
        writeHrm(first, a);
        writeHrm(second, b);
    }
};

// One "Открыть" of a file from disk: load, mark, references, pasp.txt. With `changing` the two
// records alternate, so pasp.txt gets new content (written and flushed) in every iteration;
// otherwise the same file is processed again and its unchanged pasp.txt is left alone.
void processFromDisk(benchmark::State& state, bool changing)
{
    DiskWorkspace ws;
    auto p = std::make_unique<Program>();
    p->programDir = ws.dir.path();
    p->method.filterTimeMs = 200;
    bool odd = false;
    for (auto _ : state) {
        takeChosenChromatogram(*p, changing && odd ? ws.second : ws.first);
        odd = !odd;
        p->state.processingBlocked = 0;  // a failed reference search must not stop the next run
        processChromatogram(*p);
        benchmark::DoNotOptimize(p->peaks.peakCount);
    }
    state.counters["samples"] = p->chrom.sampleCount;
    state.counters["peaks"] = p->peaks.peakCount;
}
void BM_ProcessFromDiskPassportChanging(benchmark::State& state) { processFromDisk(state, true); }
void BM_ProcessFromDiskSameFileAgain(benchmark::State& state) { processFromDisk(state, false); }
BENCHMARK(BM_ProcessFromDiskPassportChanging)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ProcessFromDiskSameFileAgain)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
