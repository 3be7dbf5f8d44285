#include "common/numbers.h"

#include <QVarLengthArray>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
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

namespace {

// Decimal digits of |x| with 17 significant digits ("d.dddd…e±x" as printf gives them), from
// which the notations round by hand: a value halfway in its 17-digit form goes away from zero.
// The digits live in the object itself: a table of 255 rows formats a thousand numbers, and a
// string per step of the rounding was most of the time of writing it.
struct Decimal {
    bool negative = false;
    char digits[24];  // significant digits, no leading zeros
    int count = 0;    // 0 for zero
    int pointPos = 0; // value = 0.digits × 10^pointPos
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
    // "d.ddddddddddddddddde±x": the first digit, the point, sixteen digits, the exponent.
    const char* p = buf;
    const char* const end = res.ptr;
    while (p < end && *p != 'e') {
        if (*p != '.') d.digits[d.count++] = *p;
        ++p;
    }
    int exp10 = 0;
    bool negativeExponent = false;
    if (p < end) ++p;  // 'e'
    if (p < end && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
    while (p < end) exp10 = exp10 * 10 + (*p++ - '0');
    d.pointPos = (negativeExponent ? -exp10 : exp10) + 1;
    return d;
}

// Rounds the digits to keep `keep` of them, halves away from zero; a carry into a new leading
// digit raises pointPos.
void roundDigits(Decimal& d, int keep)
{
    if (keep < 0) {
        d.count = 0;
        return;
    }
    if (d.count <= keep) return;
    const bool up = d.digits[keep] >= '5';
    d.count = keep;
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
        d.digits[i]++;
        return;
    }
    for (int j = d.count; j > 0; --j) d.digits[j] = d.digits[j - 1];
    d.digits[0] = '1';
    ++d.count;
    d.pointPos += 1;
}

// The text right-aligned in w characters (longer when it needs more).
QString rightAligned(const char* text, qsizetype n, int w)
{
    const qsizetype pad = w > n ? w - n : 0;
    QString out(pad + n, Qt::Uninitialized);
    QChar* o = out.data();
    for (qsizetype i = 0; i < pad; ++i) o[i] = QLatin1Char(' ');
    for (qsizetype i = 0; i < n; ++i) o[pad + i] = QLatin1Char(text[i]);
    return out;
}

// The same appended to bytes of a text file (the notations are ASCII).
void appendRightAligned(TextBytes& out, const char* text, qsizetype n, int w)
{
    const qsizetype pad = w > n ? w - n : 0;
    char* o = out.room(pad + n);
    for (qsizetype i = 0; i < pad; ++i) o[i] = ' ';
    std::memcpy(o + pad, text, static_cast<std::size_t>(n));
    out.commit(pad + n);
}

const char* notANumberText(long double x) { return std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF"); }

// floor(v) for 0 <= v < 2^63, as an integer and as a real. Added to 2^63, v is rounded to a
// whole number (the significand keeps no bit below one), which is read off the significand;
// one less when that rounding went up. floorl and the conversion to an integer each switch the
// rounding mode twice, which was most of the time of a fixed notation.
std::uint64_t floorOfSmall(long double v, long double* floorValue)
{
    static_assert(std::numeric_limits<long double>::digits == 64, "the floor reads the x87 extended format");
    constexpr long double kShift = 9223372036854775808.0L;  // 2^63
    const long double shifted = v + kShift;
    std::uint64_t significand = 0;
    std::memcpy(&significand, &shifted, sizeof significand);
    std::uint64_t n = significand - (std::uint64_t(1) << 63);
    long double f = shifted - kShift;
    if (f > v) {
        --n;
        f -= 1;
    }
    *floorValue = f;
    return n;
}

// The digits of n / 10^D with D decimals, written backwards ending at o, two at a time; the
// divisions by constants are multiplications.
template <int D>
char* fixedDigits(char* o, std::uint64_t n)
{
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    static constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000};
    auto pair = [&o](std::uint64_t twoDigits) { std::memcpy(o -= 2, kPairs + 2 * twoDigits, 2); };
    std::uint64_t decimals = n % kPowers[D];
    std::uint64_t whole = n / kPowers[D];
    if constexpr (D >= 2) {
        pair(decimals % 100);
        decimals /= 100;
    }
    if constexpr (D == 4) pair(decimals);
    if constexpr (D == 1 || D == 3) *--o = char('0' + decimals);
    if constexpr (D > 0) *--o = '.';
    for (; whole >= 100; whole /= 100) pair(whole % 100);
    if (whole >= 10) pair(whole);
    else *--o = char('0' + whole);
    return o;
}

// F(x, w, d) without the digit conversion, where it gives the same text: for up to four decimals
// the double times 10^d is exact in a long double, and when that is not within the 17-digit
// conversion's error of a half it rounds to the same last digit. The text is written backwards
// ending at `end`; its start is returned, or null to leave it to the digits.
char* fixedFast(long double x, int d, char* end)
{
    static constexpr long double kScale[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L};
    if (d > 4) return nullptr;
    const auto v = static_cast<double>(std::fabs(x));
    if (std::isinf(v)) return nullptr;
    const long double scaled = static_cast<long double>(v) * kScale[d];
    // Results of more than 16 digits take the conversion's zeros past the 17th.
    if (!(scaled < 1e16L)) return nullptr;
    long double floorValue = 0;
    std::uint64_t n = floorOfSmall(scaled, &floorValue);
    const long double frac = scaled - floorValue;
    if (std::fabs(frac - 0.5L) <= scaled * 1e-16L + 1e-30L) return nullptr;
    n += frac > 0.5L ? 1 : 0;

    char* o = end;
    switch (d) {
    case 0: o = fixedDigits<0>(o, n); break;
    case 1: o = fixedDigits<1>(o, n); break;
    case 2: o = fixedDigits<2>(o, n); break;
    case 3: o = fixedDigits<3>(o, n); break;
    default: o = fixedDigits<4>(o, n); break;
    }
    if (std::signbit(x) && x != 0 && n != 0) *--o = '-';
    return o;
}

// The characters of F(x, w, d) before alignment, handed to take(text, n).
template <class Emit>
auto withFixedText(long double x, int d, Emit&& take)
{
    if (std::isnan(x) || std::isinf(x)) {
        const char* t = notANumberText(x);
        return take(t, qsizetype(std::strlen(t)));
    }
    if (d < 0) d = 0;
    char fast[40];
    if (const char* start = fixedFast(x, d, fast + sizeof fast)) return take(start, fast + sizeof fast - start);
    Decimal dec = toDecimal(x);
    if (dec.count > 0) {
        // one more significant digit than 17 is never there, so rounding at d decimals keeps
        // pointPos + d digits
        const int keep = dec.pointPos + d;
        if (keep < 0) {
            dec.count = 0;
        } else if (keep == 0) {
            // the value is below one unit of the last decimal: it rounds to 0 or to one unit
            const bool up = dec.digits[0] >= '5';
            dec.count = up ? 1 : 0;
            dec.digits[0] = '1';
            dec.pointPos = up ? 1 - d : 0;
        } else {
            roundDigits(dec, keep);
        }
    }
    // The integer part, the point and d decimals; digits past the significant ones are zeros.
    // A number beyond the double's range has thousands of integer digits.
    const int intDigits = dec.count > 0 && dec.pointPos > 0 ? dec.pointPos : 1;
    QVarLengthArray<char, 96> s(1 + intDigits + 1 + d);
    char* o = s.data();
    char* const start = o;
    bool nonZero = false;
    auto digitAt = [&dec](int i) { return i >= 0 && i < dec.count ? dec.digits[i] : '0'; };
    if (dec.negative) *o++ = '-';
    if (dec.count == 0 || dec.pointPos <= 0) {
        *o++ = '0';
    } else {
        for (int i = 0; i < dec.pointPos; ++i) {
            *o = digitAt(i);
            nonZero |= *o++ != '0';
        }
    }
    if (d > 0) {
        *o++ = '.';
        // Decimal j (1-based) is digit pointPos + j - 1 of the significant ones.
        for (int j = 1; j <= d; ++j) {
            *o = digitAt(dec.pointPos + j - 1);
            nonZero |= *o++ != '0';
        }
    }
    // A value that rounds to zero is written without its sign.
    const char* text = start;
    if (dec.negative && !nonZero) ++text;
    return take(text, o - text);
}

// The characters of E(x, w), handed to take(text, n).
template <class Emit>
auto withExponentText(long double x, int w, Emit&& take)
{
    if (std::isnan(x) || std::isinf(x)) {
        const char* t = notANumberText(x);
        return take(t, qsizetype(std::strlen(t)));
    }
    int k = w - 8;
    if (k < 2) k = 2;
    if (k > 18) k = 18;
    Decimal dec = toDecimal(x);
    int exp10 = 0;
    if (dec.count > 0) {
        roundDigits(dec, k);
        exp10 = dec.pointPos - 1;
    }
    char s[48];
    int n = 0;
    s[n++] = dec.negative ? '-' : ' ';
    for (int i = 0; i < k; ++i) {
        s[n++] = i < dec.count ? dec.digits[i] : '0';
        if (i == 0) s[n++] = '.';
    }
    s[n++] = 'E';
    s[n++] = exp10 < 0 ? '-' : '+';
    const int e = exp10 < 0 ? -exp10 : exp10;
    char ed[12];
    int m = 0;
    for (int v = e; v > 0 || m < 4; v /= 10) ed[m++] = char('0' + v % 10);
    while (m > 0) s[n++] = ed[--m];
    return take(s, qsizetype(n));
}

template <class Emit>
auto withIntegerText(std::int64_t n, Emit&& take)
{
    char s[24];
    const auto res = std::to_chars(s, s + sizeof s, n);
    return take(s, qsizetype(res.ptr - s));
}

}  // namespace

