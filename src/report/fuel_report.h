#pragma once
// The fuel report of one analysis, beside the group composition: PIONA and the oxygenates by
// carbon number in percent by mass, by volume and by moles, with ethers and alcohols apart; each
// oxygenate alone; oxygen from the formulas; benzene, aromatics and olefins by volume; the
// calculated density at 15 °C and mean molecular weight; the research octane number as the
// group composition computes it; and the limits of a fuel standard, each value marked.
// Everything comes from the peak table as it stands: no peak is named again.
#include "report/substance_props.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace ze6r {

struct Program;

constexpr int kReportMaxCarbon = 15;  // a substance of more carbon atoms counts as C15

// One peak of the table as the report takes it.
struct ReportPeak {
    QString name;               // "?" unidentified
    long double mass = 0;       // the weighted area: the peak's mass share up to a common factor
    // The library's group letter and carbon number of a named peak: where a substance without a
    // properties line is counted in the mass table.
    QChar libraryGroup;
    int libraryCarbon = 0;
};

// One line of the limits file: a quantity of the report with its lower and upper bound.
struct FuelLimit {
    QString standard;
    QString quantity;  // benzene, aromatics, olefins, oxygen, density, ethers5, other_oxygenates,
                       // or the English library name of an oxygenate (its % by volume)
    QString label;
    QString unit;
    std::optional<long double> min, max;
    int decimals = 1;  // the decimals the bounds are written with: the value is rounded to them
};

struct FuelStandard {
    QString name;
    std::vector<FuelLimit> limits;
};

// Reads the limits file (UTF-8 CSV: standard,quantity,label,unit,min,max): the standards in the
// order they first appear. Throws IoError naming the file, the line and the field at fault.
std::vector<FuelStandard> readFuelStandards(const QString& path);
QString limitsPath(const QString& programDir);

enum class LimitMark { Within, Below, Above };

struct LimitCheck {
    FuelLimit limit;
    long double value = 0;    // the report's value, unrounded
    long double rounded = 0;  // rounded to the limit's decimals, the value compared
    LimitMark mark = LimitMark::Within;
    bool known = true;        // false when the report has no value for the quantity
    // False when substances without a properties line were left out of the sum the value comes
    // from: the mark then holds only for the part of the sample that was counted.
    bool complete = true;
};

// A value against its limit: rounded to the limit's decimals (halves away from zero), at a bound
// is within.
LimitCheck checkLimit(const FuelLimit& limit, long double value);

// [class][carbon 1..15] percent, row per class in report order.
using FuelTable = std::array<std::array<long double, kReportMaxCarbon + 1>, kFuelClassCount>;

struct FuelBasis {
    FuelTable cells{};
    std::array<long double, kFuelClassCount> classTotal{};
    long double unidentified = 0;  // the unidentified peaks' share
    long double total = 0;         // of everything counted
};

struct OxygenateShare {
    QString name;  // as the peak table names it
    QString englishName;
    FuelClass fuelClass = FuelClass::Alcohol;
    int carbon = 0;
    long double massPct = 0, volumePct = 0;
};

struct FuelReport {
    FuelBasis mass, volume, mole;
    std::vector<OxygenateShare> oxygenates;
    long double oxygenMassPct = 0;
    long double benzeneVolumePct = 0;
    long double aromaticsVolumePct = 0, olefinsVolumePct = 0;
    long double density15 = 0;          // kg/m3, calculated
    long double meanMolecularWeight = 0;
    long double researchOctane = 0;     // as the group composition computes it: an estimate
    int peaks = 0, identifiedPeaks = 0;
    // Named substances without a properties line: counted in the mass table under their library
    // group, left out of the volume, mole, oxygen and density sums.
    QStringList missingProps;
    // Unidentified peaks that had no identified neighbour to take a density from.
    int unidentifiedWithoutNeighbour = 0;
    QStringList warnings;
    QString standard;
    std::vector<LimitCheck> checks;
};

// The report of a peak table: masses, properties and the standard (may be null). An unidentified
// peak takes the mean density and molecular weight of its nearest identified neighbours with
// properties (before and after it), or of the one it has.
FuelReport computeFuelReport(const std::vector<ReportPeak>& peaks, const PropsTable& props,
                             const FuelStandard* standard, long double researchOctane);

// The peaks of the current table with their library group and carbon number.
std::vector<ReportPeak> reportPeaks(const Program& p);

// The whole report of the current analysis: the peak table must be built (viewState 4). Reads
// SPACE/props.csv, the limits file and piano.dat; adds to the warnings what the analysis said
// (doubtful names, names the library no longer holds). Throws IoError.
FuelReport fuelReportOf(const Program& p, const FuelStandard* standard);

// The value of a quantity of the limits file; nullopt for a quantity the report does not know.
std::optional<long double> reportQuantity(const FuelReport& r, const FuelStandard& s, const QString& quantity);

QString limitMarkText(const LimitCheck& c);

}  // namespace ze6r
