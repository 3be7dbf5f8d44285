/*
 * Turns the weighted peak areas of an analysis into the composition of a fuel and compares it with
 * the limits of a standard. fuelReportOf gathers the properties, the peaks with their library
 * groups and the octane number, and computeFuelReport does the arithmetic on them without touching
 * the program. There the sums are first collected raw, in mass, volume and moles, then scaled to
 * percent by finishBasis, and only then judged, because reportQuantity reads the finished
 * percentages. The standards come separately from readFuelStandards, and the caller passes the
 * chosen one or null.
 */
#include "report/fuel_report.h"

#include "app/program.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "identification/library.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace ze6r {

namespace {

QString tr8(const char* text) { return QString::fromUtf8(text); }

constexpr long double kOxygenAtomicMass = 15.999L;

int classIndex(FuelClass c) { return static_cast<int>(c); }

// The report's class of a substance without a properties line, from its library group letter.
// The library's X group holds alcohols and ethers alike; without the line the alcohols take it,
// as the group composition does.
std::optional<FuelClass> classOfLibraryGroup(QChar letter)
{
    switch (letter.toLatin1()) {
    case 'P': return FuelClass::Paraffin;
    case 'I': return FuelClass::Isoparaffin;
    case 'O': return FuelClass::Olefin;
    case 'N': return FuelClass::Naphthene;
    case 'A': return FuelClass::Aromatic;
    case 'X': return FuelClass::Alcohol;
    default: return std::nullopt;
    }
}

// Column 0 of the tables stays unused. A carbon number of 18 is counted in column 15, and 0 in
// column 1.
int carbonColumn(int carbon) { return std::clamp(carbon, 1, kReportMaxCarbon); }

// Scales raw sums to percent in place, so it must run once per basis and after the last peak is
// added. With a sum of 200 a cell of 50 becomes 25. Without a positive sum the basis is reset to
// zeros instead of being divided. The totals are added up from the scaled cells, not taken from
// the sum passed in.
void finishBasis(FuelBasis& b, long double sum)
{
    if (sum <= 0) {
        b = FuelBasis{};
        return;
    }
    for (auto& row : b.cells)
        for (auto& cell : row) cell = cell / sum * 100;
    b.unidentified = b.unidentified / sum * 100;
    b.total = b.unidentified;
    for (int c = 0; c < kFuelClassCount; ++c) {
        long double t = 0;
        for (int n = 1; n <= kReportMaxCarbon; ++n) t += b.cells[c][n];
        b.classTotal[c] = t;
        b.total += t;
    }
}

// Stores the bound and returns how many decimals it was written with: "0.85" gives 2, "35" gives
// 0. An empty field leaves the bound unset, which is how a one-sided limit is expressed.
long double readBound(const QString& path, int line, const QString& text, std::optional<long double>& bound)
{
    if (text.isEmpty()) return 0;
    bool ok = false;
    const long double v = text.toDouble(&ok);
    if (!ok) throwIoError(path, tr8("строка %1: граница не число: \"").arg(line) + text + QStringLiteral("\""));
    bound = v;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : text.size() - dot - 1;
}

// Quantities the report knows by a word; any other quantity is the English name of a substance.
const QStringList kWordQuantities = {QStringLiteral("benzene"), QStringLiteral("aromatics"), QStringLiteral("olefins"),
                                     QStringLiteral("oxygen"), QStringLiteral("density"), QStringLiteral("ethers5"),
                                     QStringLiteral("other_oxygenates")};

}  // namespace

QString limitsPath(const QString& programDir)
{
    return joinCi(programDir, {QStringLiteral("SPACE"), QStringLiteral("limits.csv")});
}