QString fmtI(std::int64_t n, int w)
{
    return withIntegerText(n, [w](const char* t, qsizetype len) { return rightAligned(t, len, w); });
}

QString fmtF(long double x, int w, int d)
{
    return withFixedText(x, d, [w](const char* t, qsizetype n) { return rightAligned(t, n, w); });
}

QString fmtE(long double x, int w)
{
    return withExponentText(x, w, [w](const char* t, qsizetype n) { return rightAligned(t, n, w); });
}

void appendI(TextBytes& out, std::int64_t n, int w)
{
    withIntegerText(n, [&](const char* t, qsizetype len) { appendRightAligned(out, t, len, w); });
}

void appendF(TextBytes& out, long double x, int w, int d)
{
    withFixedText(x, d, [&](const char* t, qsizetype n) { appendRightAligned(out, t, n, w); });
}

void appendE(TextBytes& out, long double x, int w)
{
    withExponentText(x, w, [&](const char* t, qsizetype n) { appendRightAligned(out, t, n, w); });
}

QString fmtReal23(long double x) { return fmtE(x, 23); }

namespace {

bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Exact powers of ten: up to 10^27 a long double (64-bit significand) holds them without rounding.
constexpr int kMaxExactPower = 27;
long double exactPowerOfTen(int k)
{
    static const auto table = [] {
        std::array<long double, kMaxExactPower + 1> t{};
        long double v = 1;
        for (int i = 0; i <= kMaxExactPower; ++i, v *= 10) t[std::size_t(i)] = v;
        return t;
    }();
    return table[std::size_t(k)];
}

}  // namespace

