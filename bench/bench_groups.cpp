// Group composition (both tables, tablr.txt, the РМ octane number) and the boiling curves for a
// full peak list of 255 peaks against a library of 450 substances.
#include "app/program.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "groups/boiling.h"
#include "groups/group_composition.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace ze6r;

struct Setup {
    QTemporaryDir dir;
    Program p;

    Setup()
    {
        p.programDir = dir.path();
        p.state.viewState = 4;
        const char letters[] = "PIANOX";
        QStringList lib = {QStringLiteral("#standard"), QStringLiteral("-")};
        for (int i = 0; i < 450; ++i) {
            const QString name = QStringLiteral("вещество%1").arg(i);
            const QString group = QString(QLatin1Char(letters[i % 6])) + QString::number(2 + i % 14);
            lib << padRight(name, 32) + padRight(name, 32) + padRight(group, 3) + fmtF(300 + 2.5L * i, 10, 2) +
                       fmtF(1, 6, 3) + fmtF(100, 10, 3) + fmtF(0.6L + 0.0005L * i, 8, 4) +
                       fmtF(-20 + 0.6L * i, 9, 2) + fmtF(60 + i % 50, 5, 0) + QStringLiteral("  1000.0");
        }
        writeTextLines(dir.path() + QStringLiteral("/piano.dat"), lib);
        QStringList oktan = {QStringLiteral("bins"), QStringLiteral("bound coef")};
        for (int b = 1; b <= 31; ++b) oktan << QStringLiteral("        ") + fmtF(300 + 40 * b, 8, 1) + fmtF(0.01L * b, 6, 3);
        writeTextLines(dir.path() + QStringLiteral("/oktan"), oktan);

        QStringList tabl = {QStringLiteral("Пики"), QString(87, QLatin1Char('-')), QStringLiteral(" N"), QString(87, QLatin1Char('-'))};
        p.peaks.peakCount = 255;
        long double total = 0, volume = 0;
        for (int k = 1; k <= 255; ++k) {
            // Every fifth peak unidentified; the others walk down the library in order.
            const bool named = k % 5 != 0;
            p.peaks.peakName[k] = named ? QStringLiteral("вещество%1").arg(k * 450 / 256) : QStringLiteral("?");
            p.peaks.peakWeightedArea[k] = 100 + k;
            total += 100 + k;
            volume += (100 + k) / (named ? 0.6L + 0.0005L * (k * 450 / 256) : 1);
        }
        p.groups.weightTotal = total;
        p.groups.volumeTotal = volume;
        for (int k = 1; k <= 255; ++k) {
            const long double w = p.peaks.peakWeightedArea[k] / total * 100;
            tabl << fmtI(k, 3) + fmtF(k * 0.1L, 8, 2) + QStringLiteral("     1.000     1.000 ") + fmtF(w, 9, 3) +
                        QStringLiteral(" ") + fmtF(w, 9, 3) + QStringLiteral("    ") + p.peaks.peakName[k];
            if (k % 5 == 0)
                p.groups.unidentifiedAreaSum += p.peaks.peakWeightedArea[k];
            else
                p.groups.groupMatrix[1 + (k % 6)][2 + (k % 14)] += w;
        }
        writeTextLines(dir.path() + QStringLiteral("/tabl.txt"), tabl);
    }
};

// One R and the boiling curves. Argument: 1 when tablr.txt changes in every iteration (one cell of
// the weight matrix moves by 1 % back and forth, so the file gets new bytes, written and
// flushed), 0 when R is pressed again on the same table (tablr.txt already holds its bytes).
void BM_GroupCompositionAndBoilingCurves(benchmark::State& state)
{
    Setup s;
    const bool changing = state.range(0) != 0;
    const long double cell = s.p.groups.groupMatrix[2][5];
    bool odd = false;
    for (auto _ : state) {
        if (changing) s.p.groups.groupMatrix[2][5] = (odd = !odd) ? cell + 1 : cell;
        computeGroupComposition(s.p);
        BoilingCurves c = computeBoilingCurves(s.p);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_GroupCompositionAndBoilingCurves)
    ->ArgName("file_changing")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BoilingCurves(benchmark::State& state)
{
    Setup s;
    for (auto _ : state) {
        BoilingCurves c = computeBoilingCurves(s.p);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_BoilingCurves)->Unit(benchmark::kMillisecond);

}  // namespace
