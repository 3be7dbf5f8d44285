#include "common/real6.h"

#include <cmath>

namespace ze6r {

namespace {

struct Parts {
    bool negative = false;
    int exponent = 0;             // value = 2^exponent × (1 + fraction / 2^39)
    std::uint64_t fraction = 0;   // 39 bits
    bool zero = true;
};

Parts split(long double x)
{
    Parts p;
    if (std::isnan(x)) throw Real6Overflow();
    p.negative = std::signbit(x);
    long double a = std::fabs(x);
    if (a == 0) return p;
    if (std::isinf(a)) throw Real6Overflow();
    int e = 0;
    const long double m = std::frexp(a, &e);  // a = m × 2^e, 0.5 <= m < 1
    // 40 significant bits: m × 2^40 in [2^39, 2^40); round half away from zero
    long double scaled = std::ldexp(m, 40);
    long double whole = std::floor(scaled);
    if (scaled - whole >= 0.5L) whole += 1;
    std::uint64_t mant = static_cast<std::uint64_t>(whole);
    int exponent = e - 1;
    if (mant >= (std::uint64_t(1) << 40)) {
        mant >>= 1;
        exponent += 1;
    }
    if (exponent < -128) return Parts{p.negative, 0, 0, true};
    if (exponent >= 127) throw Real6Overflow();
    p.zero = false;
    p.exponent = exponent;
    p.fraction = mant - (std::uint64_t(1) << 39);
    return p;
}

}  // namespace

long double toReal6(long double x)
{
    const Parts p = split(x);
    if (p.zero) return 0.0L;
    const long double v = std::ldexp(1.0L + std::ldexp(static_cast<long double>(p.fraction), -39), p.exponent);
    return p.negative ? -v : v;
}

Real6Bytes real6Bytes(long double x)
{
    const Parts p = split(x);
    Real6Bytes b{};
    if (p.zero) return b;
    b[0] = static_cast<std::uint8_t>(p.exponent + 129);
    for (int i = 0; i < 4; ++i) b[std::size_t(1 + i)] = static_cast<std::uint8_t>(p.fraction >> (8 * i));
    b[5] = static_cast<std::uint8_t>((p.fraction >> 32) & 0x7F) | (p.negative ? 0x80 : 0);
    return b;
}

long double real6Value(const Real6Bytes& b)
{
    if (b[0] == 0) return 0.0L;
    std::uint64_t fraction = 0;
    for (int i = 0; i < 4; ++i) fraction |= std::uint64_t(b[std::size_t(1 + i)]) << (8 * i);
    fraction |= std::uint64_t(b[5] & 0x7F) << 32;
    const long double v = std::ldexp(1.0L + std::ldexp(static_cast<long double>(fraction), -39), int(b[0]) - 129);
    return (b[5] & 0x80) ? -v : v;
}

}  // namespace ze6r
