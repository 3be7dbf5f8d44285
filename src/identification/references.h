#pragma once
// The reference peaks ("реперы") placed on the marked chromatogram.
#include <QString>
#include <array>
#include <cstdint>

namespace ze6r {

constexpr int kMaxReferences = 32;

struct ReferenceList {
    int referenceCount = 0;
    std::array<QString, kMaxReferences + 1> referenceName;     // 1-based
    std::array<std::uint8_t, kMaxReferences + 1> referencePeakNo{};
    std::array<long double, kMaxReferences + 1> referenceTime{};  // seconds
};

}  // namespace ze6r
