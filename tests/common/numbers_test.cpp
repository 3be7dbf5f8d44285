/*
 * Checks how numbers are rounded, written as text and read back, first with fixed tables and then
 * against slow reference versions over thousands of generated values. notationValues feeds both
 * broad tests: fmtF and fmtE are compared with plainF and plainE, and the texts they write go on
 * to readReal, which is compared with strtold. The generators have fixed seeds, so the same
 * library gives the same values on each run. Several cases need long double to be the 80-bit
 * extended format, with a wider range and more digits than double.
 */
#include "common/numbers.h"
#include "common/real6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace ze6r;

// The halves tell the rule apart: rounding away from zero would turn 2.5 into 3. truncate goes
// toward zero, where a floor would turn -2.7 into -3.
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
    // Going through double would break the first rows: 2 - 2^-60 becomes 2.0 there and would give
    // 2 instead of 1. Near 32767 an extended real cannot hold a step of 2^-60, so the hair is
    // scaled by 8192 to 2^-47. The last rows fix the ends: values out of range stop at -32768 or
    // 32767, and NaN gives 0.
    const Case cases[] = {
        {2 - hair, 1},       {-(2 - hair), -1},    {1 - hair, 0},         {-(1 - hair), 0},
        {32767 - hair * 8192, 32766}, {-32767 + hair * 8192, -32766}, {2.0L, 2},  {-2.0L, -2},
        {0.5L, 0},           {-0.5L, 0},           {32767.0L, 32767},     {32767.9L, 32767},
        {-32768.0L, -32768}, {-32768.9L, -32768},  {1e30L, 32767},        {-1e30L, -32768},
        {std::numeric_limits<long double>::quiet_NaN(), 0},
    };
    // The message shows x as a double, so 2 - hair prints as 2; the expected value tells such rows
    // apart.
    for (const Case& c : cases) EXPECT_EQ(clamp16(c.x), c.want) << static_cast<double>(c.x);
}

// A width is a minimum: a longer number is written whole, not cut. Unlike nearest(), the decimals
// round halves away from zero, so 12.25 gives 12.3, and a negative value that rounds to zero loses
// its minus sign.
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
    // 1e320 has 321 integer digits; the point and one decimal make 323.
    EXPECT_EQ(f.size(), 323);
    EXPECT_TRUE(f.startsWith(QStringLiteral("1000"))) << f.left(20).toStdString();
}

// Reading stops at the first character that cannot continue the number, and a text without digits
// gives 0. A comma is such a character, so "3,5" is 3, and an exponent mark without digits is left
// out, so "1e" is 1.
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
    // Writing may drop digits the first time, but a value that has been written and read once must
    // survive another round unchanged.
    EXPECT_EQ(readReal(fmtReal23(0.123456789L)), readReal(fmtReal23(readReal(fmtReal23(0.123456789L)))));
}

namespace {

// The notations written the plain way, one string per step: the 17 significant digits of the
// double as printf gives them, rounded by hand at the last decimal, halves away from zero. The
// program's own writers build the same text without the strings.
std::string digitsOf(long double a, int* pointPos)
{
    // The position of the point is the printed exponent plus one: 12.25 prints as 1.225...e+01,
    // giving the digits 1225... and pointPos 2.
    char buf[128];
    const auto asDouble = static_cast<double>(a);
    // As a double, 1.5e400 is infinite and 2e-400 is zero, so such values are printed from the
    // long double instead.
    if (asDouble != 0 && !std::isinf(asDouble)) std::snprintf(buf, sizeof buf, "%.16e", asDouble);
    else std::snprintf(buf, sizeof buf, "%.16Le", a);
    const std::string s(buf);
    const auto e = s.find('e');
    *pointPos = std::stoi(s.substr(e + 1)) + 1;
    return s.substr(0, 1) + s.substr(2, e - 2);
}

// Cuts the digits to keep places, looking only at the first dropped digit, which makes an exact
// half go up in magnitude. Fewer digits than keep are left as they are, and the callers pad them.
void roundPlain(std::string& digits, int* pointPos, int keep)
{
    if (int(digits.size()) <= keep) return;
    const bool up = digits[std::size_t(keep)] >= '5';
    digits.resize(std::size_t(keep));
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && digits[std::size_t(i)] == '9') digits[std::size_t(i--)] = '0';
    // All kept digits were nines: 996 cut to two places becomes 100 and the point moves one place
    // right. The result is then one digit longer than keep.
    if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++*pointPos;
    } else {
        ++digits[std::size_t(i)];
    }
}

