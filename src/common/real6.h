#pragma once
// Real6: the 6-byte real of the program-wide state. Byte 0 is the exponent biased by 129 (0 means
// zero), bytes 1-5 the 39-bit fraction least significant byte first with the sign in bit 7 of
// byte 5. Values are rounded to it (to nearest, halves away from zero, at the 40th significant
// bit) whenever they are stored into a Real6 field.
#include <array>
#include <cstdint>
#include <stdexcept>

namespace ze6r {

using Real6Bytes = std::array<std::uint8_t, 6>;

// A stored magnitude of 2^127 or more.
class Real6Overflow : public std::overflow_error {
public:
    Real6Overflow() : std::overflow_error("Real6 overflow") {}
};

// x rounded to the nearest Real6 value; below 2^-128 it becomes 0; throws Real6Overflow.
long double toReal6(long double x);
Real6Bytes real6Bytes(long double x);        // rounds as toReal6
long double real6Value(const Real6Bytes& b);  // exponent byte 0 reads as 0

}  // namespace ze6r
