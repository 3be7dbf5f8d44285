#pragma once
// The results database: the open theme with its table, the candidate list of a new theme, and
// the trend plot of one column.
#include "results/theme_grid.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace ze6r {

// The three views of the results window.
enum class BaseView { Table, Candidates, Trend };

// One row of the open theme (index 0 of ThemeState::rows is unused).
struct ThemeRow {
    QString rowNumber;       // characters 1-6 of the row line, kept as they stand
    QString rowTime;         // characters 17-22, " 12:00" for every row written here
    bool rowKept = true;     // false: marked for deletion
    long double rowDay = 0;  // days since the date of row 1 (Real6)
};

// The axis scale of a trend plot on one frame.
struct TrendScale {
    long double tStart = 0, tEnd = 1, tStep = 1;
    long double yStart = 0, yEnd = 1, yStep = 1;
    int tCount = 1, yCount = 1;
    int tDecimals = 0, yDecimals = 0;
    int tPixels = 1, yPixels = 1;
};

// A plot frame in pixels (or printer dots).
struct PlotFrame {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct ThemeState {
    QString themeName;             // at most 16 characters; the file is themeName + ".db"
    std::uint8_t themeKind = 0;
    QString themeUnit;             // at most 16 characters; "d", "h", "m", "n" by its first one
    long double themeReserve = 0;  // Real6, carried through base.dat and the theme file
    int columnCount = 0;
    // Every row of the file is loaded, however many there are, so that a save never drops one.
    int rowCount = 0;
    std::vector<ThemeRow> rows = std::vector<ThemeRow>(1);  // 1-based
    long double firstDay = 0;      // day number of the date of row 1
    int pendingDeletions = 0;      // the theme counts as modified while this is not 0

    // The cells of the window's StringGrid1: row 0 the headings, column 0 the dates. In the
    // candidate list of a new theme they hold the candidates and their values.
    ThemeGrid grid;

    // The current result as the window shows it: the file text of tabl.txt's heading (folder,
    // separator, base name), that chromatogram's comment, today's date.
    QString currentFileText, currentComment, currentDate;

    BaseView view = BaseView::Table;
    std::vector<bool> candidateKept;  // the candidate list of a new theme, 1-based
    bool namingStep = false;       // the first press of "Далее" was made
    std::uint8_t newKind = 0;      // kind of the theme being prepared

    // The trend plot.
    QString trendName;                                        // at most 32 characters
    std::vector<long double> trendValue = std::vector<long double>(1);  // 1-based, C/Co %
    long double tMin = 0, tMax = 0, yMin = 0, yMax = 0;       // data range
    TrendScale scale;                                         // the screen plot's scale
    bool scaleValid = false;       // false while the range was too short to draw ("Мало точек")
    long double slopeA = 0, interceptB = 0, correlationR = 0;
    bool lineValid = false;        // a line was fitted (at least one kept row)
    int trendRulerX = 100;
    bool trendFragmentArmed = false;
    bool dragging = false;
    QPoint dragStart, dragCurrent;
    bool fragmentShown = false;    // the picture is a fragment, not the overview
};

}  // namespace ze6r
