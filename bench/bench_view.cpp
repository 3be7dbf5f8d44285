// The main picture: a whole redraw of a 32768-sample chromatogram with 255 named peaks into a
// 1920 x 1000 picture (overview and fragment), and one move of the measuring ruler.
#include "app/program.h"
#include "platform/canvas.h"
#include "view/navigation.h"
#include "view/plot.h"
#include "view/plot_painter.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace ze6r;

namespace {

// Builds the scene in memory, with no file read. Peaks repeat every 120 samples, so the marking
// and the curve below must keep the same period.
std::unique_ptr<Program> chromatogram(bool fragment)
{
    auto p = std::make_unique<Program>();
    layoutPicture(p->view, 1920, 1000, 60, 992);
    Chromatogram& c = p->chrom;
    c.adcFrequency = 12.5L;
    c.decimation = 1;
    c.sampleCount = 32768;
    c.fileName = QStringLiteral("/ws/DATA/bench/H1a.hrm");
    c.dataFolder = QStringLiteral("bench");
    PeakTable& t = p->peaks;
    t.peakCount = 255;
    // Entries count from 1. Peak k starts at 120k, tops at 120k + 30 and ends at 120k + 60, so
    // peak 255 ends at 30660, inside the 32768 samples.
    for (int k = 1; k <= 255; ++k) {
        const auto K = static_cast<std::size_t>(k);
        t.peakStart[K] = static_cast<std::uint16_t>(120 * k);
        t.peakEnd[K] = static_cast<std::uint16_t>(120 * k + 60);
        t.peakApex[K] = static_cast<std::uint16_t>(120 * k + 30);
        t.peakKind[K] = k % 3 == 1 ? 'B' : (k % 3 == 2 ? 'G' : 'E');
        t.peakName[K] = k % 4 == 0 ? QStringLiteral("?") : QStringLiteral("2,3-диметилпентан");
    }
    for (int i = 1; i <= 32768; ++i) {
        // Zero at i = 120k + 30, the marked apex, where the sample is 200 + 9000 = 9200; at the
        // marked start and end, 30 samples away, it is back at the level of 200.
        const double phase = (i % 120) - 30;
        c.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(200 + 9000 * std::exp(-phase * phase / 50.0));
    }
    // The cast drops the fraction: 2621.44 s becomes 2621.
    p->view.viewEndSec = static_cast<std::uint16_t>(32768 / 12.5);
    if (fragment) {
        // 600 s at 12.5 Hz is 7500 samples, which hold the first 62 peaks.
        p->view.viewEndSec = 600;
        p->view.fragmentMode = true;
    }
    p->state.viewState = 1;
    p->settings.tempGraphOn = 1;
    p->temp.tempProgramLast = 2;
    p->temp.tempProgramTime = {0, 5, 40};
    p->temp.tempProgramTemp = {40, 40, 250};
    p->temp.tempProgramFinal = 250;
    return p;
}

void redraw(benchmark::State& state, bool fragment)
{
    auto p = chromatogram(fragment);
    QImage image = canvasImage(1920, 1000);
    // Lives outside the loop, so the texts it holds carry over from one redraw to the next.
    TextCache texts;
    for (auto _ : state) {
        Canvas c(image, &texts);
        paintScene(c, redrawView(*p));
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_RedrawOverview(benchmark::State& state) { redraw(state, false); }
void BM_RedrawFragment(benchmark::State& state) { redraw(state, true); }

void BM_RulerMove(benchmark::State& state)
{
    auto p = chromatogram(false);
    QImage image = canvasImage(1920, 1000);
    {
        Canvas c(image);
        paintScene(c, redrawView(*p));
    }
    int x = p->view.plotLeft;
    for (auto _ : state) {
        Canvas c(image);
        PlotScene erase;
        // Must run before moveRuler, while the program still holds the old ruler position.
        drawRulerLine(*p, erase);
        paintScene(c, erase);
        // Steps by 37 pixels and returns to the left edge before passing plotRight, so x stays
        // inside the plot.
        x = x + 37 > p->view.plotRight ? p->view.plotLeft : x + 37;
        moveRuler(*p, x);
        PlotScene draw;
        drawRulerLine(*p, draw);
        paintScene(c, draw);
        benchmark::DoNotOptimize(updateRulerReadout(*p));
    }
}

}  // namespace

BENCHMARK(BM_RedrawOverview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFragment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RulerMove)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // text needs the font machinery of a GUI application; no window is shown
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before Initialize, so Qt takes its own arguments out of argc and argv first.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
