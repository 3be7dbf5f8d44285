#include "common/real6.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace ze6r;

TEST(Real6, BytesOfTheDocumentedExamples)
{
    struct Case { long double value; Real6Bytes bytes; };
    const Case cases[] = {
        {1.0L, {0x81, 0, 0, 0, 0, 0}},
        {16.0L, {0x85, 0, 0, 0, 0, 0}},
        {12.5L, {0x84, 0, 0, 0, 0, 0x48}},
        {-32768.0L, {0x90, 0, 0, 0, 0, 0x80}},
        {32767.0L, {0x8F, 0, 0, 0, 0xFE, 0x7F}},
        {0.0L, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(real6Bytes(c.value), c.bytes) << double(c.value);
        EXPECT_EQ(real6Value(c.bytes), c.value) << double(c.value);
    }
}

TEST(Real6, ExponentByteZeroReadsAsZeroWhateverTheRest)
{
    EXPECT_EQ(real6Value({0, 0xFF, 0x12, 0x34, 0x56, 0xFF}), 0.0L);
}

TEST(Real6, RoundsAtTheFortiethBitHalvesAwayFromZero)
{
    const long double ulp = std::ldexp(1.0L, -39);  // one step of the fraction at exponent 0
    EXPECT_EQ(toReal6(1.0L + ulp / 2), 1.0L + ulp);
    EXPECT_EQ(toReal6(-(1.0L + ulp / 2)), -(1.0L + ulp));
    EXPECT_EQ(toReal6(1.0L + ulp / 2 - ulp / 8), 1.0L);
    // the fraction all ones rounds up into the next exponent
    EXPECT_EQ(toReal6(2.0L - ulp / 4), 2.0L);
    EXPECT_EQ(toReal6(0.1L), toReal6(toReal6(0.1L)));
    EXPECT_NE(toReal6(0.1L), 0.1L);
}

TEST(Real6, TinyBecomesZeroAndHugeOverflows)
{
    EXPECT_EQ(toReal6(std::ldexp(1.0L, -129)), 0.0L);
    EXPECT_EQ(toReal6(std::ldexp(1.0L, -128)), std::ldexp(1.0L, -128));
    EXPECT_NO_THROW(toReal6(std::ldexp(1.0L, 126)));
    EXPECT_THROW(toReal6(std::ldexp(1.0L, 127)), Real6Overflow);
    EXPECT_THROW(toReal6(-std::ldexp(1.0L, 130)), Real6Overflow);
}
