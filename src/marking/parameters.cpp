#include "marking/parameters.h"

#include "app/program.h"
#include "common/numbers.h"

namespace ze6r {

void showParameters(Program& p)
{
    const std::int64_t period = nearestInt(1000.0L / p.chrom.adcFrequency);
    if (p.method.filterTimeMs < period) p.method.filterTimeMs = static_cast<std::int16_t>(std::min<std::int64_t>(period, 32767));
    p.ui.refresh(Window::Parameters);
}

}  // namespace ze6r
