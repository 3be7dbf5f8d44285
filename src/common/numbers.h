#pragma once
// Rounding, the number notations of the text files and the number reader.
#include "common/text_bytes.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace ze6r {

// x rounded to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
long double nearest(long double x);
// x with its fraction dropped.
long double truncate(long double x);
// nearest(x) as a 64-bit integer (saturating).
std::int64_t nearestInt(long double x);
std::int64_t truncInt(long double x);
// A value limited to the signed 16-bit range (a NaN gives 0); a real loses its fraction.
inline std::int16_t clamp16(long double x);
inline std::int16_t clamp16(std::int64_t x);

// I(n, w): n right-aligned in w characters (longer when it needs more).
QString fmtI(std::int64_t n, int w);
// F(x, w, d): fixed notation, d decimals, right-aligned in w characters. A value exactly halfway
// between two results rounds away from zero (12.25 with one decimal is 12.3), as by hand.
QString fmtF(long double x, int w, int d);
// E(x, w): blanks to fill w, a sign position, one digit, ".", k-1 digits (k = w-8 within 2..18),
// "E", the exponent's sign and four exponent digits.
QString fmtE(long double x, int w);
// The same notations appended to the bytes of a text file, for a writer that builds its lines
// as bytes: the texts are those of fmtI, fmtF and fmtE.
void appendI(TextBytes& out, std::int64_t n, int w);
void appendF(TextBytes& out, long double x, int w, int d);
void appendE(TextBytes& out, long double x, int w);
// The 23-character exponent form of the settings and methods: E(x, 23).
QString fmtReal23(long double x);

// The number reader: leading blanks, then as much as can continue a decimal number (sign,
// digits, ".", an exponent); a text without digits reads as 0.
long double readReal(const QString& text);
// The same on a part of a line, taken without a copy.
long double readReal(QStringView text);
// Leading blanks, sign and digits up to the first other character; no digits gives 0.
std::int64_t readInteger(const QString& text);
std::int64_t readInteger(QStringView text);

namespace detail {

// x with its fraction dropped, for |x| below 2^31. A long double converted to int directly
// switches the x87 rounding mode twice, which made the limiting of every baseline-corrected
// sample the slowest step of the peak table. The nearest double's integer part is the same
// except where rounding to the double reached the next integer away from zero: one step back.
inline int truncSmall(long double x)
{
    int i = static_cast<int>(static_cast<double>(x));
    if (x >= 0) {
        if (static_cast<long double>(i) > x) --i;
    } else if (static_cast<long double>(i) < x) {
        ++i;
    }
    return i;
}

}  // namespace detail

// Inline: a long double handed to a function goes through memory, which cost as much again.
inline std::int16_t clamp16(long double x)
{
    if (x != x) return 0;
    return static_cast<std::int16_t>(x < -32768.0L ? -32768 : (x > 32767.0L ? 32767 : detail::truncSmall(x)));
}

// Inline as the other: the limiting of every baseline-corrected sample calls it.
inline std::int16_t clamp16(std::int64_t x)
{
    return static_cast<std::int16_t>(x < -32768 ? -32768 : (x > 32767 ? 32767 : x));
}

}  // namespace ze6r
