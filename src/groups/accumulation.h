#pragma once
// Group accumulation by weight: while the peak table is written, every peak's share by weight is
// summed into the group-by-carbon matrix, and the unidentified and octane sums are gathered, so
// that the group composition need not walk the weights again.
#include <QString>

namespace ze6r {

struct Program;

// Clears groupMatrix, unidentifiedAreaSum and octaneProductSum before a pass over the peaks.
void resetGroupAccumulation(Program& p);
// Adds peak k: an unnamed peak (reduced == nullptr) to unidentifiedAreaSum; a named one, with
// its reduced library line, to the matrix cell of its group and carbon number (percent of
// weightTotal) and to octaneProductSum. A substance whose group letter is not one of P I A N O X
// or whose carbon number lies outside 1..15 has no cell: it adds to the octane sum only.
void accumulatePeakByWeight(Program& p, int k, const QString* reduced);

}  // namespace ze6r
