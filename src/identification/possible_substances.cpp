#include "identification/possible_substances.h"

#include "app/program.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "identification/library.h"
#include "identification/peak_table.h"

#include <QStringList>

#include <cmath>

namespace ze6r {

namespace {

const QString kUnnamed = QStringLiteral("?");

// Peak times in minutes as the peak table shows them, to two decimals.
long double tableMinutes(const Program& p, int k)
{
    return readReal(fmtF(peakTimeSec(p, k) / 60.0L, 1, 2));
}

bool isReferenceName(const Program& p, const QString& name)
{
    for (int r = 1; r <= p.refs.referenceCount; ++r)
        if (p.refs.referenceName[r] == name) return true;
    return false;
}

}  // namespace

PossibleList listPossibleSubstances(const Program& p, int k)
{
    const PeakTable& t = p.peaks;
    if (k < 1 || k > t.peakCount || isReferenceName(p, t.peakName[k])) return {};
    return listPossibleSubstances(p, k, readLibraryLines(libraryPath(p)));
}

namespace {

// The list for peak k from the decoded library, whose substances begin at line first and whose
// times are those of standard column `column`.
PossibleList possibleFrom(const Program& p, int k, const LibraryIndex& library, int first, int column)
{
    PossibleList list;
    const PeakTable& t = p.peaks;
    const bool russian = p.settings.russianNames;
    const int lang = russian ? 1 : 0;
    const int end = library.size();

    QString lowerName = QStringLiteral("Метан");
    long double lowerMin = 3.5L;
    for (int j = k - 1; j >= 1; --j) {
        if (t.peakName[j] != kUnnamed) {
            lowerName = t.peakName[j];
            lowerMin = tableMinutes(p, j);
            break;
        }
    }
    // The walk down to the lower neighbour's line; without it the walk ends at the library's
    // end, with the last line's time.
    int pos = first;
    long double r = 0;
    const int lower = pos < end ? library.find(lowerName, russian, pos) : -1;
    if (lower >= 0) {
        r = library.at(lower).time(column);
        pos = lower + 1;
    } else if (pos < end) {
        r = library.at(end - 1).time(column);
        pos = end;
    }

    bool hasUpper = false;
    QString upperName;
    long double upperMin = 0;
    for (int j = k + 1; j <= t.peakCount; ++j) {
        if (t.peakName[j] != kUnnamed) {
            hasUpper = true;
            upperName = t.peakName[j];
            upperMin = tableMinutes(p, j);
            break;
        }
    }

    std::vector<long double> libTimes;
    long double s = r;
    while (pos < end) {
        const LibrarySubstance& line = library.at(pos);
        const long double v = line.time(column);
        if (hasUpper && line.name[lang] == upperName) {
            s = v;
            break;
        }
        if (int(list.rows.size()) == kMaxPossible) break;
        ++pos;
        PossibleSubstance c;
        c.name = line.name[lang];
        c.group = line.group;
        list.rows.push_back(c);
        libTimes.push_back(v);
        s = v;
    }
    if (s == r) s = s + 1;

    const long double own = tableMinutes(p, k);
    long double best = 9e29L;
    for (int h = 0; h < int(list.rows.size()); ++h) {
        PossibleSubstance& c = list.rows[h];
        // Without a named peak after this one there is nothing to scale by: the library's seconds
        // are taken to pass as the chromatogram's.
        c.predictedMin = hasUpper ? lowerMin + (libTimes[h] - r) * (upperMin - lowerMin) / (s - r)
                                  : lowerMin + (libTimes[h] - r) / 60.0L;
        c.timeText = fmtF(c.predictedMin, 8, 2);
        const long double d = std::fabs(c.predictedMin - own);
        if (d < best) {
            best = d;
            list.closest = h + 1;
        }
    }
    return list;
}

}  // namespace

PossibleList listPossibleSubstances(const Program& p, int k, const QStringList& lines)
{
    const PeakTable& t = p.peaks;
    if (k < 1 || k > t.peakCount) return {};
    if (isReferenceName(p, t.peakName[k])) return {};
    int first = 0;
    const StandardColumn column = findStandardColumn(lines, p, &first);
    return possibleFrom(p, k, *libraryIndex(lines), first, column.k);
}

void refineUnidentifiedPeaks(Program& p)
{
    refineUnidentifiedPeaks(p, readLibraryLines(libraryPath(p)));
}

void refineUnidentifiedPeaks(Program& p, const QStringList& library)
{
    PeakTable& t = p.peaks;
    // The conditions and the library stay the same for every peak: looked up once.
    int first = 0;
    const StandardColumn column = findStandardColumn(library, p, &first);
    const std::shared_ptr<const LibraryIndex> index = libraryIndex(library);
    for (int k = 1; k <= t.peakCount; ++k) {
        if (t.peakName[k] != kUnnamed && t.peakNameSource[k] != 2) continue;
        if (isReferenceName(p, t.peakName[k])) continue;
        const PossibleList list = possibleFrom(p, k, *index, first, column.k);
        if (list.rows.empty() || list.closest == 0) continue;
        t.peakName[k] = cut(list.rows[list.closest - 1].name, 32);
        t.peakNameSource[k] = 1;
    }
}

void choosePossibleSubstance(Program& p, int k, const PossibleSubstance& s)
{
    if (k < 1 || k > p.peaks.peakCount || s.name.isEmpty()) return;
    p.peaks.peakName[k] = cut(s.name, 32);
    p.peaks.peakNameSource[k] = s.group == QLatin1Char('O') ? 2 : 0;
    recomputeAfterNameChange(p);
}

}  // namespace ze6r
