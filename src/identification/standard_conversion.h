#pragma once
// Conversion of an identified standard-mixture chromatogram into library retention times: the
// standard column of the loaded conditions gets, for every substance up to the last named peak,
// the measured time ("*") of its peak or a time interpolated by retention index between the
// named peaks around it.
#include <QString>
#include <QStringList>

namespace ze6r {

struct Program;

// Interpolation starts from retention index 100 at 210 s.
constexpr long double kConversionStartTime = 210.0L;
constexpr long double kConversionStartIndex = 100.0L;
// Library lines taken between two consecutive named peaks, the second one's own line included.
constexpr int kConversionWindow = 64;

// The highest standard column whose field still fits in a 255-character line.
constexpr int kLastFittingColumn = (255 - 123) / 8;

// The library lines after conversion, or an empty list with *problem set to the message: a named
// peak not found within kConversionWindow lines ("Много неопознанных веществ"), no named peak at
// all, or a standard column that no longer fits in a library line.
QStringList convertedLibrary(const Program& p, const QStringList& library, QString* problem = nullptr);
// Converts and rewrites piano.dat, keeping its former content as piano.bak. On a problem the
// message is shown and no file changes. Throws IoError on a file failure.
void convertToStandard(Program& p);

}  // namespace ze6r
