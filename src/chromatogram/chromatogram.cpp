/*
 * Scales raw counts to millivolts: with rangeExponent 2 the gain is 100, so 2097152 counts give
 * 1000000 mV.
 */
#include "chromatogram/chromatogram.h"

#include <cmath>

namespace ze6r {

long double signalGain(const Chromatogram& c)
{
    long double g = 1;
    for (int k = 0; k < c.rangeExponent; ++k) g *= 10;
    return g;
}

long double countsToMv(const Chromatogram& c, long double counts)
{
    return counts * signalGain(c) * 10000.0L / 2097152.0L;
}

}  // namespace ze6r
