#pragma once
// The group sums by weight gathered while the peak table is written.
#include <array>

namespace ze6r {

constexpr int kGroupCount = 6;   // P I A N O X
constexpr int kMaxCarbon = 15;

struct GroupSums {
    // [group 1..6][carbon number 1..15], weighted areas
    std::array<std::array<long double, kMaxCarbon + 1>, kGroupCount + 1> sums{};
};

}  // namespace ze6r
