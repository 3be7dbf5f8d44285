#pragma once
// Standard message boxes and the open dialog behind the core's Ui callbacks.
#include "app/ui.h"

class QWidget;

namespace ze6r {

// Fills inform, confirm, warn and chooseFiles with Qt dialogs. Each dialog belongs to the window
// the user is working in (parent when there is none), so that the window manager keeps it in
// front of that window and the window has its place in front back when the dialog closes.
void installMessageBoxes(Ui& ui, QWidget* parent);

// The window a dialog raised now belongs to: an open modal dialog, else the active window, else
// fallback.
QWidget* dialogOwner(QWidget* fallback);
// After a dialog: its owner in front of the other windows again, with the keys.
void giveBackFront(QWidget* owner);

}  // namespace ze6r
