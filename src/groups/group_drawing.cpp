/*
 * Builds a picture as an ordered list of shapes without painting anything. Each add method fills a
 * fresh Shape and appends it, so the order of the calls becomes the paint order and later shapes
 * cover earlier ones. Fields a kind does not use keep their defaults.
 */
#include "groups/group_drawing.h"

#include <utility>

namespace ze6r {

void Drawing::line(int x1, int y1, int x2, int y2, std::uint32_t pen)
{
    Shape s;
    s.kind = Shape::Kind::Line;
    s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2, s.pen = pen;
    shapes.push_back(std::move(s));
}

void Drawing::rect(int x1, int y1, int x2, int y2, std::uint32_t pen, std::uint32_t brush)
{
    Shape s;
    s.kind = Shape::Kind::Rect;
    s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2, s.pen = pen, s.brush = brush;
    shapes.push_back(std::move(s));
}

void Drawing::frame(int x1, int y1, int x2, int y2, std::uint32_t pen)
{
    Shape s;
    s.kind = Shape::Kind::Frame;
    s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2, s.pen = pen;
    shapes.push_back(std::move(s));
}

void Drawing::text(int x, int y, const QString& t, std::uint32_t c, int fontSize)
{
    Shape s;
    s.kind = Shape::Kind::Text;
    s.x1 = x, s.y1 = y, s.pen = c, s.text = t, s.fontSize = fontSize;
    shapes.push_back(std::move(s));
}

void Drawing::polyline(std::vector<QPoint> pts, std::uint32_t pen)
{
    Shape s;
    s.kind = Shape::Kind::Polyline;
    s.pen = pen;
    s.points = std::move(pts);
    shapes.push_back(std::move(s));
}

// The pointer goes into the shapes vector, so use it before adding another shape: the vector may
// reallocate and leave it dangling.
const Shape* Drawing::findText(const QString& t) const
{
    for (const Shape& s : shapes)
        if (s.kind == Shape::Kind::Text && s.text == t) return &s;
    return nullptr;
}

}  // namespace ze6r