std::vector<FuelStandard> readFuelStandards(const QString& path)
{
    // The whole file is split at line feeds; the carriage return of a Windows line end is cut off
    // below.
    const QStringList lines = QString::fromUtf8(readWholeFile(path)).split(QLatin1Char('\n'));
    const QStringList header = {QStringLiteral("standard"), QStringLiteral("quantity"), QStringLiteral("label"),
                                QStringLiteral("unit"), QStringLiteral("min"), QStringLiteral("max")};
    std::vector<FuelStandard> out;
    std::array<int, 6> column{};
    bool headerSeen = false;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = splitCsvLine(line);
        if (!headerSeen) {
            for (int i = 0; i < 6; ++i) {
                // Columns are found by their header names, so their order is free and extra
                // columns do no harm. A missing one stops the reading, since later lines index
                // through this array.
                column[i] = static_cast<int>(f.indexOf(header[i]));
                if (column[i] < 0)
                    throwIoError(path, tr8("строка %1: в заголовке нет столбца ").arg(n + 1) + header[i]);
            }
            headerSeen = true;
            continue;
        }
        // A line shorter than the header yields empty fields here; the checks below then decide
        // whether the field was required.
        auto at = [&](int i) { return column[i] < f.size() ? f[column[i]].trimmed() : QString(); };
        FuelLimit l;
        l.standard = at(0);
        l.quantity = at(1);
        l.label = at(2);
        l.unit = at(3);
        if (l.standard.isEmpty() || l.quantity.isEmpty())
            throwIoError(path, tr8("строка %1: нет стандарта или величины").arg(n + 1));
        const int dMin = static_cast<int>(readBound(path, n + 1, at(4), l.min));
        const int dMax = static_cast<int>(readBound(path, n + 1, at(5), l.max));
        if (!l.min && !l.max) throwIoError(path, tr8("строка %1: нет ни нижней, ни верхней границы").arg(n + 1));
        if (l.min && l.max && *l.min > *l.max)
            throwIoError(path, tr8("строка %1: нижняя граница больше верхней").arg(n + 1));
        // The finer of the two bounds sets the rounding: a minimum of "720.0" with a maximum of
        // "775" gives one decimal. An unset bound contributes 0.
        l.decimals = std::max(dMin, dMax);
        if (l.label.isEmpty()) l.label = l.quantity;
        // The linear search keeps the standards in order of first appearance and lets the lines of
        // one standard stand apart in the file.
        auto it = std::find_if(out.begin(), out.end(), [&](const FuelStandard& s) { return s.name == l.standard; });
        if (it == out.end()) {
            out.push_back({l.standard, {}});
            // push_back may move the storage, so the iterator is taken anew before it is used.
            it = out.end() - 1;
        }
        it->limits.push_back(l);
    }
    // A file of comments, or with nothing after its header, also ends here, so the caller never
    // receives an empty list.
    if (out.empty()) throwIoError(path, tr8("в файле нет ни одной границы"));
    return out;
}

LimitCheck checkLimit(const FuelLimit& limit, long double value)
{
    LimitCheck c;
    c.limit = limit;
    c.value = value;
    // The value is formatted and read back, so the comparison uses the very number that is
    // printed. With a maximum of 1.0 and one decimal, 1.04 becomes 1.0 and is within, while 1.06
    // becomes 1.1 and is above.
    c.rounded = readReal(fmtF(value, 1, limit.decimals));
    if (limit.min && c.rounded < *limit.min) c.mark = LimitMark::Below;
    else if (limit.max && c.rounded > *limit.max) c.mark = LimitMark::Above;
    else c.mark = LimitMark::Within;
    return c;
}

QString limitMarkText(const LimitCheck& c)
{
    // An unknown quantity is answered before the mark is looked at, because its mark was computed
    // from a placeholder value of 0.
    if (!c.known) return tr8("нет величины");
    QString text;
    switch (c.mark) {
    case LimitMark::Within: text = tr8("в норме"); break;
    case LimitMark::Below: text = tr8("НИЖЕ НОРМЫ"); break;
    case LimitMark::Above: text = tr8("ВЫШЕ НОРМЫ"); break;
    }
    return c.complete ? text : text + tr8(" (неполно)");
}

