#pragma once
// The column temperature program parsed from the passport.
#include <array>
#include <cstdint>

namespace ze6r {

constexpr int kMaxTempSteps = 32;

struct TemperatureProgram {
    std::array<long double, kMaxTempSteps + 1> tempProgramTime{};
    std::array<long double, kMaxTempSteps + 1> tempProgramTemp{};
    int tempProgramLast = 0;
    long double tempProgramFinal = 0;
};

}  // namespace ze6r
