#pragma once
// The boiling curves of the sample by weight and by volume: for each fraction boiled off (0.5 %,
// 5 %, 10 %, … 95 %, 99.5 %) the temperature at which it has boiled off, from the peaks taken in
// order of increasing boiling temperature.
#include "groups/group_drawing.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ze6r {

struct Program;
struct PeakTable;

constexpr int kBoilingRows = 21;

struct BoilingCurves {
    int rows = 0;  // rows produced, at most 21
    std::array<long double, 32> fraction{};
    std::array<long double, 32> weightTemp{};
    std::array<long double, 32> volumeTemp{};
    // Grid texts [row 0..21][column 0..2]; row 0 the headings.
    std::array<std::array<QString, 3>, 22> grid;
};

// Per peak: the carried boiling temperature, the volume amount, and whether the peak takes part.
struct BoilingPeaks {
    std::vector<long double> temperature;  // index 1..peakCount
    std::vector<long double> volumeAmount;
    std::vector<bool> inPass;
};

// The walks through the library (read as lines of piano.dat): an unidentified peak and a
// substance without a temperature carry the temperature of the nearest identified substance
// before them; peaks before the first identified substance take its temperature and density.
// When a name is not found further down the library the walk stops, and that peak and the later
// ones take no part in the passes.
BoilingPeaks walkBoilingPeaks(const QStringList& library, bool russianNames, const PeakTable& peaks);
class LibraryFields;
BoilingPeaks walkBoilingPeaks(const LibraryFields& library, const PeakTable& peaks);

// The cumulative pass over shares (index 1..n; peaks with inPass false are left out): fills
// temperatures of rows 0.. into temp and the fractions into fraction; returns the rows produced.
// It always ends: when no peak is left the remaining rows take the temperature of the last peak
// taken.
int cumulativePass(const std::vector<long double>& temperature, const std::vector<long double>& share,
                   const std::vector<bool>& inPass, std::array<long double, 32>& fraction,
                   std::array<long double, 32>& temp);

// Reads piano.dat of programDir and computes both curves. Throws IoError.
BoilingCurves boilingCurves(const QString& programDir, bool russianNames, const PeakTable& peaks,
                            long double weightTotal, long double volumeTotal);
BoilingCurves computeBoilingCurves(const Program& p);

// The curves as text, one line per row: the fraction F(x,5,1), a blank, the weight temperature
// F(x,6,2), a blank, the volume temperature F(x,6,2).
QStringList boilingTextLines(const BoilingCurves& c);

// The temperature scale of the plot.
struct BoilingScale {
    int tmin = 0;
    int tmax = 10;
    long double kx = 1;
};
BoilingScale boilingScale(long double lowestRow0, long double highestLast, int width);

// The plot on Image1 (361 x 321).
Drawing boilingPlot(const BoilingCurves& c, int width = 361, int height = 321);
// The printed page from the grid texts (21 rows whatever the grid holds).
Drawing boilingPage(const std::array<std::array<QString, 3>, 22>& grid, const QString& heading,
                    int dpiX, int dpiY);

}  // namespace ze6r
