#pragma once
// The roads of the windows beside the analysis: "Файл" -> "Импорт…" and the CSV exports of the
// tables the windows print.
#include <QString>
#include <QStringList>

namespace ze6r {

struct Program;

// "Файл" -> "Импорт…": the chosen files (ANDI/AIA netCDF or text tables) become chromatogram
// files of the current data folder under the next free numbers; one message tells what each
// became and what its source did not fill, and the first new file is opened as "Открыть"
// opens a file. Returns the new files; none when the choice was cancelled or nothing imported.
QStringList importChromatograms(Program& p);

// The CSV files written into the documents directory, each under the chromatogram's (or the
// theme's) name; the file is named in a message and handed to the system's program for it.
// Nothing is written while the table does not exist; the message then says what to do first.
// Return the path written, "" when nothing was. Throw IoError.
QString exportPeakTableCsv(Program& p);
QString exportGroupCompositionCsv(Program& p);
QString exportBoilingCurvesCsv(Program& p);
QString exportThemeCsv(Program& p);

}  // namespace ze6r
