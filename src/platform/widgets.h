#pragma once
// Small pieces the windows share: the square speed button and the room a grid cell takes
// besides its text.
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

}  // namespace ze6r
