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

// The library lines after conversion, or an empty list when a named peak is not found within
// kConversionWindow lines ("Много неопознанных веществ").
QStringList convertedLibrary(const Program& p, const QStringList& library);
// Converts and rewrites piano.dat, keeping its former content as piano.bak. On "Много
// неопознанных веществ" no file changes. Throws IoError on a file failure.
void convertToStandard(Program& p);

}  // namespace ze6r