// Reads finished percentages, so it must be called after the report has been scaled. The sums over
// oxygenates depend on the other lines of the same standard, which is why the standard is passed
// too.
std::optional<long double> reportQuantity(const FuelReport& r, const FuelStandard& s, const QString& q)
{
    if (q == QLatin1String("benzene")) return r.benzeneVolumePct;
    if (q == QLatin1String("aromatics")) return r.aromaticsVolumePct;
    if (q == QLatin1String("olefins")) return r.olefinsVolumePct;
    if (q == QLatin1String("oxygen")) return r.oxygenMassPct;
    if (q == QLatin1String("density")) return r.density15;
    // The two group quantities must not count a substance twice. An ether of six carbons goes to
    // ethers5; if the standard has no ethers5 line it goes to other_oxygenates; if the standard
    // has a line with its own English name it goes to neither.
    const bool ethers5Limited =
        std::any_of(s.limits.begin(), s.limits.end(), [](const FuelLimit& l) { return l.quantity == QLatin1String("ethers5"); });
    auto namedApart = [&](const OxygenateShare& o) {
        return std::any_of(s.limits.begin(), s.limits.end(), [&](const FuelLimit& l) { return l.quantity == o.englishName; });
    };
    long double sum = 0;
    if (q == QLatin1String("ethers5")) {
        for (const OxygenateShare& o : r.oxygenates)
            if (o.fuelClass == FuelClass::Ether && o.carbon >= 5 && !namedApart(o)) sum += o.volumePct;
        return sum;
    }
    if (q == QLatin1String("other_oxygenates")) {
        for (const OxygenateShare& o : r.oxygenates) {
            const bool inEthers5 = ethers5Limited && o.fuelClass == FuelClass::Ether && o.carbon >= 5;
            if (!inEthers5 && !namedApart(o)) sum += o.volumePct;
        }
        return sum;
    }
    // An oxygenate that the sample does not contain gives 0, which is then compared with the limit
    // like a measured value.
    for (const OxygenateShare& o : r.oxygenates)
        if (o.englishName == q) sum += o.volumePct;
    return sum;
}

