#pragma once
// The pictures of the group windows as plain lists of shapes: the core computes every coordinate,
// colour and text, and a short painter in the window (or on a printer page) walks the list.
#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

namespace ze6r {

// Colours as 0xRRGGBB, named as the windows name them.
namespace colour {
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t silver = 0xC0C0C0;
constexpr std::uint32_t grey = 0x808080;
constexpr std::uint32_t navy = 0x000080;
constexpr std::uint32_t blue = 0x0000FF;
constexpr std::uint32_t aqua = 0x00FFFF;
constexpr std::uint32_t lime = 0x00FF00;
constexpr std::uint32_t green = 0x008000;
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t buttonFace = 0xF0F0F0;
constexpr std::uint32_t rgb(int r, int g, int b) { return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b); }
}  // namespace colour

struct Shape {
    enum class Kind { Line, Rect, Frame, Text, Polyline };
    Kind kind = Kind::Line;
    // Line: from (x1, y1) to (x2, y2). Rect: filled rectangle with outline, corners (x1, y1) and
    // (x2, y2) in any order, the right and bottom edge excluded. Frame: outline only.
    // Text: top-left corner at (x1, y1).
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint32_t pen = colour::black;
    std::uint32_t brush = colour::white;
    int fontSize = 8;  // before the text: no padding between the fields (a trend has two shapes a row)
    QString text;
    std::vector<QPoint> points;  // Polyline

    bool operator==(const Shape&) const = default;
};

struct Drawing {
    int width = 0;
    int height = 0;
    std::vector<Shape> shapes;

    void line(int x1, int y1, int x2, int y2, std::uint32_t pen);
    void rect(int x1, int y1, int x2, int y2, std::uint32_t pen, std::uint32_t brush);
    void frame(int x1, int y1, int x2, int y2, std::uint32_t pen);
    void text(int x, int y, const QString& t, std::uint32_t colour, int fontSize = 8);
    void polyline(std::vector<QPoint> pts, std::uint32_t pen);
    // The first text shape equal to t, or nullptr.
    const Shape* findText(const QString& t) const;

    bool operator==(const Drawing&) const = default;
};

}  // namespace ze6r
