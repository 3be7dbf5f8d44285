#pragma once
// The peak table on the main window: the grid StringGrid1 under the picture, its events, and the
// Enter key / "Далее: таблица пиков (Enter)" that builds the table.
#include <functional>

class QTableWidget;
class TForm1;
class TForm7;

namespace ze6r {

struct Program;
struct PeakTableView;

// Puts the table's texts into the grid: row 0 the headings, row k peak k; silver background,
// navy text, cells read-only.
void showPeakTableView(QTableWidget* grid, const PeakTableView& v);
// Refills the main window's grid (and its labels) from the current peak table.
void refillPeakTableGrid(TForm1& w, Program& p);
// Builds the peak table from the main window: does nothing unless viewState is 1. Afterwards the
// marking buttons are disabled, "Печать изображения" enabled, the grid filled and its panel
// raised to 120 pixels. A file failure is shown and ends the action.
void runPeakTableBuild(TForm1& w, Program& p);
// Wires Enter, SpeedButton8 and the grid's click, double click and d key into the main window.
// possible gives the possible-substances window once it exists.
void installPeakTable(TForm1& w, Program& p, std::function<TForm7*()> possible);

}  // namespace ze6r
