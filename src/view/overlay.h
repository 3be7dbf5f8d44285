#pragma once
// Comparing with a second chromatogram file: an overlay draws its curve over the picture in the
// next curve colour; a subtraction takes its samples, point by point, from the signal in memory.
#include <QString>

#include <cstdint>

namespace ze6r {
struct Program;

// N, SpeedButton13: only in viewState 1. Returns false when nothing was loaded (cancelled, the
// file refused, or another state); a refused file leaves the chromatogram on screen as it was.
// Throws IoError when the chosen file cannot be read.
bool overlayChromatogram(Program& p);
// S, SpeedButton14: only in viewState 1. Throws IoError; fileName is the remembered one again
// in every case.
bool subtractChromatogram(Program& p);
// Subtracts the file named by fileName (in programDir/DATA/dataFolder) from the samples, grouped
// by the decimation of the chromatogram in memory. A file that cannot be a chromatogram (no
// samples, frequency word 0 or below, counts past its end) is refused with its message and
// nothing is subtracted: false. Throws IoError when it cannot be read.
bool subtractFileSamples(Program& p);
// The value of a group of w raw words as the subtraction takes it: the last word for w = 1, 2,
// else the mean without the first smallest and the first largest word, its fraction kept.
long double subtractedGroupValue(const std::int16_t* group, int w);

}  // namespace ze6r
