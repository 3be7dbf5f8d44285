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
    // The window shows either the theme's table or the candidate list of a new theme (its
    // candidates, their values and marks); the print follows what is shown.
    const bool candidates = t.view == BaseView::Candidates;
    const int lastRow = static_cast<int>(t.grid.size()) - 1;
    const int rowCount = candidates ? lastRow : std::min(t.rowCount, lastRow);
    const int columnCount = candidates ? 1 : t.columnCount;
    const auto isMarked = [&](int i) {
        if (i == 0) return false;
        if (candidates) return i < static_cast<int>(t.candidateKept.size()) && !t.candidateKept[i];
        return !t.rows[i].rowKept;
    };
    // Lines of a page sit at (k + 3) * dy; the heading takes k = 0.
    const int perPage = pageHeight > 0 ? std::max(1, pageHeight / dy - 4) : std::max(1, rowCount);
    const auto rowText = [&](Drawing& d, int k, int i) {
        // a theme that could not be loaded has no rows, not even its heading
        if (i >= static_cast<int>(t.grid.size())) return;
        const auto cell = [&](int col) { return t.grid.cell(static_cast<std::size_t>(i), col); };
        const bool marked = isMarked(i);
        const std::uint32_t c = (i == 0 || marked) ? colour::red : colour::black;
        const int y = (k + 3) * dy;
        // A marked row's date is printed without "DEL"; its blank stays.
        d.text(m + dx, y, marked ? cell(0).mid(3) : cell(0), c, fs);
        for (int col = 1; col <= columnCount; ++col) d.text(m + (17 + 8 * (col - 1)) * dx, y, cell(col), c, fs);
    };
    std::vector<Drawing> pages;
    int next = 1;
    do {
        Drawing d;
        d.text(2 * m, dy, QStringLiteral("Тема (объект наблюдения): ") + t.themeName + QLatin1Char('.'), colour::black, fs);
        rowText(d, 0, 0);
        for (int k = 1; k <= perPage && next <= rowCount; ++k, ++next) rowText(d, k, next);
        pages.push_back(std::move(d));
    } while (next <= rowCount);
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
