/*
 * Checks the six-byte Real6 format: its byte layout, its rounding to 40 significant bits and the
 * ends of its range. Fixed examples come first; then roundedByDefinition, a slow reference, gives
 * the expected result for hard cases in both signs. toReal6, real6Bytes and real6Value are checked
 * together there, so that rounding a value and storing it as bytes agree.
 */
#include "common/real6.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace ze6r;

TEST(Real6, BytesOfTheDocumentedExamples)
{
    struct Case { long double value; Real6Bytes bytes; };
    // The first byte holds the exponent, 0x81 for 1.0. As 12.5 is 1.5625 times 2^3, its exponent
    // byte is three higher, 0x84.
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

// The first byte alone decides: the other bytes, the sign included, do not matter once it is 0.
TEST(Real6, ExponentByteZeroReadsAsZeroWhateverTheRest)
{
    EXPECT_EQ(real6Value({0, 0xFF, 0x12, 0x34, 0x56, 0xFF}), 0.0L);
}

TEST(Real6, RoundsAtTheFortiethBitHalvesAwayFromZero)
{
    // From 1 up to 2 the leading bit and 39 more make the 40 bits, hence a step of 2^-39.
    const long double ulp = std::ldexp(1.0L, -39);  // one step of the fraction at exponent 0
    EXPECT_EQ(toReal6(1.0L + ulp / 2), 1.0L + ulp);
    EXPECT_EQ(toReal6(-(1.0L + ulp / 2)), -(1.0L + ulp));
    // Three eighths of a step above 1, so nearer to 1 than to the next stored value.
    EXPECT_EQ(toReal6(1.0L + ulp / 2 - ulp / 8), 1.0L);
    // the fraction all ones rounds up into the next exponent
    EXPECT_EQ(toReal6(2.0L - ulp / 4), 2.0L);
    EXPECT_EQ(toReal6(0.1L), toReal6(toReal6(0.1L)));
    // 0.1 has no exact binary form, so this fails if toReal6 returned its argument unrounded,
    // which the line above would not notice.
    EXPECT_NE(toReal6(0.1L), 0.1L);
}

// The ends differ: below 2^-128 a value silently becomes zero, while from 2^127 on, in either
// sign, the conversion throws.
TEST(Real6, TinyBecomesZeroAndHugeOverflows)
{
    EXPECT_EQ(toReal6(std::ldexp(1.0L, -129)), 0.0L);
    EXPECT_EQ(toReal6(std::ldexp(1.0L, -128)), std::ldexp(1.0L, -128));
    EXPECT_NO_THROW(toReal6(std::ldexp(1.0L, 126)));
    EXPECT_THROW(toReal6(std::ldexp(1.0L, 127)), Real6Overflow);
    EXPECT_THROW(toReal6(-std::ldexp(1.0L, 130)), Real6Overflow);
}

namespace {

// The rounding as it reads: the magnitude taken apart into a fraction in [0.5, 1) and a power of
// two, the fraction's first 40 bits kept and the rest rounded half away from zero; then the
// range of the exponent byte. Slow, and plainly what a stored real is.
long double roundedByDefinition(long double x, bool* overflow)
{
    *overflow = false;
    // Handled before frexp, which gives no usable exponent for these; both count as overflow.
    if (std::isnan(x) || std::isinf(x)) {
        *overflow = true;
        return 0;
    }
    // Returns plain 0, so negative zero loses its sign.
    if (x == 0) return 0;
    int e = 0;
    // For 1.0 the fraction is 0.5 with e = 1, so kept is 2^39 and scaling by 2^(1 - 40) gives 1
    // again.
    const long double m = std::frexp(std::fabs(x), &e);
    long double kept = std::floor(std::ldexp(m, 40));
    if (std::ldexp(m, 40) - kept >= 0.5L) kept += 1;
    // If rounding carried kept up to 2^40, this yields the next power of two without a special
    // case.
    const long double v = std::ldexp(kept, e - 40);
    // The range is tested after rounding, because a value just under 2^-128 can round up onto it
    // and one just under 2^127 can round up into overflow.
    if (v < std::ldexp(1.0L, -128)) return 0;
    if (v >= std::ldexp(1.0L, 127)) {
        *overflow = true;
        return 0;
    }
    return std::signbit(x) ? -v : v;
}

}  // namespace

TEST(Real6, HardCasesRoundAsTheDefinitionSays)
{
    const long double ulp = std::ldexp(1.0L, -39);
    const long double half = ulp / 2;
    const long double below = std::ldexp(1.0L, -63);  // the last bit of an extended real at 1
    struct Case { long double x; const char* what; };
    const Case cases[] = {
        {1.0L + half, "exactly half a step: away from zero"},
        {1.0L + half - below, "a bit below half: down"},
        {1.0L + half + below, "a bit above half: up"},
        {1.0L + ulp + half, "half above an odd step: up"},
        {2.0L - below, "all ones: carries into the next power"},
        {2.0L - half, "all ones but the half: carries"},
        {2.0L - half - below, "just below: stays"},
        {std::ldexp(1.0L + half, 100), "half at a large exponent"},
        {std::ldexp(1.0L + half, -100), "half at a small exponent"},
        {std::ldexp(2.0L - half, -129), "rounds up onto the smallest stored power"},
        {std::ldexp(2.0L - half - below, -129), "stays below the smallest: zero"},
        {std::ldexp(1.0L, -128), "the smallest stored power"},
        {std::ldexp(1.0L, -129), "half the smallest: zero"},
        {std::ldexp(2.0L - half, 126), "rounds up onto 2^127: overflow"},
        {std::ldexp(2.0L - half - below, 126), "the largest stored value"},
        {std::numeric_limits<long double>::denorm_min(), "below the extended normal range"},
        {std::numeric_limits<long double>::min(), "the smallest extended normal"},
        {std::numeric_limits<long double>::max(), "the largest extended real"},
        {std::numeric_limits<long double>::infinity(), "infinity"},
        {std::numeric_limits<long double>::quiet_NaN(), "NaN"},
        {0.1L, "a decimal fraction"},
        {12345.678L, "a peak area"},
        {-0.0L, "negative zero: zero"},
    };
    for (const Case& c : cases) {
        // Both signs of each case, since rounding must be symmetric around zero.
        for (const long double x : {c.x, -c.x}) {
            bool overflow = false;
            const long double expected = roundedByDefinition(x, &overflow);
            if (overflow) {
                EXPECT_THROW(toReal6(x), Real6Overflow) << c.what;
                EXPECT_THROW(real6Bytes(x), Real6Overflow) << c.what;
                // An overflow leaves no value to compare.
                continue;
            }
            const long double got = toReal6(x);
            EXPECT_EQ(got, expected) << c.what << " " << double(x);
            // Equality treats -0 and 0 as the same, so the sign is checked separately; a tiny
            // negative value must give positive zero.
            EXPECT_EQ(std::signbit(got), std::signbit(expected)) << c.what;
            EXPECT_EQ(real6Value(real6Bytes(x)), expected) << c.what;
        }
    }
}
