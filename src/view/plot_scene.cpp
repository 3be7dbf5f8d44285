/*
 * Records drawing steps in a list for later painting. Each drawing method fills one step and
 * appends it, so the call order is the painting order; nothing is checked or clipped here. The two
 * lookups search the recorded steps without changing them.
 */
#include "view/plot_scene.h"

namespace ze6r {

namespace {
// Serves the kinds given by two corner points; other fields keep their defaults unless the caller
// sets them.
PlotStep shape(PlotStep::Kind kind, int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    PlotStep s;
    s.kind = kind;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.colour = colour;
    return s;
}
}  // namespace

void PlotScene::line(int x1, int y1, int x2, int y2, std::uint32_t colour, PenMode mode)
{
    PlotStep s = shape(PlotStep::Kind::Line, x1, y1, x2, y2, colour);
    s.mode = mode;
    steps.push_back(std::move(s));
}

void PlotScene::fill(int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    steps.push_back(shape(PlotStep::Kind::Fill, x1, y1, x2, y2, colour));
}

void PlotScene::frame(int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    steps.push_back(shape(PlotStep::Kind::Frame, x1, y1, x2, y2, colour));
}

void PlotScene::text(int x, int y, const QString& t, std::uint32_t colour, int fontSize, int angle)
{
    PlotStep s;
    s.kind = PlotStep::Kind::Text;
    s.x1 = x;
    s.y1 = y;
    s.text = t;
    s.colour = colour;
    s.fontSize = fontSize;
    s.angle = angle;
    steps.push_back(std::move(s));
}

void PlotScene::polyline(std::vector<QPoint> pts, std::uint32_t colour)
{
    PlotStep s;
    s.kind = PlotStep::Kind::Polyline;
    // The points were passed by value, so moving them here avoids a second copy of the curve.
    s.points = std::move(pts);
    s.colour = colour;
    steps.push_back(std::move(s));
}

// The pointers lead into steps itself: adding a step may move the storage and leave them dangling.
std::vector<const PlotStep*> PlotScene::ofKind(PlotStep::Kind k) const
{
    std::vector<const PlotStep*> out;
    for (const PlotStep& s : steps)
        if (s.kind == k) out.push_back(&s);
    return out;
}

// Finds the first text step equal to t as a whole, case included. The pointer has the same limited
// life as those of ofKind.
const PlotStep* PlotScene::findText(const QString& t) const
{
    for (const PlotStep& s : steps)
        if (s.kind == PlotStep::Kind::Text && s.text == t) return &s;
    return nullptr;
}

}  // namespace ze6r
