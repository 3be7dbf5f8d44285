#include "view/view_reset.h"

#include "app/program.h"
#include "common/numbers.h"
#include "view/navigation.h"

namespace ze6r {

void resetViewForNewChromatogram(Program& p)
{
    ViewState& v = p.view;
    // a newly processed chromatogram fills the paint box down to 8 pixels above its bottom
    int bottom = v.pictureBottom;
    if (v.paintBoxHeight > 0) bottom = v.paintBoxHeight - 8;
    if (v.paintBoxWidth > 0) v.pictureRight = static_cast<std::uint16_t>(std::max(0, v.paintBoxWidth - 8));
    v.pictureBottom = static_cast<std::uint16_t>(std::max(0, bottom));
    placePlotFrame(v);
    v.viewStartSec = 0;
    v.rulerX = static_cast<std::uint16_t>(v.plotLeft + 2);
    v.verticalScale = 1.0L;
    v.signalOffset = 0;
    v.fragmentMode = false;
    v.fragmentArmed = false;
    v.setupArmed = false;
    v.drawRequest = DrawRequest::Full;
    // an insertion left pending belongs to the peak list of the chromatogram before
    v.insertionBackup.reset();
}

}  // namespace ze6r
