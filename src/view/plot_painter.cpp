/*
 * Replays a scene's steps on a canvas in the order they were added, so later steps paint over
 * earlier ones. Pen mode, font size and font angle are put back after the steps that change them,
 * and other steps rely on that. The start screen is painted straight from its computed lines,
 * without a scene.
 */
#include "view/plot_painter.h"

#include "platform/canvas.h"

namespace ze6r {

void paintScene(Canvas& c, const PlotScene& s)
{
    for (const PlotStep& st : s.steps) {
        switch (st.kind) {
        case PlotStep::Kind::Line:
            c.setPenColour(st.colour);
            c.setPenMode(st.mode);
            c.line(st.x1, st.y1, st.x2, st.y2);
            // Polyline steps set no pen mode, so an exclusive-or left on would carry over into
            // them.
            c.setPenMode(PenMode::Copy);
            break;
        case PlotStep::Kind::Polyline:
            c.setPenColour(st.colour);
            c.polyline(st.points);
            break;
        case PlotStep::Kind::Fill: c.fillRect(st.x1, st.y1, st.x2, st.y2, st.colour); break;
        case PlotStep::Kind::Frame:
            c.setPenColour(st.colour);
            c.setPenMode(st.mode);
            c.frame(st.x1, st.y1, st.x2, st.y2);
            c.setPenMode(PenMode::Copy);
            break;
        case PlotStep::Kind::Text:
            c.setFontColour(st.colour);
            c.setFontSize(st.fontSize);
            c.setFontAngle(st.angle);
            c.textOut(st.x1, st.y1, st.text);
            c.setFontAngle(0);
            c.setFontSize(8);
            break;
        }
    }
    // The pen colour, by contrast, stays as the last step left it.
    c.setFontColour(plotcolour::navy);
}

void paintStartScreen(Canvas& c, int L, int T, int R, int B)
{
    // An empty box yields no lines, so nothing is painted.
    for (const ColouredLine& l : startScreenLines(L, T, R, B)) {
        c.setPenColour(l.colour);
        c.line(l.x1, l.y1, l.x2, l.y2);
    }
}

}  // namespace ze6r
