#pragma once
// Small pieces the windows share: the square speed button, the room a grid cell takes besides
// its text, and the place of a secondary window on the screen.
#include <QMargins>
#include <QRect>
#include <QString>

class QPushButton;
class QTableView;
class QWidget;

namespace ze6r {

// A 25 × 25 button with a caption and a hint that never takes the keyboard focus away from
// the window's grid.
QPushButton* speedButton(const QString& caption, const QString& hint, QWidget* parent);
// What a cell takes besides its text: the focus-frame margin plus one pixel on each side, and
// the grid line.
int gridCellMargins(const QTableView* grid);

// The window manager's frame around a window: its own once shown, else the main window's.
QMargins windowFrameMargins(const QWidget* window, const QWidget* main);
// The rectangle wanted, moved (and cut when it is larger) so that it lies wholly on screen.
QRect placeInside(const QRect& wanted, const QRect& screen);
// Before a secondary window is shown: the first time it stands over the middle of the main
// window (unless it placed itself); every time its frame lies wholly on the available screen,
// the window made smaller when it does not fit.
void placeInsideScreen(QWidget* window, const QWidget* main);

}  // namespace ze6r
