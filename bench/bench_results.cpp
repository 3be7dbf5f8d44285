// A theme of 1000 rows and 20 columns: the file loaded, one column plotted (normalisation, scale,
// line, the shapes of the picture), and the same with the picture painted as the window does.
#include "app/program.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "groups/group_painter.h"
#include "results/day_numbers.h"
#include "results/themes.h"
#include "results/trend.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace ze6r;

constexpr int kRows = 1000;
constexpr int kColumns = 20;

struct Setup {
    QTemporaryDir dir;
    Program p;

    explicit Setup(int rowCount = kRows)
    {
        p.programDir = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("SPACE"));
        const QString space = dir.path() + QStringLiteral("/SPACE/");
        writeTextLines(space + QStringLiteral("base.dat"), {QStringLiteral("0"), QStringLiteral("BIG"), QStringLiteral("d"), QStringLiteral("  0.0")});
        QStringList lines{QStringLiteral("0"), QStringLiteral("d"), QStringLiteral("  0.0")};
        for (int c = 1; c <= kColumns; ++c) lines << QStringLiteral("C%1").arg(c + 1);
        lines << kThemeRule;
        const QDate start(2020, 1, 1);
        for (int r = 0; r < rowCount; ++r) {
            QString line = fmtI(r + 1, 5) + QLatin1Char(' ') + dateText(start.addDays(r)) + kRowTime;
            for (int c = 1; c <= kColumns; ++c) line += fmtF(10 + c + 0.001L * ((r * 37 + c * 11) % 1000), 8, 3);
            lines << line;
        }
        writeTextLines(space + QStringLiteral("BIG.db"), lines);
        readBaseDat(p);
    }
};

void BM_LoadTheme(benchmark::State& state)
{
    Setup s;
    for (auto _ : state) {
        loadTheme(s.p);
        benchmark::DoNotOptimize(s.p.theme.rows.data());
    }
}
BENCHMARK(BM_LoadTheme)->Unit(benchmark::kMillisecond);

void BM_PlotColumn(benchmark::State& state)
{
    Setup s;
    loadTheme(s.p);
    for (auto _ : state) {
        s.p.theme.view = BaseView::Table;
        plotTrend(s.p, 7);
        Drawing d = screenTrendDrawing(s.p.theme);
        benchmark::DoNotOptimize(d.shapes.data());
    }
}
BENCHMARK(BM_PlotColumn)->Unit(benchmark::kMillisecond);

void BM_LoadAndPlotTheme(benchmark::State& state)
{
    Setup s;
    for (auto _ : state) {
        loadTheme(s.p);
        plotTrend(s.p, 7);
        Drawing d = screenTrendDrawing(s.p.theme);
        benchmark::DoNotOptimize(d.shapes.data());
    }
}
BENCHMARK(BM_LoadAndPlotTheme)->Unit(benchmark::kMillisecond);

// Memory the size of the processor's largest cache and more, written over between two loads of
// the cold case: what the analyst did between two user actions leaves little of the last load in
// the caches.
void evictCaches()
{
    static std::vector<char> other(64 << 20);
    for (std::size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<char>(other[i] + 1);
    benchmark::ClobberMemory();
}

enum class Before { Again, First, FirstColdCaches };

// Loading and plotting as the window does it, each time a user action of its own (the theme file
// is read anew), for 1000 and 10 000 rows: the cost must grow with the rows and no faster. Again:
// the previous load's table is still there and goes; first: the window shows no theme yet. Both
// run load after load, so that all a 1000-row theme touches stays in the processor's caches from
// one load to the next, and a 10 000-row one does not; the cold case starts each load as a user
// action after other work does.
void loadAndPlotRows(benchmark::State& state, Before before)
{
    Setup s(static_cast<int>(state.range(0)));
    loadTheme(s.p);
    for (auto _ : state) {
        if (before != Before::Again) {
            state.PauseTiming();
            s.p.theme = ThemeState{};
            readBaseDat(s.p);
            if (before == Before::FirstColdCaches) evictCaches();
            state.ResumeTiming();
        }
        forgetTextFiles();
        loadTheme(s.p);
        plotTrend(s.p, 7);
        Drawing d = screenTrendDrawing(s.p.theme);
        benchmark::DoNotOptimize(d.shapes.data());
    }
    state.counters["rows"] = s.p.theme.rowCount;
}
void BM_LoadAndPlotThemeAgain(benchmark::State& state) { loadAndPlotRows(state, Before::Again); }
void BM_LoadAndPlotThemeFirst(benchmark::State& state) { loadAndPlotRows(state, Before::First); }
void BM_LoadAndPlotThemeFirstColdCaches(benchmark::State& state) { loadAndPlotRows(state, Before::FirstColdCaches); }
BENCHMARK(BM_LoadAndPlotThemeAgain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndPlotThemeFirst)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndPlotThemeFirstColdCaches)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadPlotAndPaintTheme(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_results";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    Setup s;
    for (auto _ : state) {
        loadTheme(s.p);
        plotTrend(s.p, 7);
        QImage img = drawingImage(screenTrendDrawing(s.p.theme));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_LoadPlotAndPaintTheme)->Unit(benchmark::kMillisecond);

}  // namespace
