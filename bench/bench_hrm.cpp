// Loading chromatogram files: the largest legal record (about 1 M raw words reduced 32 to 1) and
// a record of 32768 samples kept word for word.
#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "chromatogram/hrm_generator.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace ze6r;

namespace {

struct Workspace {
    QTemporaryDir dir;
    std::unique_ptr<Program> p = std::make_unique<Program>();

    Workspace(int rawWords, std::int16_t filterTimeMs)
    {
        QDir(dir.path()).mkpath(QStringLiteral("DATA/bench"));
        HrmSpec s;
        s.frequencyWord = 12;
        s.durationSec = rawWords / 12.5;
        s.baselineCounts = 200;
        s.driftCountsPerMin = 5;
        s.noiseCounts = 4;
        for (int k = 1; k <= 300; ++k) s.peaks.push_back({s.durationSec * k / 301.0, 100.0 + 37 * k, 1.0 + k % 5});
        s.comment = QStringLiteral("нагрузочный файл");
        writeHrm(dir.path() + QStringLiteral("/DATA/bench/H1a.hrm"), s);
        p->programDir = dir.path();
        p->chrom.dataFolder = QStringLiteral("bench");
        p->chrom.fileName = dir.path() + QStringLiteral("/DATA/bench/H1a.hrm");
        p->method.filterTimeMs = filterTimeMs;
    }
};

void load(benchmark::State& state, int rawWords, std::int16_t filterTimeMs, int wantDecimation)
{
    Workspace ws(rawWords, filterTimeMs);
    for (auto _ : state) {
        loadChromatogram(*ws.p);
        benchmark::DoNotOptimize(ws.p->chrom.samples.data());
    }
    if (ws.p->chrom.decimation != wantDecimation || ws.p->chrom.sampleCount < 32700)
        state.SkipWithError("the file did not load as intended");
    state.counters["samples"] = ws.p->chrom.sampleCount;
    state.SetBytesProcessed(state.iterations() * std::int64_t(rawWords) * 2);
}

// 32768 samples of 32 words each, less a little for the header and the trailing sections.
void BM_LoadLargestFile(benchmark::State& state) { load(state, 32 * 32768 - 64, 2560, 32); }
// 32768 samples of one word each.
void BM_LoadWordForWord(benchmark::State& state) { load(state, 32768, 80, 1); }

}  // namespace

BENCHMARK(BM_LoadLargestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWordForWord)->Unit(benchmark::kMillisecond);