// Reference for fmtF. The digits to keep are those before the point plus d: for 12.25 with one
// decimal, point is 2 and keep is 3, so 1225 becomes 123 and the text 12.3.
std::string plainF(long double x, int w, int d)
{
    const bool negative = std::signbit(x) && x != 0;
    int point = 0;
    std::string digits = x == 0 ? std::string() : digitsOf(std::fabs(x), &point);
    if (!digits.empty()) {
        const int keep = point + d;
        // The first nonzero digit lies beyond the one that decides the rounding, so the value is
        // zero at this precision, as 0.004 is with one decimal.
        if (keep < 0) {
            digits.clear();
        } else if (keep == 0) {
            // The first digit itself decides. For 0.006 with two decimals, point is -2 and keep is
            // 0; the 6 rounds up to a single 1 with point -1, which is written as 0.01.
            const bool up = digits[0] >= '5';
            digits = up ? "1" : "";
            point = up ? 1 - d : 0;
        } else {
            roundPlain(digits, &point, keep);
        }
    }
    std::string intPart = "0", frac(std::size_t(d), '0');
    if (!digits.empty()) {
        std::string all = digits;
        // Only 17 digits exist, so a large value such as 1e300 needs zeros up to the point and the
        // decimals.
        if (int(all.size()) < point + d) all.append(std::size_t(point + d - int(all.size())), '0');
        if (point <= 0) {
            frac = std::string(std::size_t(-point), '0') + all;
        } else {
            intPart = all.substr(0, std::size_t(point));
            frac = all.substr(std::size_t(point));
        }
        frac.resize(std::size_t(d), '0');
    }
    // Tested on the rounded digits, not on x, so that -0.001 with two decimals is written without
    // a minus.
    const bool zero = (intPart + frac).find_first_not_of('0') == std::string::npos;
    std::string s = (negative && !zero ? "-" : "") + intPart + (d > 0 ? "." + frac : "");
    if (int(s.size()) < w) s.insert(0, std::size_t(w) - s.size(), ' ');
    return s;
}

std::string plainE(long double x, int w)
{
    // The sign, the point and the six characters of the exponent take 8 places, and the rest are
    // digits. Width 7 still gives 2 digits and so a text of 10 characters; width 30 stops at 18
    // digits and is padded.
    const int k = std::clamp(w - 8, 2, 18);
    int point = 1;
    std::string digits = x == 0 ? std::string() : digitsOf(std::fabs(x), &point);
    if (!digits.empty()) roundPlain(digits, &point, k);
    const int exp10 = digits.empty() ? 0 : point - 1;
    // Pads short digits with zeros and also drops the extra digit of a carry: 9.96 at width 10
    // becomes 100 with exponent 1, then 10, written 1.0E+0001.
    digits.resize(std::size_t(k), '0');
    char e[16];
    std::snprintf(e, sizeof e, "E%c%04d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    std::string s = std::string(std::signbit(x) && x != 0 ? "-" : " ") + digits[0] + "." + digits.substr(1) + e;
    if (int(s.size()) < w) s.insert(0, std::size_t(w) - s.size(), ' ');
    return s;
}

// Values as the tables meet them: times, heights, areas and percentages of every magnitude,
// exact halves at the last decimal, values a hair beside them, Real6-rounded sums, zeros and
// negative values that round to zero.
std::vector<long double> notationValues()
{
    std::vector<long double> v = {0.0L, -0.0L, 0.5L, -0.5L, 12.25L, 0.125L, 99.996L, 999.9995L, 1e-5L,
                                  -1e-9L, 9.5L, 0.05L, 0.95L, 1e15L, 123456789012345678.0L, 1e300L, 1e-300L,
                                  1.5e400L, -2e-400L, 5e-7L, 0.0005L, 0.00049999999L};
    std::mt19937_64 gen(20261220);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 4000; ++i) {
        // Powers of ten from -12 to 17, well inside the range toReal6 accepts below.
        const int mag = int(gen() % 30) - 12;
        long double x = static_cast<long double>(unit(gen)) * std::pow(10.0L, mag);
        // The adjustments build on each other in this order, so one value may be a half, then
        // rounded to Real6, then moved one double step up.
        if (i % 3 == 0) x = std::round(x * 1000.0L) / 1000.0L + 0.0005L;  // a half at 3 decimals
        if (i % 5 == 0) x = toReal6(x);
        if (i % 7 == 0) x = std::nextafter(static_cast<double>(x), 1e300);
        if (i % 2 == 0) x = -x;
        v.push_back(x);
    }
    return v;
}

}  // namespace

