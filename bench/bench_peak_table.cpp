// The peak table of a full chromatogram: 255 marked peaks, 11 of them references, a library of
// 450 substances. One iteration is one Enter: marking saved into the file, pp rewritten, baseline
// removed, peaks named, areas and concentrations, tabl.txt written (warm page cache; the files
// lie in the temporary folder, on the work disk here). Times are wall times: the flushes to disk
// are part of what a user waits for.
#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "chromatogram/hrm_generator.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "identification/peak_table.h"
#include "marking/pipeline.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace ze6r;

constexpr int kSubstances = 450;
constexpr int kPeaks = 255;

long double libraryTimeOf(int i) { return 200.0L + 5.3L * i; }

QString substance(int i)
{
    const QString name = QStringLiteral("В%1").arg(i);
    const QString group = QStringLiteral("PINAOX").mid(i % 6, 1) + QString::number(4 + i % 10);
    return padRight(QStringLiteral("S%1").arg(i), 32) + padRight(name, 32) + padRight(group, 3) +
           fmtF(400 + i, 10, 2) + fmtF(0.9 + (i % 7) * 0.02, 6, 3) + fmtF(100, 10, 3) +
           fmtF(0.65 + (i % 9) * 0.02, 8, 4) + fmtF(90, 9, 2) + fmtF(80 + i % 20, 5, 0) + QStringLiteral(" ") +
           fmtF(libraryTimeOf(i), 7, 1);
}

struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<Program> start = std::make_unique<Program>();

    Setup()
    {
        Program& p = *start;
        p.programDir = dir.path();
        QDir(dir.path()).mkpath(QStringLiteral("SPACE"));
        QDir(dir.path()).mkpath(QStringLiteral("DATA/bench"));
        writeTextLines(dir.filePath(QStringLiteral("SPACE/pp")), {});
        QStringList lib{QStringLiteral("-")};
        for (int i = 1; i <= kSubstances; ++i) lib << substance(i);
        writeTextLines(dir.filePath(QStringLiteral("piano.dat")), lib);

        HrmSpec gen;
        gen.frequencyWord = 12;
        gen.durationSec = 2600;
        gen.baselineCounts = 200;
        gen.driftCountsPerMin = 3;
        gen.noiseCounts = 2;
        for (int k = 0; k < kPeaks; ++k) gen.peaks.push_back({230.0 + 9.0 * k, 500.0 + 37 * (k % 23), 1.5});
        const QString file = dir.filePath(QStringLiteral("DATA/bench/H1a.hrm"));
        writeHrm(file, gen);
        takeChosenChromatogram(p, file);
        loadChromatogram(p);
        const long double perSec = p.chrom.adcFrequency / p.chrom.decimation;
        PeakTable& t = p.peaks;
        t.peakCount = kPeaks;
        for (int k = 1; k <= kPeaks; ++k) {
            const long double time = 230.0L + 9.0L * (k - 1);
            const int apex = int(time * perSec);
            t.peakApex[k] = std::uint16_t(apex);
            t.peakStart[k] = std::uint16_t(apex - int(4 * perSec));
            t.peakEnd[k] = std::uint16_t(apex + int(4 * perSec));
            t.peakKind[k] = 'M';
            t.peakStartLevel[k] = p.chrom.samples[t.peakStart[k]];
            t.peakName[k] = QStringLiteral("?");
            // Every 25th peak (and the last) carries the library substance nearest its time.
            if (k % 25 == 1 || k == kPeaks)
                t.peakName[k] = QStringLiteral("В%1").arg(int(nearest((time - 200.0L) / 5.3L)));
        }
        p.method.retentionTolerancePct = 2;
        p.state.viewState = 1;
    }
};

// Argument 0: with the refinement on, every peak left unnamed looks for its closest candidate.
// Argument 1: 1 when the files change in every iteration (the last peak's end moves by one
// sample back and forth, so the marking in the .hrm, its pp entry and tabl.txt get new bytes that
// are written and flushed), 0 when Enter is pressed again on the same marking (every file already
// holds its bytes and is left alone).
void BM_BuildPeakTable(benchmark::State& state)
{
    static Setup setup;
    auto p = std::make_unique<Program>();
    const bool changing = state.range(1) != 0;
    bool odd = false;
    for (auto _ : state) {
        state.PauseTiming();
        *p = *setup.start;
        p->settings.refineEnabled = state.range(0) != 0;
        if (changing && (odd = !odd)) --p->peaks.peakEnd[kPeaks];
        state.ResumeTiming();
        // As the window's Enter begins: every workspace file is read again, as the user left it.
        forgetTextFiles();
        buildPeakTable(*p);
        benchmark::DoNotOptimize(p->groups.weightTotal);
    }
    state.counters["rows"] = p->peaks.peakCount;
}
BENCHMARK(BM_BuildPeakTable)
    ->ArgNames({"refine", "files_changing"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
