#pragma once
// What the fuel report shows besides its numbers, and the report as a CSV table of the same
// numbers the PDF page prints.
#include "exchange/csv_export.h"
#include "report/fuel_report.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ze6r {

struct Program;

struct ReportHeading {
    QString fileName;    // the chromatogram, from its data folder on
    QString sample;      // the chromatogram's comment
    QString recorded;    // the file's date and time
    QString method;
    QStringList passport;  // the passport lines: label and value
};

// Reads the passport labels (regn.txt). Throws IoError.
ReportHeading reportHeadingOf(Program& p);

// A percent or other value as the report prints it: two decimals, halves away from zero.
QString reportNumber(long double x, int decimals = 2);
// The columns of the carbon-number tables: from the lowest to the highest carbon number any
// class of the mass table holds, at least C4..C12.
std::pair<int, int> reportCarbonRange(const FuelReport& r);
// One basis table (%mass, %vol or %mol) as the CSV and the printed page show it: the heading, a
// row per class, the unidentified share and the total. blankZeros leaves the cells of a carbon
// number a class does not hold empty, as the page does.
std::vector<QStringList> basisTableRows(const QString& title, const FuelBasis& b, std::pair<int, int> range,
                                        bool blankZeros);

CsvTable fuelReportCsv(const FuelReport& r, const ReportHeading& h);

// The chromatogram's base name and the standard, as the outputs are named:
// "<base>-отчёт-<standard>"; characters that cannot stand in a file name become "_".
QString reportBaseName(const Program& p, const QString& standard);

}  // namespace ze6r