FuelReport computeFuelReport(const std::vector<ReportPeak>& peaks, const PropsTable& props,
                             const FuelStandard* standard, long double researchOctane)
{
    FuelReport r;
    r.researchOctane = researchOctane;
    const int n = static_cast<int>(peaks.size());
    // Runs parallel to the peaks and points into props. An entry stays null for a peak without
    // mass, without a name or without a properties line, and later steps rely on that to tell such
    // peaks apart.
    std::vector<const SubstanceProps*> prop(n, nullptr);
    QSet<QString> missing, noDensity;
    long double massSum = 0;
    for (int i = 0; i < n; ++i) {
        if (peaks[i].mass <= 0) continue;
        ++r.peaks;
        massSum += peaks[i].mass;
        if (peaks[i].name == QLatin1String("?")) continue;
        ++r.identifiedPeaks;
        prop[i] = props.find(peaks[i].name);
        // The set keeps a substance with several peaks from being listed more than once, while the
        // list keeps the order of the peaks.
        if (!prop[i] && !missing.contains(peaks[i].name)) {
            missing.insert(peaks[i].name);
            r.missingProps << peaks[i].name;
        }
        if (prop[i] && prop[i]->density15 <= 0) noDensity.insert(peaks[i].name);
    }
    if (massSum <= 0) {
        r.warnings << tr8("В таблице пиков нет ни одного количественного пика");
    }

    // The nearest identified neighbours with properties, before and after each peak.
    std::vector<int> before(n, -1), after(n, -1);
    // The index is stored before it is updated, so no peak becomes its own neighbour. Peaks
    // without properties are passed over: the neighbour may lie several places away, and -1 means
    // there is none on that side.
    for (int i = 0, last = -1; i < n; ++i) {
        before[i] = last;
        if (prop[i]) last = i;
    }
    for (int i = n - 1, next = -1; i >= 0; --i) {
        after[i] = next;
        if (prop[i]) next = i;
    }

    // Mass with a known volume and mass with a known molecular weight are summed apart from the
    // total mass. Dividing the total mass instead would raise the density and the mean weight by
    // peaks that added no volume or moles.
    long double volumeSum = 0, moleSum = 0, massWithDensity = 0, massWithWeight = 0, oxygenMass = 0;
    QHash<QString, int> oxygenateOf;  // English name -> r.oxygenates
    std::vector<long double> volume(n, 0), moles(n, 0);
    for (int i = 0; i < n; ++i) {
        const long double m = peaks[i].mass;
        if (m <= 0) continue;
        const bool unidentified = peaks[i].name == QLatin1String("?");
        if (unidentified) {
            r.mass.unidentified += m;
            long double rho = 0, weight = 0;
            int withRho = 0, withWeight = 0;
            // Density and weight are averaged separately, since a neighbour may have a weight but
            // no density. With neighbours of 0.70 and 0.80 the mean is 0.75, and a mass of 1.5
            // gives a volume of 2. With one usable neighbour its value is taken alone.
            for (const int j : {before[i], after[i]}) {
                if (j < 0) continue;
                if (prop[j]->density15 > 0) {
                    rho += prop[j]->density15;
                    ++withRho;
                }
                weight += prop[j]->molecularWeight;
                ++withWeight;
            }
            if (withRho > 0) {
                volume[i] = m / (rho / withRho);
                r.volume.unidentified += volume[i];
                volumeSum += volume[i];
                massWithDensity += m;
            }
            if (withWeight > 0) {
                moles[i] = m / (weight / withWeight);
                r.mole.unidentified += moles[i];
                moleSum += moles[i];
                massWithWeight += m;
            } else {
                ++r.unidentifiedWithoutNeighbour;
            }
            continue;
        }
        const SubstanceProps* s = prop[i];
        if (!s) {
            // Without properties only the mass can be placed. A library letter outside the known
            // groups sends it to the unidentified share, so the mass table still accounts for the
            // whole sample.
            const auto c = classOfLibraryGroup(peaks[i].libraryGroup);
            if (c) r.mass.cells[classIndex(*c)][carbonColumn(peaks[i].libraryCarbon)] += m;
            else r.mass.unidentified += m;
            continue;
        }
        const int c = classIndex(s->fuelClass), col = carbonColumn(s->carbon);
        r.mass.cells[c][col] += m;
        moles[i] = m / s->molecularWeight;
        r.mole.cells[c][col] += moles[i];
        moleSum += moles[i];
        massWithWeight += m;
        if (s->density15 > 0) {
            volume[i] = m / s->density15;
            r.volume.cells[c][col] += volume[i];
            volumeSum += volume[i];
            massWithDensity += m;
        }
        // Adds the oxygen's part of the molecular weight: 10 units of a substance with one oxygen
        // atom and a weight of 46.07 contribute about 3.47 units.
        oxygenMass += m * kOxygenAtomicMass * s->oxygen / s->molecularWeight;
        if (isOxygenate(s->fuelClass)) {
            // Peaks of one substance are merged under its English name, and the row shows the name
            // of the first of them. The hash holds an index because references into the vector do
            // not survive its growth.
            auto it = oxygenateOf.constFind(s->englishName);
            if (it == oxygenateOf.constEnd()) {
                it = oxygenateOf.insert(s->englishName, static_cast<int>(r.oxygenates.size()));
                r.oxygenates.push_back({peaks[i].name, s->englishName, s->fuelClass, s->carbon, 0, 0});
            }
            OxygenateShare& o = r.oxygenates[static_cast<size_t>(*it)];
            o.massPct += m;
            o.volumePct += volume[i];
        }
        if (s->englishName == QLatin1String("Benzene")) r.benzeneVolumePct += volume[i];
    }

    // Up to here the shares hold raw mass and volume; both are turned into percent of the whole
    // sample counted on that basis.
    for (OxygenateShare& o : r.oxygenates) {
        o.massPct = massSum > 0 ? o.massPct / massSum * 100 : 0;
        o.volumePct = volumeSum > 0 ? o.volumePct / volumeSum * 100 : 0;
    }
    r.benzeneVolumePct = volumeSum > 0 ? r.benzeneVolumePct / volumeSum * 100 : 0;
    r.oxygenMassPct = massSum > 0 ? oxygenMass / massSum * 100 : 0;
    // The volumes are mass over density, so the factor 1000 brings the quotient to kg/m3. Masses
    // of 70 at 0.70 and 80 at 0.80 take 200 units of volume, and 150 / 200 * 1000 gives 750.
    r.density15 = volumeSum > 0 ? massWithDensity / volumeSum * 1000 : 0;
    r.meanMolecularWeight = moleSum > 0 ? massWithWeight / moleSum : 0;
    finishBasis(r.mass, massSum);
    finishBasis(r.volume, volumeSum);
    finishBasis(r.mole, moleSum);
    // The class totals exist only after finishBasis, so these two lines cannot move above it.
    r.aromaticsVolumePct = r.volume.classTotal[classIndex(FuelClass::Aromatic)];
    r.olefinsVolumePct = r.volume.classTotal[classIndex(FuelClass::Olefin)];

    if (!r.missingProps.isEmpty()) {
        r.warnings << tr8("Нет строки в props.csv (учтены только в %масс. по группе библиотеки; не учтены в %об., %мол., "
                          "кислороде и плотности): ") +
                          r.missingProps.join(QStringLiteral(", "));
    }
    if (!noDensity.isEmpty()) {
        QStringList names(noDensity.begin(), noDensity.end());
        // A hash set has no fixed order; sorting keeps the warning the same from run to run.
        names.sort();
        r.warnings << tr8("Нет плотности при 15 °C (не учтены в %об. и плотности): ") + names.join(QStringLiteral(", "));
    }
    if (r.unidentifiedWithoutNeighbour > 0)
        r.warnings << tr8("Неопознанных пиков без опознанных соседей (не учтены в %об. и %мол.): %1")
                          .arg(r.unidentifiedWithoutNeighbour);

    if (standard) {
        r.standard = standard->name;
        for (const FuelLimit& l : standard->limits) {
            const bool byWord = kWordQuantities.contains(l.quantity);
            const SubstanceProps* s = byWord ? nullptr : props.find(l.quantity);
            // A quantity that is neither a known word nor a substance with properties is checked
            // as 0 and then marked unknown, so its line stays in the report without a verdict.
            LimitCheck check = checkLimit(l, byWord || s ? *reportQuantity(r, *standard, l.quantity) : 0);
            // Every quantity but the mass-table ones needs the properties of what it sums.
            check.complete = r.missingProps.isEmpty();
            if (!byWord && !s) {
                check.known = false;
                r.warnings << tr8("Граница стандарта для неизвестной величины \"") + l.quantity + QStringLiteral("\"");
            }
            r.checks.push_back(check);
        }
    }
    return r;
}

