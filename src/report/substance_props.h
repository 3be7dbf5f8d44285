#pragma once
// The substance properties beside the library (SPACE/props.csv, UTF-8): what the fuel report
// needs and piano.dat does not hold: the formula, the class that tells ethers from alcohols and
// n-paraffins from isoparaffins, the density at 15 °C. Lines are keyed by the library names in
// both languages, so a peak named in either language finds its line.
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ze6r {

// The groups of the fuel report, in report order.
enum class FuelClass { Paraffin, Isoparaffin, Olefin, Naphthene, Aromatic, Alcohol, Ether };
constexpr int kFuelClassCount = 7;

// The class word of props.csv ("paraffin" …) and back; nullopt for any other word.
std::optional<FuelClass> fuelClassOfWord(const QString& word);
QString fuelClassWord(FuelClass c);
// The report's label of a class ("н-парафины" …).
QString fuelClassLabel(FuelClass c);
bool isOxygenate(FuelClass c);

struct SubstanceProps {
    QString englishName;
    QString russianName;
    FuelClass fuelClass = FuelClass::Paraffin;
    int carbon = 0, hydrogen = 0, oxygen = 0;
    long double molecularWeight = 0;  // g/mol
    long double density15 = 0;        // g/cm3 at 15 °C; 0 when not known
};

struct PropsTable {
    std::vector<SubstanceProps> rows;
    QHash<QString, int> byName;  // both library names -> row
    // The line of a library name in either language; null when there is none.
    const SubstanceProps* find(const QString& name) const;
};

// Splits one CSV line: fields separated by commas, a field in double quotes may hold commas
// and doubled quotes.
QStringList splitCsvLine(const QString& line);

// Reads props.csv. Throws IoError naming the file and, for a line that cannot be used, its
// number and the field at fault.
PropsTable readPropsTable(const QString& path);
// SPACE/props.csv of the workspace.
QString propsPath(const QString& programDir);

}  // namespace ze6r
