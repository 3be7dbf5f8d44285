#pragma once
// The sums gathered while the peak table is written: the percent by weight of every hydrocarbon
// group by carbon number, the unidentified and octane sums, and the two totals of the
// quantitation that the group composition and the boiling curves divide by. Every peak-table
// pass resets and refills them; the group composition reads them.
#include <array>

namespace ze6r {

constexpr int kGroupCount = 6;  // 1 P, 2 I, 3 A, 4 N, 5 O, 6 X
constexpr int kMaxCarbon = 15;

// The group number 1..6 of a library group letter; 0 for any other letter.
constexpr int groupNumber(char letter)
{
    switch (letter) {
    case 'P': return 1;
    case 'I': return 2;
    case 'A': return 3;
    case 'N': return 4;
    case 'O': return 5;
    case 'X': return 6;
    default: return 0;
    }
}

struct GroupSums {
    // [group 1..6][carbon number 1..15], percent by weight (Real6); row and column 0 unused.
    std::array<std::array<long double, kMaxCarbon + 1>, kGroupCount + 1> groupMatrix{};
    long double unidentifiedAreaSum = 0;  // sum of peakWeightedArea over the peaks named "?"
    long double octaneProductSum = 0;     // sum of peakWeightedArea × octane number, named peaks

    // The totals of the quantitation (Real6).
    long double weightTotal = 0;       // sum of peakWeightedArea over all peaks
    long double volumeTotal = 0;       // sum of peakWeightedArea / density, density 1 when unnamed
    long double substanceDensity = 1;  // density of the peak last written to tabl.txt
};

}  // namespace ze6r
