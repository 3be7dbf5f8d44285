#include "view/view_reset.h"

#include "app/program.h"
#include "common/numbers.h"

namespace ze6r {

void resetViewForNewChromatogram(Program& p)
{
    ViewState& v = p.view;
    v.plotLeft = static_cast<std::uint16_t>(v.pictureLeft + 9);
    v.plotRight = static_cast<std::uint16_t>(std::max(0, v.pictureRight - 32));
    v.plotTop = static_cast<std::uint16_t>(v.pictureTop + 16);
    v.plotBottom = static_cast<std::uint16_t>(std::max(0, v.pictureBottom - 1));
    v.zeroLineY = clamp16(nearest(v.plotBottom - 0.25L * (static_cast<int>(v.plotBottom) - static_cast<int>(v.plotTop))));
    v.viewStartSec = 0;
    v.rulerX = static_cast<std::uint16_t>(v.plotLeft + 2);
    v.verticalScale = 1.0L;
    v.signalOffset = 0;
    v.fragmentMode = false;
    v.fragmentArmed = false;
    v.setupArmed = false;
}

}  // namespace ze6r
