#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ze6r;

TEST(Rounding, NearestGoesToEvenTruncDropsTheFraction)
{
    EXPECT_EQ(nearest(2.5L), 2);
    EXPECT_EQ(nearest(3.5L), 4);
    EXPECT_EQ(nearest(-2.5L), -2);
    EXPECT_EQ(nearest(1.5L), 2);
    EXPECT_EQ(truncate(-2.7L), -2);
    EXPECT_EQ(truncate(2.7L), 2);
}

TEST(Rounding, LimitingToSixteenBitsDropsTheFractionEvenAHairBelowAnInteger)
{
    // Values closer to an integer than a double can tell: the fraction is still there.
    const long double hair = std::ldexp(1.0L, -60);
    struct Case { long double x; int want; };
    const Case cases[] = {
        {2 - hair, 1},       {-(2 - hair), -1},    {1 - hair, 0},         {-(1 - hair), 0},
        {32767 - hair * 8192, 32766}, {-32767 + hair * 8192, -32766}, {2.0L, 2},  {-2.0L, -2},
        {0.5L, 0},           {-0.5L, 0},           {32767.0L, 32767},     {32767.9L, 32767},
        {-32768.0L, -32768}, {-32768.9L, -32768},  {1e30L, 32767},        {-1e30L, -32768},
        {std::numeric_limits<long double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(clamp16(c.x), c.want) << static_cast<double>(c.x);
}

TEST(Notation, Table)
{
    struct Case { QString got; const char* want; };
    const Case cases[] = {
        {fmtI(42, 5), "   42"},
        {fmtI(-7, 3), " -7"},
        {fmtI(123456, 3), "123456"},
        {fmtF(12.25L, 6, 1), "  12.3"},
        {fmtF(-12.25L, 6, 1), " -12.3"},
        {fmtF(0.125L, 5, 2), " 0.13"},
        {fmtF(2.5L, 3, 0), "  3"},
        {fmtF(0.0L, 6, 2), "  0.00"},
        {fmtF(-0.001L, 6, 2), "  0.00"},
        {fmtF(0.004L, 5, 2), " 0.00"},
        {fmtF(0.006L, 5, 2), " 0.01"},
        {fmtF(99.996L, 5, 2), "100.00"},
        {fmtF(1234567.5L, 4, 1), "1234567.5"},
        {fmtF(3.14159L, 8, 4), "  3.1416"},
        {fmtE(1.5L, 10), " 1.5E+0000"},
        {fmtE(-1.5L, 10), "-1.5E+0000"},
        {fmtE(123456.0L, 9), " 1.2E+0005"},
        {fmtE(0.0L, 10), " 0.0E+0000"},
        {fmtReal23(0.5L), " 5.00000000000000E-0001"},
        {fmtReal23(-2.0L), "-2.00000000000000E+0000"},
        {fmtE(9.96L, 10), " 1.0E+0001"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, QString::fromLatin1(c.want));
}

TEST(Notation, NumbersBeyondTheDoubleRangeKeepTheirDigits)
{
    // A product of library numbers can pass the double range inside a long double; its
    // notation is still written, not a failure of the digit conversion.
    EXPECT_EQ(fmtE(1.5e400L, 10), QStringLiteral(" 1.5E+0400"));
    EXPECT_EQ(fmtE(-2e-400L, 10), QStringLiteral("-2.0E-0400"));
    const QString f = fmtF(1e320L, 6, 1);
    EXPECT_EQ(f.size(), 323);
    EXPECT_TRUE(f.startsWith(QStringLiteral("1000"))) << f.left(20).toStdString();
}

TEST(NumberReader, TakesWhatCanContinueTheNumber)
{
    EXPECT_EQ(readInteger(QStringLiteral("200 ms")), 200);
    EXPECT_EQ(readInteger(QStringLiteral("  -15x")), -15);
    EXPECT_EQ(readInteger(QStringLiteral("abc")), 0);
    EXPECT_EQ(readInteger(QStringLiteral("")), 0);
    EXPECT_EQ(readReal(QStringLiteral(" 5.00000000000000E-0001")), 0.5L);
    EXPECT_EQ(readReal(QStringLiteral("  12.5мс")), 12.5L);
    EXPECT_EQ(readReal(QStringLiteral("3,5")), 3.0L);
    EXPECT_EQ(readReal(QStringLiteral("  .")), 0.0L);
    EXPECT_EQ(readReal(QStringLiteral("1e")), 1.0L);
    EXPECT_EQ(readReal(QStringLiteral("-2.5E+0002")), -250.0L);
    EXPECT_EQ(readReal(fmtReal23(0.123456789L)), readReal(fmtReal23(readReal(fmtReal23(0.123456789L)))));
}