long double readReal(const QString& text) { return readReal(QStringView(text)); }

long double readReal(QStringView text)
{
    const QChar* c = text.data();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && c[i] == QLatin1Char(' ')) ++i;
    const qsizetype numberStart = i;
    bool negative = false;
    if (i < n && (c[i] == QLatin1Char('-') || c[i] == QLatin1Char('+'))) negative = c[i++] == QLatin1Char('-');
    const qsizetype intStart = i;
    while (i < n && isAsciiDigit(c[i])) ++i;
    const qsizetype intEnd = i;
    qsizetype fracStart = i, fracEnd = i;
    if (i < n && c[i] == QLatin1Char('.')) {
        fracStart = ++i;
        while (i < n && isAsciiDigit(c[i])) ++i;
        fracEnd = i;
    }
    if (intEnd == intStart && fracEnd == fracStart) return 0;
    // The exponent counts only with at least one digit.
    qsizetype expEnd = i;
    bool expNegative = false;
    long long exponent = 0;
    if (i < n && (c[i] == QLatin1Char('E') || c[i] == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        if (j < n && (c[j] == QLatin1Char('-') || c[j] == QLatin1Char('+'))) expNegative = c[j++] == QLatin1Char('-');
        const qsizetype digitsStart = j;
        while (j < n && isAsciiDigit(c[j])) {
            if (exponent < 100000) exponent = exponent * 10 + (c[j].unicode() - '0');
            ++j;
        }
        if (j > digitsStart) expEnd = j;
        else exponent = 0;
    }
    if (expNegative) exponent = -exponent;

    // Up to 19 significant digits make an integer the significand holds exactly; scaled by an
    // exact power of ten in one correctly rounded step it is the value strtold gives.
    std::uint64_t mantissa = 0;
    int significant = 0;
    auto take = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            const int digit = c[k].unicode() - '0';
            if (significant == 0 && digit == 0) continue;
            if (++significant <= 19) mantissa = mantissa * 10 + std::uint64_t(digit);
        }
    };
    take(intStart, intEnd);
    take(fracStart, fracEnd);
    const long long scale = exponent - (fracEnd - fracStart);
    if (significant <= 19 && (mantissa == 0 || (scale >= -kMaxExactPower && scale <= kMaxExactPower))) {
        long double v = static_cast<long double>(mantissa);
        if (mantissa != 0) v = scale >= 0 ? v * exactPowerOfTen(int(scale)) : v / exactPowerOfTen(int(-scale));
        return negative ? -v : v;
    }
    std::string s;
    s.reserve(std::size_t(expEnd - numberStart) + 1);
    for (qsizetype k = numberStart; k < expEnd; ++k) s += char(c[k].unicode());
    return std::strtold(s.c_str(), nullptr);
}

std::int64_t readInteger(const QString& text) { return readInteger(QStringView(text)); }

std::int64_t readInteger(QStringView text)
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
