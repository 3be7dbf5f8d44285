#include "view/chromatogram_print.h"

#include "app/program.h"
#include "common/numbers.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "view/plot.h"

#include <QDir>

#include <algorithm>

namespace ze6r {

namespace {

constexpr int kRowsPerPage = 70;

// Above 300 dpi the printed cells and fixed distances grow with the resolution, so that a font
// of a given size in points still fits its cell; at 300 dpi and below they are used as they are.
long double densityScale(int dpi) { return dpi > 300 ? static_cast<long double>(dpi) / 300.0L : 1.0L; }

int dots(long double v, long double scale) { return static_cast<int>(nearestInt(v * scale)); }

// Character ranges of a table row and the position each is printed at; characters 53 to 55 are
// the blanks before the name and are not printed.
struct TableColumn {
    int from, to, at;
};
constexpr TableColumn kTableColumns[] = {{1, 3, 1},   {4, 12, 4},   {13, 21, 13}, {22, 31, 22},
                                         {32, 41, 32}, {42, 52, 42}, {56, 0, 53}};

class PageWriter {
public:
    explicit PageWriter(TextPrintout& out) : out_(out) { out_.pages.emplace_back(); }

    // The row of line counter i; a row 1 starts a new page (the very first page is begun already).
    int row(int i)
    {
        const int r = (i % out_.rowsPerPage) + 1;
        if (r == 1 && started_) out_.pages.emplace_back();
        started_ = true;
        return r;
    }
    void put(int x, int y, const QString& text)
    {
        started_ = true;
        out_.pages.back().push_back(PrintedText{x, y, text});
    }

private:
    TextPrintout& out_;
    bool started_ = false;
};

}  // namespace

TextPrintout tableAndPassportLayout(const QStringList& table, const QStringList& passport, int dpiX, int pageHeight)
{
    TextPrintout out;
    out.fontPoints = dpiX <= 150 ? 8 : 10;
    out.cell = dots(2 * out.fontPoints, densityScale(dpiX));
    out.lineHeight = 2 * out.cell;
    // A third of an inch, whatever the resolution.
    out.margin = std::max(dpiX, 0) / 3;
    out.rowsPerPage = kRowsPerPage;
    if (pageHeight > 0) out.rowsPerPage = std::clamp(pageHeight / out.lineHeight - 1, 1, kRowsPerPage);

    const int c = out.cell, h = out.lineHeight, m = out.margin;
    PageWriter page(out);
    int i = 1;
    for (int n = 0; n < table.size(); ++n, ++i) {
        const QString& line = table[n];
        if (i == 2 || i == 4) continue;
        if (i == 1) {
            page.put(m, i * h, line);
            continue;
        }
        const int y = page.row(i) * h;
        for (const TableColumn& col : kTableColumns) {
            const QString part = col.to ? field(line, col.from, col.to - col.from + 1) : fieldFrom(line, col.from);
            if (!part.trimmed().isEmpty()) page.put(m + col.at * c, y, part);
        }
    }

    i += 3;
    page.put(2 * dpiX, page.row(i) * h, QStringLiteral("Паспорт"));
    i += 2;
    for (const QString& line : passport) {
        const int y = page.row(i) * h;
        page.put(m, y, field(line, 1, 28));
        const QString rest = fieldFrom(line, 29);
        if (!rest.isEmpty()) page.put(m + 32 * c, y, rest);
        ++i;
    }
    return out;
}

SpreadRows spreadRows(const std::vector<int>& wanted, int pitch, int top, int bottom)
{
    SpreadRows out;
    const auto n = static_cast<int>(wanted.size());
    out.pitch = pitch;
    if (n == 0) return out;
    if (static_cast<long long>(n) * pitch > bottom - top) out.pitch = std::max(1, (bottom - top) / n);
    out.tops.resize(wanted.size());
    for (int i = 0; i < n; ++i) {
        const int below = i == 0 ? top : out.tops[static_cast<std::size_t>(i - 1)] + out.pitch;
        out.tops[static_cast<std::size_t>(i)] = std::max(wanted[static_cast<std::size_t>(i)], below);
    }
    for (int i = n - 1; i >= 0; --i) {
        const int above = i == n - 1 ? bottom - out.pitch : out.tops[static_cast<std::size_t>(i + 1)] - out.pitch;
        out.tops[static_cast<std::size_t>(i)] = std::min(out.tops[static_cast<std::size_t>(i)], above);
    }
    return out;
}

int printedRowPitch(int fontPoints, int dpi)
{
    // a line of the printed font with its leading: 1.15 of its size
    return static_cast<int>(nearestInt(fontPoints * 1.15L * dpi / 72.0L));
}

StripFrame stripFrame(int dpiX, int dpiY)
{
    StripFrame f;
    f.left = static_cast<int>(nearestInt(dpiX * 90.0L / 25.4L));
    f.right = f.left + static_cast<int>(nearestInt(dpiX * 110.0L / 25.4L));
    f.top = dots(45, densityScale(dpiY));
    f.bottom = f.top + static_cast<int>(nearestInt(dpiY * 260.0L / 25.4L));
    return f;
}

PlotScene chromatogramStrip(Program& p, const GridPercents& percents)
{
    PlotScene s;
    if (p.state.viewState != 4) return s;

    const int dpiX = p.settings.printerDpiX > 0 ? p.settings.printerDpiX : 300;
    const int dpiY = p.settings.printerDpiY > 0 ? p.settings.printerDpiY : 300;
    const long double scale = densityScale(dpiX);
    const StripFrame f = stripFrame(dpiX, dpiY);
    const int L = f.left, R = f.right, T = f.top, B = f.bottom;
    const Chromatogram& ch = p.chrom;
    ViewState& v = p.view;

    // Full scale (32767 counts) across the strip's width at verticalScale 1.
    const auto C = static_cast<std::int16_t>(std::max<std::int64_t>(1, nearestInt(32767.0L / (R - L))));
    // held as a stored real, as on the screen, so that exact halves of a row round alike
    const long double K = toReal6((static_cast<long double>(v.viewEndSec) - v.viewStartSec) / ch.decimation /
                                  (B - T) * ch.adcFrequency);
    const auto S0 = static_cast<std::uint16_t>(
        std::clamp<std::int64_t>(nearestInt(ch.adcFrequency * v.viewStartSec / ch.decimation), 0, 65535));
    v.countsPerPixel = C;
    v.pointsPerPixel = K;
    v.windowStartPoint = S0;

    auto signalX = [&](long double counts) {
        return (counts + v.signalOffset) * v.verticalScale / C + L;
    };

    // The curve, one sample per row of printer dots.
    std::vector<QPoint> curve{QPoint(L, T)};
    for (int y = T; y < B; ++y) {
        const std::int64_t index = nearestInt(K * (y - T) + 1 + S0);
        if (index > ch.sampleCount) break;
        const long double x = std::clamp<long double>(signalX(ch.samples[static_cast<std::size_t>(index)]), L, R);
        curve.emplace_back(static_cast<int>(nearestInt(x)), y);
    }
    s.polyline(std::move(curve), plotcolour::navy);

    QString title = QStringLiteral("Хроматограмма ") + ch.dataFolder + QDir::separator()
                    + curveFileLabel(ch.fileName, ch.dataFolder);
    if (!v.fragmentMode)
        title += QStringLiteral(" целиком");
    else
        title += QStringLiteral(" от") + fmtF(v.viewStartSec / 60.0L, 7, 0) + QStringLiteral(" до")
                 + fmtF(v.viewEndSec / 60.0L, 7, 0) + QStringLiteral(" мин");
    const int ten = dots(10, scale);
    s.text(ten, ten, title, plotcolour::navy);
    s.line(ten, T, R, T, plotcolour::navy);

    const int c = dots(16, scale);
    auto columnX = [&](int pos) { return ten + pos * c; };
    const int headY = dots(50, scale);
    s.text(columnX(1), headY, QStringLiteral("N"), plotcolour::maroon);
    s.text(columnX(5), headY, QStringLiteral("t, мин"), plotcolour::maroon);
    s.text(columnX(14), headY, QStringLiteral("C, %wt"), plotcolour::maroon);
    s.text(columnX(23), headY, QStringLiteral("C, %vol"), plotcolour::maroon);
    s.text(columnX(32), headY, QStringLiteral("Вещество"), plotcolour::maroon);

    // A window of no length puts every peak on one row: no marks and no rows can be placed.
    const bool placeable = K > 0;
    auto rowOf = [&](long double index) { return T + static_cast<int>(nearestInt((index - S0) / K)); };
    auto inSignal = [&](int index) { return index >= 0 && index <= ch.sampleCount; };

    const int m = dots(10, scale);
    PeakTable& pk = p.peaks;
    QPoint P(L, T);
    for (int k = 1; placeable && k <= pk.peakCount; ++k) {
        const auto K1 = static_cast<std::size_t>(k);
        if (inSignal(pk.peakStart[K1])) pk.peakStartLevel[K1] = ch.samples[pk.peakStart[K1]];
        if (inSignal(pk.peakEnd[K1])) pk.peakEndLevel[K1] = ch.samples[pk.peakEnd[K1]];
        const int ys = rowOf(pk.peakStart[K1]);
        const int ye = rowOf(pk.peakEnd[K1]);
        if (ys < T || ye > B) continue;
        const int xs = static_cast<int>(nearestInt(signalX(pk.peakStartLevel[K1])));
        const int xe = static_cast<int>(nearestInt(signalX(pk.peakEndLevel[K1])));
        const char kind = pk.peakKind[K1];
        if (kind == 'B' || kind == 'M') {
            if (P.x() < R) s.line(P.x(), P.y(), xs, ys, plotcolour::gray);
            P = QPoint(xs, ys);
            const int half = kind == 'B' ? 3 * m : m;
            s.line(xs - half, ys, xs + half, ys, plotcolour::red);
        }
        if (xe - m >= L && xe + m <= R) {
            const int half = kind == 'E' ? 3 * m : m;
            s.line(xe - half, ye, xe + half, ye, plotcolour::green);
            if ((kind == 'E' || kind == 'M') && P.x() < R) {
                s.line(P.x(), P.y(), xe, ye, plotcolour::red);
                P = QPoint(xe, ye);
            }
        }
    }

    // Each row stands level with its peak's apex; rows of close peaks are pushed apart so that
    // none covers another, and a pushed row is joined to its peak by a leader line.
    const int firstRowY = dots(90, scale);
    std::vector<int> rowPeaks, wanted;
    for (int k = 1; placeable && k <= pk.peakCount; ++k) {
        const int y = rowOf(static_cast<long double>(pk.peakApex[static_cast<std::size_t>(k)]) - 1);
        if (y > B || y < firstRowY) continue;
        rowPeaks.push_back(k);
        wanted.push_back(y);
    }
    constexpr int kRowPoints = 8;
    const int pitch = printedRowPitch(kRowPoints, dpiY);
    const SpreadRows rows = spreadRows(wanted, pitch, firstRowY, B);
    // rows squeezed closer than a line of 8 points take a font that fits them
    const int points = rows.pitch >= pitch ? kRowPoints : std::max(1, kRowPoints * rows.pitch / pitch);
    const int leaderStart = L - static_cast<int>(nearestInt(dpiX * 5.0L / 25.4L));
    constexpr std::uint32_t black = 0x000000;
    for (std::size_t i = 0; i < rowPeaks.size(); ++i) {
        const int k = rowPeaks[i];
        const auto K1 = static_cast<std::size_t>(k);
        const int y = rows.tops[i];
        if (y != wanted[i]) s.line(leaderStart, y + rows.pitch / 2, L, wanted[i], plotcolour::gray);
        const long double minutes = pk.peakApex[K1] / ch.adcFrequency * ch.decimation / 60.0L;
        const bool hasRow = k <= static_cast<int>(percents.size());
        const long double wt = hasRow ? readReal(percents[K1 - 1].first) : 0;
        const long double vol = hasRow ? readReal(percents[K1 - 1].second) : 0;
        s.text(columnX(1), y, fmtI(k, 4), black, points);
        s.text(columnX(5), y, fmtF(minutes, 9, 2), black, points);
        s.text(columnX(14), y, fmtF(wt, 9, 3), black, points);
        s.text(columnX(23), y, fmtF(vol, 9, 3), black, points);
        s.text(columnX(32), y, pk.peakName[K1], black, points);
    }
    return s;
}

}  // namespace ze6r
