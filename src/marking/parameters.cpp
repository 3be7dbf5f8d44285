#include "marking/parameters.h"

#include "app/program.h"
#include "common/numbers.h"

#include <algorithm>

namespace ze6r {

void showParameters(Program& p)
{
    // one raw sample period, and never below 1 ms: above 2000 Hz the period rounds to 0
    const std::int64_t period = std::max<std::int64_t>(1, nearestInt(1000.0L / p.chrom.adcFrequency));
    if (p.method.filterTimeMs < period) p.method.filterTimeMs = static_cast<std::int16_t>(std::min<std::int64_t>(period, 32767));
    p.ui.refresh(Window::Parameters);
}

}  // namespace ze6r
