#pragma once
// Standard message boxes and the open dialog behind the core's Ui callbacks.
#include "app/ui.h"

class QWidget;

namespace ze6r {

// Fills inform, confirm, warn and chooseFiles with Qt dialogs over parent.
void installMessageBoxes(Ui& ui, QWidget* parent);

}  // namespace ze6r
