#pragma once
// The chromatogram picture as a list of drawing steps: the core computes every coordinate, colour,
// text and pen mode in the order the picture is painted, and a short painter walks the list on a
// canvas (the window's picture, an exported picture or a printer page).
#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

namespace ze6r {

enum class PenMode : std::uint8_t { Copy, Xor, NotXor };

// Colours as 0xRRGGBB.
namespace plotcolour {
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t navy = 0x000080;
constexpr std::uint32_t blue = 0x0000FF;
constexpr std::uint32_t green = 0x008000;
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t olive = 0x808000;
constexpr std::uint32_t fuchsia = 0xFF00FF;
constexpr std::uint32_t maroon = 0x800000;
constexpr std::uint32_t teal = 0x008080;
constexpr std::uint32_t purple = 0x800080;
constexpr std::uint32_t gray = 0x808080;
constexpr std::uint32_t lime = 0x00FF00;
constexpr std::uint32_t rgb(int r, int g, int b)
{
    return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}
}  // namespace plotcolour

struct PlotStep {
    enum class Kind : std::uint8_t { Line, Polyline, Fill, Frame, Text };
    Kind kind = Kind::Line;
    // Line: (x1, y1) to (x2, y2), both ends drawn. Fill: the rectangle (x1, y1)-(x2, y2) filled,
    // right and bottom edge excluded. Frame: its outline. Text: top-left corner at (x1, y1) before
    // rotation; the text runs upward when angle is 90.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint32_t colour = plotcolour::navy;
    PenMode mode = PenMode::Copy;
    QString text;
    int fontSize = 8;
    int angle = 0;
    std::vector<QPoint> points;  // Polyline

    bool operator==(const PlotStep&) const = default;
};

struct PlotScene {
    std::vector<PlotStep> steps;

    void line(int x1, int y1, int x2, int y2, std::uint32_t colour, PenMode mode = PenMode::Copy);
    void fill(int x1, int y1, int x2, int y2, std::uint32_t colour);
    void frame(int x1, int y1, int x2, int y2, std::uint32_t colour);
    void text(int x, int y, const QString& t, std::uint32_t colour, int fontSize = 8, int angle = 0);
    void polyline(std::vector<QPoint> pts, std::uint32_t colour);

    // Steps of one kind, and the texts drawn, in painting order (for callers that check them).
    std::vector<const PlotStep*> ofKind(PlotStep::Kind k) const;
    const PlotStep* findText(const QString& t) const;
};

}  // namespace ze6r
