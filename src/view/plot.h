#pragma once
// The chromatogram picture of the main window: frame and signal axis, time axis, curve, peak
// marks, names, reference marks, temperature program, ruler and its readout, start screen.
// Each piece appends its drawing steps to a scene and keeps the scales it computes in the view
// state, as the later pieces and the navigation need them.
#include "view/plot_scene.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace ze6r {
struct Program;

// Curve colours by overlayCount mod 10.
extern const std::array<std::uint32_t, 10> kCurveColours;
std::uint32_t curveColour(int overlayCount);

// The signal axis for a plot H pixels high at a vertical magnification.
struct SignalAxis {
    std::int16_t tickStepPx = 1;
    long double tickLabelMultiplier = 1;
    std::int16_t countsPerPixel = 1;
};
SignalAxis signalAxis(int plotHeight, long double verticalScale);
// verticalScale held within 0.5..256.
long double clampVerticalScale(long double s);

// The time axis: pixels per step, minutes per step and the number of steps across W pixels.
struct TimeAxis {
    long double pixelsPerStep = 0;
    int stepMin = 1;
    int steps = 0;
};
TimeAxis timeAxis(int plotWidth, int viewStartSec, int viewEndSec);

// The text of the curve's file label: what follows the data folder in the path, at most 32
// characters.
QString curveFileLabel(const QString& fileName, const QString& dataFolder);

// x of a sample index in the current window (pointsPerPixel and windowStartPoint of the last curve).
int sampleX(const Program& p, long double index);
// Computes pointsPerPixel and windowStartPoint from the time window.
void computeWindowPoints(Program& p);

void drawFrameAndSignalAxis(Program& p, PlotScene& s);
void drawTimeAxis(Program& p, PlotScene& s);
void drawCurve(Program& p, PlotScene& s);
void drawTemperatureProgram(Program& p, PlotScene& s);
void drawPeakMarks(Program& p, PlotScene& s);
void drawPeakNames(Program& p, PlotScene& s);
void drawIdentifiedNames(Program& p, PlotScene& s);
void drawReferenceMarks(Program& p, PlotScene& s);
// The ruler: a red line in exclusive-or mode; drawing it twice at one x erases it.
void drawRulerLine(const Program& p, PlotScene& s);

// The readings of the ruler for Label1, Label2 and Label3 of Panel2.
struct RulerReadout {
    QString time, signal, temperature;
};
RulerReadout updateRulerReadout(const Program& p);
// The ruler's time in seconds and the sample under it (0 when it lies outside the signal).
long double rulerTimeSec(const Program& p);
int rulerSampleIndex(const Program& p);
// The programmed column temperature at t minutes. After the last point of the program the final
// temperature holds; a program without segments stays at its first temperature.
long double programTemperatureAt(const Program& p, long double minutes);

// Whole pictures: redrawView below the peak-table stage, redrawTable in it; redrawPicture
// chooses by viewState.
PlotScene redrawView(Program& p);
PlotScene redrawTable(Program& p);
PlotScene redrawPicture(Program& p);
// After a subtraction: frame, time axis, curve, peak marks and identified names, no ruler.
PlotScene redrawAfterSubtraction(Program& p);
// The overlay adds only its curve (and file label) to the picture on the screen.
PlotScene overlayCurve(Program& p);

// The steps the next redraw paints, by p.view.drawRequest: the whole picture, the overlay curve
// alone, or the sequence after a subtraction.
PlotScene requestedScene(Program& p);

// The start screen's diagonal lines in the box (L, T)-(R, B), shading from corner to corner.
struct ColouredLine {
    int x1, y1, x2, y2;
    std::uint32_t colour;
};
std::vector<ColouredLine> startScreenLines(int L, int T, int R, int B);

}  // namespace ze6r
