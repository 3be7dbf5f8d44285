#include "results/results_print.h"

#include "app/program.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "results/trend.h"

#include <algorithm>

namespace ze6r {

int centimetres(long double l, int dpi) { return static_cast<int>(nearestInt(dpi * l / 2.54L)); }

std::vector<Drawing> themeTablePages(const Program& p, int dpiX, int /*dpiY*/, int pageHeight)
{
    const ThemeState& t = p.theme;
    const int fs = dpiX > 150 ? 10 : 8;
    const int dx = 2 * fs, dy = 4 * fs, m = dpiX / 3;
    // Lines of a page sit at (k + 3) * dy; the heading takes k = 0.
    const int perPage = pageHeight > 0 ? std::max(1, pageHeight / dy - 4) : std::max(1, t.rowCount);
    const auto rowText = [&](Drawing& d, int k, int i) {
        const QStringList& cells = t.grid[i];
        const bool marked = i > 0 && !t.rows[i].rowKept;
        const std::uint32_t c = (i == 0 || marked) ? colour::red : colour::black;
        const int y = (k + 3) * dy;
        // A marked row's date is printed without "DEL"; its blank stays.
        d.text(m + dx, y, marked ? cells.value(0).mid(3) : cells.value(0), c, fs);
        for (int col = 1; col <= t.columnCount; ++col) d.text(m + (17 + 8 * (col - 1)) * dx, y, cells.value(col), c, fs);
    };
    std::vector<Drawing> pages;
    int next = 1;
    do {
        Drawing d;
        d.text(2 * m, dy, QStringLiteral("Тема (объект наблюдения): ") + t.themeName + QLatin1Char('.'), colour::black, fs);
        rowText(d, 0, 0);
        for (int k = 1; k <= perPage && next <= t.rowCount; ++k, ++next) rowText(d, k, next);
        pages.push_back(std::move(d));
    } while (next <= t.rowCount);
    return pages;
}

Drawing trendPage(const Program& p, int dpiX, int dpiY)
{
    const ThemeState& t = p.theme;
    PlotFrame f;
    f.left = centimetres(3, dpiX);
    f.right = f.left + centimetres(17, dpiX);
    f.top = 50;
    f.bottom = f.top + centimetres(17, dpiY);
    long double tMin = t.tMin, tMax = t.tMax, yMin = t.yMin, yMax = t.yMax;
    TrendScale s;
    Drawing d;
    TrendStyle style;
    style.fontSize = 8;
    style.square = 4;
    style.printed = true;
    if (computeTrendScale(tMin, tMax, yMin, yMax, f, false, s)) {
        ThemeState range = t;
        range.tMin = tMin, range.tMax = tMax;
        d = trendDrawing(range, s, f, style, 0, 0);
    }
    const int fs = style.fontSize;
    const QString a = QStringLiteral("a=") + fmtF(t.slopeA, 10, 5);
    const QString b = QStringLiteral("b=") + fmtF(t.interceptB, 10, 5);
    const QString r = QStringLiteral("r=") + fmtF(t.correlationR, 10, 5);
    d.text(f.right - 240, f.bottom - 20 * fs, a, colour::green, fs);
    d.text(f.right - 240, f.bottom - 16 * fs, b, colour::green, fs);
    d.text(f.right - 240, f.bottom - 12 * fs, r, colour::green, fs);
    d.text(f.left + dpiX, f.top + 8, cut(QStringLiteral("Тема: ") + t.themeName, 22), colour::navy, fs);
    d.text(f.left + dpiX, f.top + 48, cut(QStringLiteral("Вещество: ") + t.trendName, 42), colour::navy, fs);
    return d;
}

}  // namespace ze6r
