/*
 * Folds peaks one at a time into the sums in p.groups. A pass must start with
 * resetGroupAccumulation, which leaves weightTotal alone, and weightTotal must be set before the
 * first peak, since no cell is filled while it is 0.
 */
#include "groups/accumulation.h"

#include "app/program.h"
#include "common/real6.h"
#include "identification/library.h"

namespace ze6r {

void resetGroupAccumulation(Program& p)
{
    GroupSums& g = p.groups;
    for (auto& row : g.groupMatrix) row.fill(0);
    g.unidentifiedAreaSum = 0;
    g.octaneProductSum = 0;
}

void accumulatePeakByWeight(Program& p, int k, const QString* reduced)
{
    GroupSums& g = p.groups;
    const long double w = p.peaks.peakWeightedArea[k];
    if (!reduced) {
        g.unidentifiedAreaSum = toReal6(g.unidentifiedAreaSum + w);
        return;
    }
    const int group = groupNumber(groupLetter(*reduced).toLatin1());
    const int carbon = carbonNumber(*reduced);
    if (group >= 1 && carbon >= 1 && carbon <= kMaxCarbon && g.weightTotal != 0) {
        long double& cell = g.groupMatrix[group][carbon];
        // A weighted area of 2 in a weightTotal of 50 adds 4.
        cell = toReal6(cell + w / g.weightTotal * 100.0L);
    }
    g.octaneProductSum = toReal6(g.octaneProductSum + w * octaneNumber(*reduced));
}

}  // namespace ze6r
