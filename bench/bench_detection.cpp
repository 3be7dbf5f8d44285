// Marking a full-length signal (32768 samples, about 250 peaks), in memory and from disk.
#include "app/program.h"
#include "chromatogram/hrm_generator.h"
#include "marking/detection.h"
#include "marking/pipeline.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace ze6r;

namespace {

constexpr int kSamples = 32768;
constexpr int kPeaks = 250;

void fillSignal(Program& p)
{
    p.chrom.sampleCount = kSamples;
    const double spacing = double(kSamples) / (kPeaks + 1);
    for (int i = 1; i <= kSamples; ++i) {
        double v = 50;
        const int nearestPeak = int(std::lround(i / spacing));
        for (int k = std::max(1, nearestPeak - 1); k <= std::min(kPeaks, nearestPeak + 1); ++k) {
            const double d = (i - k * spacing) / 6.0;
            v += (1000 + 40 * (k % 50)) * std::exp(-0.5 * d * d);
        }
        p.chrom.samples[i] = static_cast<std::int16_t>(std::lround(v));
    }
}

void BM_MarkInMemory(benchmark::State& state)
{
    auto p = std::make_unique<Program>();
    p->state.viewState = 1;
    fillSignal(*p);
    for (auto _ : state) {
        detectPeaks(*p);
        recomputePeakLevels(*p);
        benchmark::DoNotOptimize(p->peaks.peakCount);
    }
    state.counters["peaks"] = p->peaks.peakCount;
}
BENCHMARK(BM_MarkInMemory)->Unit(benchmark::kMicrosecond);

void BM_ProcessFromDisk(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString from = QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace");
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = dir.path() + src.mid(from.size());
        if (it.fileInfo().isDir()) QDir().mkpath(dst);
        else QFile::copy(src, dst);
    }
    QDir(dir.path()).mkpath(QStringLiteral("DATA/BENCH"));
    HrmSpec gen;
    gen.frequencyWord = 12;  // 12.5 Hz; Тф 200 ms gives w = 2, so 65536 raw words make 32768 samples
    gen.header[4] = 1;
    gen.durationSec = 2.0 * kSamples / 12.5;
    for (int k = 1; k <= kPeaks; ++k)
        gen.peaks.push_back(GenPeak{k * gen.durationSec / (kPeaks + 1), 1500.0 + 30 * (k % 40), 1.0, 0});
    gen.noiseCounts = 1;
    const QString path = dir.path() + QStringLiteral("/DATA/BENCH/H1a.hrm");
    writeHrm(path, gen);

    auto p = std::make_unique<Program>();
    p->programDir = dir.path();
    p->method.filterTimeMs = 200;
    takeChosenChromatogram(*p, path);
    for (auto _ : state) {
        p->state.processingBlocked = 0;  // a failed reference search must not stop the next run
        processChromatogram(*p);
        benchmark::DoNotOptimize(p->peaks.peakCount);
    }
    state.counters["samples"] = p->chrom.sampleCount;
    state.counters["peaks"] = p->peaks.peakCount;
}
BENCHMARK(BM_ProcessFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
