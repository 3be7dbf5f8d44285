#pragma once
// The reference peaks ("реперы") placed on the marked chromatogram: at most 16 well-known
// substances found first, which anchor the naming of every other peak. Entries stand in
// increasing order of peak number.
#include <QString>
#include <array>
#include <cstdint>

namespace ze6r {

constexpr int kMaxReferences = 16;

struct ReferenceList {
    int referenceCount = 0;
    std::array<QString, kMaxReferences + 1> referenceName;     // 1-based, library names
    std::array<std::uint8_t, kMaxReferences + 1> referencePeakNo{};
    std::array<long double, kMaxReferences + 1> referenceTime{};  // seconds, Real6, as in pp
    // The time in seconds at which the last reference search expected reference r when that lies
    // past the last marked peak (its peak is then only the nearest one left, not its own); 0 when
    // it lies within the marking, or the reference came from a save or was placed by hand.
    std::array<long double, kMaxReferences + 1> referenceExpectedPastMarking{};
    long double mainReferencePoint = 0;  // expected sample index of the main reference, Real6
    long double referenceTimeScale = 1;  // found apex / mainReferencePoint, Real6
};

}  // namespace ze6r
