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

PossibleList listPossibleSubstances(const Program& p, int k, const QStringList& lines)
{
    PossibleList list;
    const PeakTable& t = p.peaks;
    if (k < 1 || k > t.peakCount) return list;
    if (isReferenceName(p, t.peakName[k])) return list;

    const bool russian = p.settings.russianNames;
    int pos = 0;
    const StandardColumn column = findStandardColumn(lines, p, &pos);
    auto timeOf = [&](const QString& line) { return standardTime(reduceLine(line, russian), column.k); };

    QString lowerName = QStringLiteral("Метан");
    long double lowerMin = 3.5L;
    for (int j = k - 1; j >= 1; --j) {
        if (t.peakName[j] != kUnnamed) {
            lowerName = t.peakName[j];
            lowerMin = tableMinutes(p, j);
            break;
        }
    }
    long double r = 0;
    while (pos < lines.size()) {
        const QString& line = lines[pos++];
        r = timeOf(line);
        if (libraryName(line, russian) == lowerName) break;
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
    while (pos < lines.size()) {
        const QString& line = lines[pos];
        const long double v = timeOf(line);
        if (hasUpper && libraryName(line, russian) == upperName) {
            s = v;
            break;
        }
        if (int(list.rows.size()) == kMaxPossible) break;
        ++pos;
        PossibleSubstance c;
        c.name = libraryName(line, russian);
        c.group = groupLetter(reduceLine(line, russian));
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

void refineUnidentifiedPeaks(Program& p)
{
    refineUnidentifiedPeaks(p, readLibraryLines(libraryPath(p)));
}

void refineUnidentifiedPeaks(Program& p, const QStringList& library)
{
    PeakTable& t = p.peaks;
    for (int k = 1; k <= t.peakCount; ++k) {
        if (t.peakName[k] != kUnnamed && t.peakNameSource[k] != 2) continue;
        const PossibleList list = listPossibleSubstances(p, k, library);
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
