#pragma once
// The column temperature program parsed from the passport: the polyline the plot draws.
#include <array>
#include <cstdint>

namespace ze6r {

constexpr int kMaxTempPoints = 12;

struct TemperatureProgram {
    std::array<std::int16_t, kMaxTempPoints> tempProgramTime{};  // minutes, points 0..11
    std::array<std::int16_t, kMaxTempPoints> tempProgramTemp{};  // degrees
    std::uint8_t tempProgramLast = 0;
    std::int16_t tempProgramFinal = 0;
};

}  // namespace ze6r
