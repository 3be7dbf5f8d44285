#pragma once
// Moving around the picture and measuring on it: the layout of the picture in the window, the
// time window, the vertical magnification, fragments, the offset, the inversion, the ruler and
// the set-up of two detection parameters by dragging over a peak. Each operation ends with a
// redraw through Ui::redraw unless said otherwise.
#include <QString>

namespace ze6r {
struct Program;
struct ViewState;

// The plot frame inside the picture rectangle, and the zero line a quarter of the plot height
// above its bottom.
void placePlotFrame(ViewState& v);
// The window was resized: the picture fills the paint box from pictureTop down to pictureBottom.
void layoutPicture(ViewState& v, int paintBoxWidth, int paintBoxHeight, int pictureTop, int pictureBottom);
// The bottom panel was resized: as layoutPicture, keeping pictureTop, and the picture at least
// 100 pixels high.
void layoutPictureAfterSplitter(ViewState& v, int paintBoxWidth, int paintBoxHeight, int pictureBottom);

// overlayCount 0 and no secondary load: the next redraw shows one curve.
void overlayReset(Program& p);

void windowLeft(Program& p);
void windowRight(Program& p);
void magnify(Program& p);
void reduce(Program& p);
void originalScale(Program& p);
void horizontalOverview(Program& p);
void invertSignal(Program& p);
void zeroAtRuler(Program& p);
void toggleTemperatureGraph(Program& p);

// The ruler moves to x, held within the plot frame. Returns the old x (the caller erases the
// line there by drawing it once more).
int moveRuler(Program& p, int x);

// The rubber band's corners, ordered so that x1 <= x2 and y1 <= y2.
struct DragRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
DragRect orderedRect(int ax, int ay, int bx, int by);
// The armed fragment or set-up action for a completed drag. Returns true when it redrew.
bool fragmentByRectangle(Program& p, const DragRect& r);
void detectionSetup(Program& p, const DragRect& r);
// Enter in Edit2: a window of the typed number of whole minutes from the current start.
void fragmentByWidth(Program& p, const QString& text);

}  // namespace ze6r
