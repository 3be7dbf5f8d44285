#include "common/real6.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace ze6r {

namespace {

struct Parts {
    bool negative = false;
    int exponent = 0;             // value = 2^exponent × (1 + fraction / 2^39)
    std::uint64_t fraction = 0;   // 39 bits
    bool zero = true;
};

// The parts of a value whose 40 significant bits, rounded, are mant (the leading bit included,
// 2^40 when the rounding carried over) at 2^exponent.
[[gnu::always_inline]] inline Parts rounded(bool negative, std::uint64_t mant, int exponent)
{
    if (mant >= (std::uint64_t(1) << 40)) {
        mant >>= 1;
        exponent += 1;
    }
    if (exponent < -128) return Parts{negative, 0, 0, true};
    if (exponent >= 127) throw Real6Overflow();
    return Parts{negative, exponent, mant - (std::uint64_t(1) << 39), false};
}

Parts splitGeneral(long double x)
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
    return rounded(p.negative, mant, exponent);
}

#if defined(__x86_64__) || defined(__i386__)

// The x87 extended real holds its 64-bit significand with the leading bit and a 15-bit biased
// exponent: the 40 significant bits and their rounding are read from the bits themselves. Every
// stored value of the program goes through here, and frexp, floor and ldexp on a long double
// were most of the time of the group composition and the boiling curves.
[[gnu::always_inline]] inline Parts split(long double x)
{
    static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64);
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &x, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&x) + 8, sizeof signAndExponent);
    const int biased = signAndExponent & 0x7FFF;
    Parts p;
    p.negative = (signAndExponent & 0x8000) != 0;
    if (biased == 0x7FFF) throw Real6Overflow();  // infinite or not a number
    if (biased == 0) return p;  // zero, or a subnormal far below 2^-128
    // A value without its leading bit is no result of arithmetic: left to the general way.
    if ((significand >> 63) == 0) return splitGeneral(x);
    // 40 significant bits, the rest a fraction of the last one: a half or more rounds away from zero.
    std::uint64_t mant = (significand >> 24) + ((significand & 0xFFFFFF) >= 0x800000 ? 1 : 0);
    int exponent = biased - 16383;
    return rounded(p.negative, mant, exponent);
}

// 2^(e - 39) for every exponent e a stored value has (-128 .. 126): the value of its last bit.
// A stored value is its 40-bit significand, an integer, times that power, and the product is
// exact. Made from the bits instead, the value was read back from two stores at once, which the
// processor cannot hand on from the stores: that wait was most of the time of a stored value.
constexpr std::array<long double, 255> kLastBitValue = [] {
    std::array<long double, 255> t{};
    long double v = 1;
    for (int i = 0; i < 167; ++i) v /= 2;
    for (long double& x : t) {
        x = v;
        v *= 2;
    }
    return t;
}();

long double valueOf(const Parts& p)
{
    const auto significand = static_cast<std::int64_t>((std::uint64_t(1) << 39) + p.fraction);
    const long double v = static_cast<long double>(significand) * kLastBitValue[std::size_t(p.exponent + 128)];
    return p.negative ? -v : v;
}

#else

Parts split(long double x) { return splitGeneral(x); }

long double valueOf(const Parts& p)
{
    const long double v = std::ldexp(1.0L + std::ldexp(static_cast<long double>(p.fraction), -39), p.exponent);
    return p.negative ? -v : v;
}

#endif

}  // namespace

long double toReal6(long double x)
{
    const Parts p = split(x);
    if (p.zero) return 0.0L;
    return valueOf(p);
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
