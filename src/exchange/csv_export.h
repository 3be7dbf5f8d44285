#pragma once
// The results as CSV for spreadsheets and laboratory systems: UTF-8, a heading row, numbers with
// a decimal point and as many decimals as the windows show them, one file per table. The
// fixed-width files of the program stay as they are; these are written beside them.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ze6r {

struct Program;
struct GroupComposition;
struct BoilingCurves;
struct ThemeState;

using CsvTable = QList<QStringList>;

// A field quoted when it holds a comma, a quote, a line break or blanks at its ends.
QString csvField(const QString& text);
// The table as file bytes: UTF-8, CRLF after every row.
QByteArray csvBytes(const CsvTable& rows);
// Writes the table through the whole-file replacement. Throws IoError.
void writeCsv(const QString& path, const CsvTable& rows);

// Number, time, height, area, percent by weight and by volume, name and note of every peak, as
// the main window's grid shows them (heights and areas with the range gain).
CsvTable peakTableCsv(Program& p);
// Both tables of the group composition by group and carbon number with their totals and the
// unidentified share, then the two octane numbers.
CsvTable groupCompositionCsv(const GroupComposition& r);
// The 21 rows of the boiling curves: fraction boiled off, temperature by weight and by volume.
CsvTable boilingCurvesCsv(const BoilingCurves& c);
// The open theme's kept rows: analysis number, date and its columns.
CsvTable themeCsv(const ThemeState& t);

// The base of the names the window exports write into the documents directory: the
// chromatogram's file name without its extension.
QString csvBaseName(const Program& p);

}  // namespace ze6r
