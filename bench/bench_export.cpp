// Picture export of a full-screen chromatogram picture (1920 x 1000 exported) in BMP, JPEG and
// GIF: one iteration is one Z, counter file included.
#include "app/program.h"
#include "common/file_replace.h"
#include "platform/picture_files.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace ze6r;

// Text is drawn with the fonts of a (window-less) application, as on the screen.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_export";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

// A paint box 1936 wide whose picture area holds a frame, a curve with peaks and some labels.
QImage chromatogramPicture(int top, int bottom)
{
    QImage screen(1936, bottom + 10, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    painter.setPen(QColor(0, 0, 128));
    painter.drawRect(25, top + 16, 1936 - 25 - 48, bottom - top - 18);
    QPolygon curve;
    for (int x = 25; x < 1936 - 48; ++x) {
        const double t = x / 40.0;
        const double peak = 600.0 * std::exp(-std::pow(std::fmod(t, 7.0) - 3.5, 2) * 8.0);
        curve << QPoint(x, bottom - 250 - static_cast<int>(peak * (0.3 + 0.7 * std::fabs(std::sin(t / 5)))));
    }
    painter.setPen(QColor(0, 0, 255));
    painter.drawPolyline(curve);
    painter.setFont(QFont(QStringLiteral("Arial"), 8));
    painter.setPen(QColor(0, 128, 128));
    for (int x = 60; x < 1880; x += 140) painter.drawText(x, top + 40, QStringLiteral("2-метилпентан"));
    painter.setPen(QColor(255, 0, 0));
    painter.drawLine(900, top + 18, 900, bottom - 3);
    return screen;
}

// state.range(0): the formats chosen, bit 0 BMP, bit 1 JPG, bit 2 GIF.
void BM_ExportPicture(benchmark::State& state)
{
    ensureApplication();
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("ws/doc"));
    QDir(dir.path()).mkpath(QStringLiteral("vndoc"));
    auto program = std::make_unique<Program>();
    Program& p = *program;
    p.programDir = dir.filePath(QStringLiteral("ws"));
    p.documentsDir = dir.filePath(QStringLiteral("vndoc"));
    replaceFile(p.programDir + QStringLiteral("/doc/npict"), "0\r\n");
    p.settings.pictureBmp = (state.range(0) & 1) != 0;
    p.settings.pictureJpg = (state.range(0) & 2) != 0;
    p.settings.pictureGif = (state.range(0) & 4) != 0;
    p.view.pictureTop = 40;
    p.view.pictureBottom = 1040;
    const QImage screen = chromatogramPicture(40, 1040);

    for (auto _ : state) {
        const int n = exportPicture(p, screen);
        benchmark::DoNotOptimize(n);
        state.PauseTiming();
        for (const QString& f : QDir(p.documentsDir).entryList(QDir::Files)) QFile::remove(p.documentsDir + '/' + f);
        state.ResumeTiming();
    }
}
// All three formats (the case the target is set for), then each alone.
BENCHMARK(BM_ExportPicture)->Arg(7)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
