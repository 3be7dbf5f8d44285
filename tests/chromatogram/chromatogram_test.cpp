/*
 * Checks the two scales: sample 250 lies at 250 * 3 / 12.5 = 60 s, and 32768 counts are 156.25 mV
 * times ten to the range exponent.
 */
#include "chromatogram/chromatogram.h"

#include <gtest/gtest.h>

using namespace ze6r;

TEST(Scales, SampleTimeAndMillivolts)
{
    Chromatogram c;
    c.adcFrequency = 12.5L;
    c.decimation = 3;
    EXPECT_DOUBLE_EQ(double(sampleTimeSec(c, 250)), 60.0);

    c.rangeExponent = 0;
    EXPECT_NEAR(double(countsToMv(c, 32767)), 156.245231628, 1e-9);
    EXPECT_DOUBLE_EQ(double(countsToMv(c, 32768)), 156.25);
    c.rangeExponent = 2;
    EXPECT_NEAR(double(countsToMv(c, 32767)), 15624.5231628, 1e-7);
}
