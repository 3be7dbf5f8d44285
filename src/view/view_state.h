#pragma once
// The picture's geometry, time window and scales.
#include <cstdint>

namespace ze6r {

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
};

}  // namespace ze6r
