#pragma once
// The printouts of the main window in printer dots: the peak table with the passport as text
// pages, and the chromatogram as a vertical strip (time down the page, signal to the right) with
// the peak table lined up beside the peaks. The numbers are computed here; a short painter puts
// them on the printer's pages.
#include "view/plot_scene.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ze6r {
struct Program;

// One text of a printed page, its top-left corner at (x, y) printer dots.
struct PrintedText {
    int x = 0, y = 0;
    QString text;
    bool operator==(const PrintedText&) const = default;
};

struct TextPrintout {
    int fontPoints = 10;
    int cell = 20;        // c: the width of one character position
    int lineHeight = 40;  // h = 2c
    int margin = 100;     // m: the left margin
    int rowsPerPage = 70;
    std::vector<std::vector<PrintedText>> pages;
};

// The layout of tabl.txt and pasp.txt at dpiX dots per inch on pages pageHeight dots high.
// Lines 2 and 4 of the table (its rules) are left out but still counted; the other lines after
// the first are cut into their columns. Below 300 dpi and on A4 at 300 dpi a page holds 70 rows;
// a page too short for them takes as many as fit, and above 300 dpi the cells grow with the
// resolution, so that nothing runs off the paper or over its neighbour. A pageHeight of 0 or
// less leaves the 70 rows.
TextPrintout tableAndPassportLayout(const QStringList& table, const QStringList& passport, int dpiX,
                                    int pageHeight = 0);

// The strip's rectangle in printer dots: 90 mm from the left, 110 mm wide, 260 mm from y = 45.
struct StripFrame {
    int left = 0, right = 0, top = 45, bottom = 45;
};
StripFrame stripFrame(int dpiX, int dpiY);

// The weight and volume percent of the grid's row k as printed beside the peak (columns 4 and 5
// of StringGrid1); percents[k - 1] belongs to peak k, a missing row prints as 0.
using GridPercents = std::vector<std::pair<QString, QString>>;

// Rows of text wanted at the tops wanted (in the order of their peaks down the page), placed
// between top and bottom (the last row's top at most bottom - pitch): each level with its peak
// where there is room, pushed down just enough where it would cover the row before, and pushed
// up from the bottom when the rows would run past it. When even that leaves too little room,
// the rows share what there is and the pitch shrinks to it.
struct SpreadRows {
    std::vector<int> tops;
    int pitch = 0;
};
SpreadRows spreadRows(const std::vector<int>& wanted, int pitch, int top, int bottom);

// The height of one printed row of text of the given size in points at dpi.
int printedRowPitch(int fontPoints, int dpi);

// The strip of the current chromatogram window with its peak marks and the table rows at the
// heights of the apexes (pushed apart where close peaks would pile them up, each pushed row with
// a gray leader line from its middle to its peak's time on the strip's edge). Nothing (an empty scene) outside the peak-table stage. Leaves the
// strip's scales in countsPerPixel, pointsPerPixel and windowStartPoint and refreshes every
// peak's start and end level from the signal, so the next screen redraw recomputes its own.
PlotScene chromatogramStrip(Program& p, const GridPercents& percents);

}  // namespace ze6r
