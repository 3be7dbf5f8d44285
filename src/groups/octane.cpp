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

#include <array>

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

namespace {

// The bins of "oktan", read again only when the text files give other lines for it.
std::shared_ptr<const std::vector<OctaneBin>> octaneBins(const QString& path)
{
    static DecodedTextFile<std::shared_ptr<const std::vector<OctaneBin>>> kept;
    return kept.get(path, path, [&] { return std::make_shared<const std::vector<OctaneBin>>(readOctaneBins(path)); });
}

}  // namespace

QString rmOctaneLine(const QString& programDir, bool russianNames, GroupComposition& result)
{
    return rmOctaneLine(programDir, *groupLibrary(programDir, russianNames), result);
}

QString rmOctaneLine(const QString& programDir, const LibraryFields& library, GroupComposition& result)
{
    const std::shared_ptr<const std::vector<OctaneBin>> kept = octaneBins(findCi(programDir, QStringLiteral("oktan")));
    const std::vector<OctaneBin>& bins = *kept;
    // The weights gathered into each bin.
    std::array<long double, kMaxOctaneBins> weight{};
    const QStringList table = readTextLines(findCi(programDir, QStringLiteral("tabl.txt")));

    // The substances start after the first line beginning with "-".
    qsizetype pos = 0;
    while (pos < library.size() && !library.line(pos++).startsWith(QLatin1Char('-'))) {
    }
    // k is the current bin, 0-based here; it never runs past the last bin read, so a short
    // "oktan" gathers the weights of higher indices into its last bin.
    std::size_t k = 0;
    const std::size_t last = bins.empty() ? 0 : bins.size() - 1;
    for (int i = 4; i < table.size(); ++i) {
        const QString& row = table[i];
        if (row.isEmpty()) continue;
        const QStringView name = row.size() > 55 ? QStringView(row).mid(55, 32).trimmed() : QStringView();
        const long double w = readReal(fieldView(row, 34, 8));
        if (name != QLatin1String("?")) {
            const qsizetype found = library.findName(name, pos);
            if (found < 0) break;
            // Every line passed on the way, the found one included, may step to the next bin.
            for (; pos <= found; ++pos)
                if (k < last && library.fields(pos).retentionIndex > bins[k].bound) ++k;
        }
        // Without any bin a weight has nowhere to go and counts for nothing.
        if (!bins.empty()) weight[k] = toReal6(weight[k] + w);
    }
    long double rm = 0;
    for (std::size_t b = 0; b < bins.size(); ++b) rm += weight[b] * bins[b].coefficient;
    result.rmOctane = toReal6(rm);
    result.rmComputed = true;
    return QStringLiteral("Октановое число (РМ)") + octaneText(result.rmOctane);
}

void computeOctaneRM(const QString& programDir, bool russianNames, GroupComposition& result)
{
    const QString line = rmOctaneLine(programDir, russianNames, result);
    const QString tablrPath = findCi(programDir, QStringLiteral("tablr.txt"));
    QByteArray whole = readWholeFile(tablrPath);
    whole += encodeTextLines({line});
    replaceTextFile(tablrPath, whole);
}

}  // namespace ze6r