TEST(Notation, FixedAndExponentFormsMatchThePlainRoundingForEveryValue)
{
    int checked = 0;
    for (const long double x : notationValues()) {
        for (int d = 0; d <= 6; ++d) {
            for (const int w : {0, 8, 12}) {
                ASSERT_EQ(fmtF(x, w, d).toStdString(), plainF(x, w, d)) << "x=" << double(x) << " w=" << w << " d=" << d;
                ++checked;
            }
        }
        for (const int w : {7, 9, 10, 16, 23, 30})
            ASSERT_EQ(fmtE(x, w).toStdString(), plainE(x, w)) << "x=" << double(x) << " w=" << w;
    }
    // Guards against a loop that silently checks little: 4022 values with 7 decimals and 3 widths
    // make 84462 comparisons.
    EXPECT_GT(checked, 80000);
}

TEST(NumberReader, GivesWhatTheLibraryReaderGivesForEveryText)
{
    // The texts of the files: the program's own notations, long digit strings, leading zeros,
    // exponents small and large, signs, and tails the reader stops at.
    std::vector<std::string> texts = {"0", "-0", "+5", "1.", ".5", "-.5", "00000000000000000000012.5",
                                      "12345678901234567890", "1234567890123456789", "0.1234567890123456789",
                                      "1e27", "1e28", "1e-27", "1e-28", "9999999999999999999e27", "1e4000",
                                      "1e-4000", "2.5E+0002", "  -3.75e-3x", "7e", "7e+", "1.0000000000000000000001"};
    std::mt19937_64 gen(7);
    for (const long double x : notationValues()) {
        texts.push_back(fmtF(x, 10, int(gen() % 7)).toStdString());
        texts.push_back(fmtE(x, int(9 + gen() % 15)).toStdString());
    }
    // Up to 24 digits, more than the 64-bit fraction of an extended real can hold, so the reader
    // has to round correctly.
    for (int i = 0; i < 3000; ++i) {
        std::string t = i % 4 == 0 ? "-" : "";
        const int digits = 1 + int(gen() % 24);
        for (int k = 0; k < digits; ++k) t += char('0' + gen() % 10);
        if (i % 2) t.insert(gen() % t.size() + (t[0] == '-' ? 1 : 0), ".");
        if (i % 3 == 0) t += "e" + std::to_string(int(gen() % 80) - 40);
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        // What the reader takes from the text, handed to strtold as it stands.
        std::string number;
        std::size_t i = t.find_first_not_of(' ');
        if (i == std::string::npos) i = t.size();
        const std::size_t from = i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        bool digits = false;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
        if (i < t.size() && t[i] == '.') {
            ++i;
            while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
        }
        // The number ends before the exponent unless at least one exponent digit follows, so "7e+"
        // is handed over as "7".
        std::size_t end = i;
        if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
            std::size_t j = i + 1;
            if (j < t.size() && (t[j] == '-' || t[j] == '+')) ++j;
            const std::size_t expDigits = j;
            while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
            if (j > expDigits) end = j;
        }
        const long double want = digits ? std::strtold(t.substr(from, end - from).c_str(), nullptr) : 0.0L;
        const long double got = readReal(QString::fromStdString(t));
        // Ten bytes hold the value of an extended real; the rest of the object is padding and may
        // differ. Comparing bytes also tells -0 from 0, which == would not.
        ASSERT_EQ(std::memcmp(&got, &want, 10), 0) << t << ": " << double(got) << " against " << double(want);
    }
}
