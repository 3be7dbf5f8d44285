#pragma once
// The picture's geometry, time window and scales, and the marking editor's pending command.
#include <QString>

#include <cstdint>
#include <memory>

namespace ze6r {

struct PeakTable;

// What the next redraw of the picture paints. Overlay and subtraction add to the picture on the
// screen or paint a shorter sequence; every other change repaints it whole.
enum class DrawRequest : std::uint8_t { Full, CurveOnly, AfterSubtraction };

struct ViewState {
    std::uint16_t pictureLeft = 0, pictureTop = 0, pictureRight = 0, pictureBottom = 0;
    std::uint16_t plotLeft = 0, plotTop = 0, plotRight = 0, plotBottom = 0;
    std::int16_t zeroLineY = 0;
    std::uint16_t rulerX = 0;
    std::uint16_t viewStartSec = 0;
    std::uint16_t viewEndSec = 0;
    long double verticalScale = 1.0L;
    std::int16_t signalOffset = 0;
    std::int16_t countsPerPixel = 1;
    std::int16_t tickStepPx = 1;
    long double tickLabelMultiplier = 1.0L;
    long double pointsPerPixel = 1.0L;
    std::uint16_t windowStartPoint = 0;
    bool fragmentMode = false;
    bool fragmentArmed = false;
    bool setupArmed = false;

    // The paint box as the main window last laid it out: a newly processed chromatogram takes
    // its picture bottom from it (0 while no window has been laid out).
    int paintBoxWidth = 0;
    int paintBoxHeight = 0;

    DrawRequest drawRequest = DrawRequest::Full;

    // Marking editor: the peak chosen by the current command, the first peak of a group being
    // declared (or the peak whose reference name moves), and the prompt shown in Label8.
    std::uint8_t editPeak = 0;
    std::int16_t editFirstPeak = 0;
    QString editPrompt;
    // The peak list as it was before an insertion made room for its new peak, so that an
    // insertion given up before its right border leaves the list untouched.
    std::shared_ptr<PeakTable> insertionBackup;
};

}  // namespace ze6r
