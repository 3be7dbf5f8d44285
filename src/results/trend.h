#pragma once
// The trend of one theme column: values relative to row 1 against the time since row 1 in the
// theme's unit (days, hours, months or minutes), the
// axis scale, the least-squares line through the kept rows, the ruler readout, the fragment
// zoom, and the picture as a list of shapes that the window (or a page) paints.
#include "groups/group_drawing.h"
#include "results/theme_state.h"

#include <QString>

namespace ze6r {

struct Program;

inline const QString kFewPoints = QStringLiteral("Мало точек");
inline const QString kZeroFirstValue =
    QStringLiteral("Значение первой строки равно 0: содержание относительно него не вычисляется");

// The trend's own colour beside the shared ones.
constexpr std::uint32_t kMaroon = 0x800000;

constexpr int kTrendWidth = 545;
constexpr int kTrendHeight = 321;
// The plot frame on the window's picture.
PlotFrame screenFrame();

// The scale for the data range on a frame. When checkShort is set and the time span is under
// one day (oneDay units of the axis) the result is false and nothing is computed. A value span under 0.1 is widened by 0.05
// on each side, in the range itself.
bool computeTrendScale(long double& tMin, long double& tMax, long double& yMin, long double& yMax,
                       const PlotFrame& frame, bool checkShort, TrendScale& scale, long double oneDay = 1);
// Decimals shown for a step: 3 below 0.1, otherwise the powers of ten that make it whole.
int stepDecimals(long double step);

// The least-squares line y = a*t + b through the kept rows of the theme, as the overview fits it.
struct TrendLine {
    long double slopeA = 0, interceptB = 0, correlationR = 0;
    int keptRows = 0;
};

// The pixel of the point (day, value) on a frame with a scale.
QPoint trendPixel(const TrendScale& s, const PlotFrame& f, long double day, long double value);

struct RulerReadout {
    long double time = 0;
    QString timeText;     // width 8, 1 decimal
    QString contentText;  // width 8, 3 decimals, or "  *" beyond the last row
    QString dateText;     // approximate date D.M.YYYY of the day under the ruler
};
RulerReadout rulerReadout(const ThemeState& t, const PlotFrame& f);
// The unit word of the time axis by themeUnit's first character ("" for an unknown unit).
QString unitWord(const QString& unit);
// The same unit in Russian, as the printed axis and the ruler's caption name it ("дней" for "d"
// and for an unknown unit).
QString unitWordRu(const QString& unit);
// Time units per day of the theme's unit: "d" 1, "h" 24, "m" 0.0333, "n" 1440 (an unknown unit
// counts days). The time axis, the line and the ruler count in that unit.
long double unitsPerDay(const QString& unit);
// The time of row r on the axis: its days since row 1 in the theme's unit.
long double rowTime(const ThemeState& t, int r);

// Shapes of the plot: axes and labels, every point, the maroon polyline of the kept rows and
// (withLine) the green line from tMin to tMax.
struct TrendStyle {
    int fontSize = 8;
    int square = 2;            // half side of a point's square
    bool withLine = true;
    bool printed = false;      // the label positions of a printed page
};
Drawing trendDrawing(const ThemeState& t, const TrendScale& s, const PlotFrame& f, const TrendStyle& style,
                     int width, int height);
// The window's picture before the ruler is drawn on it (blank when there is no scale).
Drawing screenTrendDrawing(const ThemeState& t);

// Operations of the window's plot. Each one leaves p.theme telling what to show.
// The column c of the table (1 ... columnCount) becomes the trend; column 0 does nothing.
void plotTrend(Program& p, int column);
// The whole plot with the fitted line; "Мало точек" or a first value of 0 return to the table.
void drawOverview(Program& p);
void armFragment(Program& p);
// The ruler at mouse column x, limited to the frame.
void moveTrendRuler(Program& p, int x);
void startDrag(Program& p, QPoint at);
void dragTo(Program& p, QPoint at);
// Ends the rubber band at `at`; when the fragment was armed its range is plotted. True when a
// fragment was computed (its picture may be blank after "Мало точек").
bool endDrag(Program& p, QPoint at);
void backToTable(Program& p);

// The next picture number, taken as the chromatogram's picture export takes it
// (advancePictureCounter). Throws IoError when npict cannot be read or written.
int takePictureNumber(Program& p);

}  // namespace ze6r
