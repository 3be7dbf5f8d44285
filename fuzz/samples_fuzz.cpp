// The samples file tabl.obr: the comparison with the current group table, and the deletion of
// the selected sample, which removes exactly that sample's lines.
#include "fuzz_support.h"

#include "common/text_file.h"
#include "groups/samples.h"

using namespace ze6r;
using namespace ze6r::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    putFile(QStringLiteral("SPACE/tabl.obr"), data, size);
    auto p = freshProgram();
    // A fixed table with values from 0 to 4, such as (1 * 7 + 1) % 5 = 3 in the first cell, so the
    // outcome depends on the input file alone.
    for (int q = 1; q <= 6; ++q)
        for (int c = 1; c <= 14; ++c) p->composition.weightGrid[q][c] = QString::number((q * 7 + c) % 5);
    const PatternComparison c = drawPatternComparison(*p);
    check(c.patternCount >= 0 && c.patternCount <= kMaxPatterns, "more samples than the window shows");
    check(c.selectedPattern >= 0 && c.selectedPattern <= c.patternCount, "a selected sample that does not exist");
    // The result is dropped; the call only has to get through.
    patternTiles(c);
    // Samples count from 1, and 0 means that none is selected.
    if (c.selectedPattern > 0) {
        const QStringList lines = readTextLines(pathOf(QStringLiteral("SPACE/tabl.obr")));
        const QStringList left = withoutPattern(lines, c.selectedPattern);
        check(left.size() < lines.size(), "deleting a sample removed no line");
        const PatternComparison after = comparePatterns(left, p->composition.weightGrid);
        // At kMaxPatterns the file may hold more samples than were counted, so one that was left
        // out can take the deleted one's place and keep the count the same.
        check(after.patternCount == c.patternCount - 1 || c.patternCount == kMaxPatterns,
              "deleting one sample did not leave one sample less");
    }
    return 0;
}
