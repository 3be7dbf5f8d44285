#pragma once
// The twelve windows of the program and the Ui record that lets the core reach them.
#include "app/forms.h"
#include "app/ui.h"

#include <array>
#include <memory>

class QWidget;

namespace ze6r {

struct Program;

// Creates the windows in their fixed order, main window first, so that each creation step finds
// what the earlier ones prepared (the settings before the parameters window fills its grid).
// The main window is returned; the other eleven are its children.
std::unique_ptr<TForm1> createWindows(Program& p, Forms& f);

// Every window of the program, main window first.
const std::array<Window, 12>& allWindows();

// The window of one Ui window name (nullptr before it exists).
QWidget* windowOf(const Forms& f, Window w);

// show raises a window; refresh calls the window's
// refresh() when it has one; redraw repaints the main picture.
void connectWindows(Program& p, const Forms& f);
// Every grid of every window shows its texts whole: clipped at the cell's edge, never elided.
void showGridTextsWhole(const Forms& f);

}  // namespace ze6r
