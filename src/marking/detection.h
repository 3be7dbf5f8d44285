#pragma once
// Marking the peaks of the loaded signal: the slope detector, the grouping of unresolved peaks
// and the measurement of each peak's levels and extreme.
#include <cstdint>

namespace ze6r {
struct Program;

// The thresholds of one detection run, derived from the method and the amplifier range.
struct DetectionThresholds {
    std::int16_t gain = 1;      // G = nearest(10^rangeExponent)
    long double thr = 0;        // counts equal to a hundredth of Up min, Real6
    long double half = 0;       // thr / 2, Real6
    std::int64_t minWidth = 0;  // signal samples in 2 s
};

// Computes the thresholds; a filter time of 0 is first set to one raw sample period.
DetectionThresholds detectionThresholds(Program& p);

// Walks the signal once and fills the peak table (at most 255 peaks), then classifies.
void detectPeaks(Program& p);
// After a detection that stopped at the 255th peak with signal left unmarked, tells where it
// stopped: the peaks after it are missing, and references expected there can only land on
// earlier peaks. Says nothing otherwise.
void tellWhereMarkingStopped(Program& p);
// Sets peakKind from the peak boundaries and levels: single peaks M, groups B G.. E, and groups
// split where a peak starts below the group's straight baseline.
void deriveGroupKinds(Program& p);
// Sets each peak's boundary levels and its apex (up or down), and resets the names below the
// peak-table stage.
void recomputePeakLevels(Program& p);

}  // namespace ze6r
