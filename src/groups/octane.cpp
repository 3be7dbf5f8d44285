// The РМ octane number: the weights of tabl.txt gathered into retention-index bins of "oktan".
#include "groups/group_composition.h"

#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "groups/library_walk.h"
#include "identification/library.h"

namespace ze6r {

std::vector<OctaneBin> readOctaneBins(const QString& path)
{
    const QStringList lines = readTextLines(path);
    std::vector<OctaneBin> bins;
    for (int i = 2; i < lines.size() && int(bins.size()) < kMaxOctaneBins; ++i) {
        if (lines[i].trimmed().isEmpty()) continue;  // a blank line is no bin
        // A number no real holds names this file and its line, not the chromatogram in work.
        auto real = [&](int pos, int len) { return readStoredReal(field(lines[i], pos, len), path, i + 1); };
        OctaneBin b;
        b.bound = real(9, 8);
        b.coefficient = real(17, 6);
        bins.push_back(b);
    }
    return bins;
}

void computeOctaneRM(const QString& programDir, bool russianNames, GroupComposition& result)
{
    const QStringList library = readLibraryLines(findCi(programDir, QStringLiteral("piano.dat")));
    std::vector<OctaneBin> bins = readOctaneBins(findCi(programDir, QStringLiteral("oktan")));
    const QStringList table = readTextLines(findCi(programDir, QStringLiteral("tabl.txt")));
    const QString tablrPath = findCi(programDir, QStringLiteral("tablr.txt"));

    // The substances start after the first line beginning with "-".
    int pos = 0;
    while (pos < library.size() && !library[pos++].startsWith(QLatin1Char('-'))) {
    }
    // k is the current bin, 0-based here; it never runs past the last bin read, so a short
    // "oktan" gathers the weights of higher indices into its last bin.
    std::size_t k = 0;
    const std::size_t last = bins.empty() ? 0 : bins.size() - 1;
    for (int i = 4; i < table.size(); ++i) {
        const QString& row = table[i];
        if (row.isEmpty()) continue;
        const QString name = field(row, 56, 32).trimmed();
        const long double w = readReal(field(row, 34, 8));
        if (name != QLatin1String("?")) {
            bool found = false;
            while (pos < library.size()) {
                const QString& line = library[pos++];
                if (k < last && retentionIndex(reduceLine(line, russianNames)) > bins[k].bound) ++k;
                if (hasLibraryName(line, russianNames, name)) {
                    found = true;
                    break;
                }
            }
            if (!found) break;
        }
        // Without any bin a weight has nowhere to go and counts for nothing.
        if (!bins.empty()) bins[k].weight = toReal6(bins[k].weight + w);
    }
    long double rm = 0;
    for (const OctaneBin& b : bins) rm += b.weight * b.coefficient;
    result.rmOctane = toReal6(rm);
    result.rmComputed = true;
    // Line 22 joins the lines of the run: within the action's scope tablr.txt is then written
    // once, whole, with all 22 lines.
    QByteArray whole = readWholeFile(tablrPath);
    whole += encodeTextLines({QStringLiteral("Октановое число (РМ)") + octaneText(result.rmOctane)});
    replaceTextFile(tablrPath, whole);
}

}  // namespace ze6r