// Looks each peak name up among the library names, taken in the language of the settings. A name
// that is not found keeps a null group letter, which fuelReportOf uses to detect it.
std::vector<ReportPeak> reportPeaks(const Program& p)
{
    const bool russian = p.settings.russianNames;
    const QStringList lines = readLibraryLines(libraryPath(p));
    QHash<QString, std::pair<QChar, int>> group;
    // A negative start means there are no substance lines; the loop is then skipped and no peak
    // receives a group. Where a name occurs twice in the library, the first line counts.
    for (int i = firstSubstanceLine(lines); i >= 0 && i < lines.size(); ++i) {
        const QString reduced = reduceLine(lines[i], russian);
        const QString name = libraryName(lines[i], russian);
        if (!name.isEmpty() && !group.contains(name)) group.insert(name, {groupLetter(reduced), carbonNumber(reduced)});
    }
    std::vector<ReportPeak> out;
    // The peak table counts from 1 and the result from 0. Peaks without mass are kept as well, so
    // that peak k is always element k - 1.
    for (int k = 1; k <= p.peaks.peakCount; ++k) {
        ReportPeak rp;
        rp.name = p.peaks.peakName[k];
        rp.mass = p.peaks.peakWeightedArea[k];
        const auto it = group.constFind(rp.name);
        if (it != group.constEnd()) {
            rp.libraryGroup = it->first;
            rp.libraryCarbon = it->second;
        }
        out.push_back(rp);
    }
    return out;
}

FuelReport fuelReportOf(const Program& p, const FuelStandard* standard)
{
    const PropsTable props = readPropsTable(propsPath(p.programDir));
    const std::vector<ReportPeak> peaks = reportPeaks(p);
    // The octane number is a weighted mean from the group composition, which must therefore be
    // computed beforehand; without any weight it is reported as 0.
    const long double octane = p.groups.weightTotal > 0 ? p.groups.octaneProductSum / p.groups.weightTotal : 0;
    FuelReport r = computeFuelReport(peaks, props, standard, octane);
    QStringList doubtful, notInLibrary;
    for (int k = 1; k <= p.peaks.peakCount; ++k) {
        const QString& name = p.peaks.peakName[k];
        if (name == QLatin1String("?")) continue;
        // The lowest bit of the name source marks a doubtful name; the other bits are ignored
        // here.
        if ((p.peaks.peakNameSource[k] & 1) != 0) doubtful << QStringLiteral("%1 %2").arg(k).arg(name);
        if (peaks[static_cast<size_t>(k - 1)].libraryGroup.isNull()) notInLibrary << name;
    }
    QStringList said;
    if (p.state.processingBlocked == 2) said << tr8("Реперы не найдены: пики не названы");
    if (!doubtful.isEmpty())
        said << tr8("Названы с сомнением (!!), пики: ") + doubtful.join(QStringLiteral(", "));
    if (!notInLibrary.isEmpty())
        said << tr8("Нет в библиотеке piano.dat (таблица пиков остановлена на них): ") + notInLibrary.join(QStringLiteral(", "));
    // What the analysis said comes first, ahead of the warnings from the calculation.
    r.warnings = said + r.warnings;
    return r;
}

}  // namespace ze6r
