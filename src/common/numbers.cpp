#include "common/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace ze6r {

// rintl rounds as nearbyintl does in the default mode (to even) without saving and restoring the
// floating-point environment at each call, which made it the slowest step of a peak measurement.
long double nearest(long double x) { return std::rintl(x); }
long double truncate(long double x) { return std::truncl(x); }

std::int64_t nearestInt(long double x)
{
    const long double r = nearest(x);
    if (!(r < 9.2e18L)) return std::numeric_limits<std::int64_t>::max();
    if (!(r > -9.2e18L)) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

std::int64_t truncInt(long double x)
{
    const long double r = truncate(x);
    if (!(r < 9.2e18L)) return std::numeric_limits<std::int64_t>::max();
    if (!(r > -9.2e18L)) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

std::int16_t clamp16(std::int64_t x)
{
    return static_cast<std::int16_t>(x < -32768 ? -32768 : (x > 32767 ? 32767 : x));
}

QString fmtI(std::int64_t n, int w)
{
    return QString::number(n).rightJustified(w, QLatin1Char(' '));
}

namespace {

// Decimal digits of |x| with 17 significant digits ("d.dddd…e±x" as printf gives them), from
// which the notations round by hand: a value halfway in its 17-digit form goes away from zero.
struct Decimal {
    bool negative = false;
    std::string digits;  // significant digits, no leading zeros (empty for zero)
    int pointPos = 0;    // value = 0.digits × 10^pointPos
};

Decimal toDecimal(long double x)
{
    Decimal d;
    d.negative = std::signbit(x) && x != 0;
    const long double a = std::fabs(x);
    if (a == 0) return d;
    char buf[64];
    // Seventeen significant digits are what a double holds: every stored value (Real6) is a
    // double exactly, and the double conversion is the fast one. A value beyond the double's
    // range (a product of damaged library numbers) keeps its digits through the long double.
    const auto asDouble = static_cast<double>(a);
    const bool inDoubleRange = asDouble != 0 && !std::isinf(asDouble);
    const auto res = inDoubleRange ? std::to_chars(buf, buf + sizeof buf, asDouble, std::chars_format::scientific, 16)
                                   : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 16);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    std::string mant = s.substr(0, e);
    const int exp10 = std::stoi(s.substr(e + 1));
    mant.erase(1, 1);  // drop the point
    d.digits = mant;
    d.pointPos = exp10 + 1;
    return d;
}

// Rounds the digit string to keep `keep` digits, halves away from zero; returns carry into a new
// leading digit by raising pointPos.
void roundDigits(Decimal& d, int keep)
{
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<int>(d.digits.size()) <= keep) return;
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.pointPos += 1;
        } else {
            d.digits[static_cast<std::size_t>(i)]++;
        }
    }
}

}  // namespace

QString fmtF(long double x, int w, int d)
{
    if (std::isnan(x) || std::isinf(x)) return QString::fromLatin1(std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF")).rightJustified(w);
    if (d < 0) d = 0;
    Decimal dec = toDecimal(x);
    if (!dec.digits.empty()) {
        // one more significant digit than 17 is never there, so rounding at d decimals keeps
        // pointPos + d digits
        const int keep = dec.pointPos + d;
        if (keep < 0) {
            dec.digits.clear();
        } else if (keep == 0) {
            // the value is below one unit of the last decimal: it rounds to 0 or to one unit
            const bool up = dec.digits[0] >= '5';
            dec.digits = up ? "1" : "";
            dec.pointPos = up ? 1 - d : 0;
        } else {
            roundDigits(dec, keep);
        }
    }
    // Assemble integer and fraction parts.
    std::string intPart, fracPart;
    if (dec.digits.empty()) {
        intPart = "0";
        fracPart.assign(static_cast<std::size_t>(d), '0');
    } else {
        std::string all = dec.digits;
        // pad so that the digits cover pointPos + d positions
        const int total = dec.pointPos + d;
        if (static_cast<int>(all.size()) < total) all.append(static_cast<std::size_t>(total - static_cast<int>(all.size())), '0');
        if (dec.pointPos <= 0) {
            intPart = "0";
            fracPart = std::string(static_cast<std::size_t>(-dec.pointPos), '0') + all;
            fracPart.resize(static_cast<std::size_t>(d), '0');
        } else {
            intPart = all.substr(0, static_cast<std::size_t>(dec.pointPos));
            fracPart = all.substr(static_cast<std::size_t>(dec.pointPos));
            fracPart.resize(static_cast<std::size_t>(d), '0');
        }
    }
    const bool allZero = intPart.find_first_not_of('0') == std::string::npos &&
                         fracPart.find_first_not_of('0') == std::string::npos;
    std::string s = (dec.negative && !allZero ? "-" : "") + intPart;
    if (d > 0) s += "." + fracPart;
    return QString::fromLatin1(s.c_str()).rightJustified(w, QLatin1Char(' '));
}

QString fmtE(long double x, int w)
{
    int k = w - 8;
    if (k < 2) k = 2;
    if (k > 18) k = 18;
    Decimal dec = toDecimal(x);
    int exp10 = 0;
    std::string digits;
    if (dec.digits.empty()) {
        digits.assign(static_cast<std::size_t>(k), '0');
    } else {
        roundDigits(dec, k);
        digits = dec.digits;
        digits.resize(static_cast<std::size_t>(k), '0');
        exp10 = dec.pointPos - 1;
    }
    std::string s = dec.negative ? "-" : " ";
    s += digits[0];
    s += '.';
    s += digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%04d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
    s += e;
    return QString::fromLatin1(s.c_str()).rightJustified(w, QLatin1Char(' '));
}

QString fmtReal23(long double x) { return fmtE(x, 23); }

long double readReal(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' ')) ++i;
    std::string s;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) s += char(text[i++].unicode());
    bool digits = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) { s += char(text[i++].unicode()); digits = true; }
    if (i < n && text[i] == QLatin1Char('.')) {
        s += '.';
        ++i;
        while (i < n && text[i].unicode() < 128 && text[i].isDigit()) { s += char(text[i++].unicode()); digits = true; }
    }
    if (!digits) return 0;
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        std::string e = "e";
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) e += char(text[j++].unicode());
        bool ed = false;
        while (j < n && text[j].unicode() < 128 && text[j].isDigit()) { e += char(text[j++].unicode()); ed = true; }
        if (ed) s += e;
    }
    return std::strtold(s.c_str(), nullptr);
}

std::int64_t readInteger(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' ')) ++i;
    bool neg = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) neg = text[i++] == QLatin1Char('-');
    std::int64_t v = 0;
    while (i < n && text[i].unicode() < 128 && text[i].isDigit()) {
        if (v < 100000000000000000LL) v = v * 10 + (text[i].unicode() - '0');
        ++i;
    }
    return neg ? -v : v;
}

}  // namespace ze6r
