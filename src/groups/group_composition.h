#pragma once
// The group composition of the sample: the weight table from the group sums, the volume table
// from a walk of the peaks through the library, the unidentified shares, the research octane
// number, tablr.txt, and the three bar pictures of the window "Групповой состав".
#include "groups/group_drawing.h"
#include "groups/group_sums.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace ze6r {

struct Program;
struct PeakTable;

using GroupCells = std::array<std::array<long double, kMaxCarbon + 1>, kGroupCount + 1>;
// Grid texts [row 0..8][column 0..15] of a window table.
using GroupGrid = std::array<std::array<QString, 16>, 9>;

// Row labels of the window, bar labels and the full names written to tablr.txt, per group 1..6.
QString groupRowLabel(int group);
QString groupBarLabel(int group);
QString groupFileName(int group);

// The result of one run, kept program-wide until the next one (Real6 values).
struct GroupComposition {
    bool computed = false;
    GroupCells groupVolumeMatrix{};
    long double unidentifiedWeightPct = 0;
    long double unidentifiedVolumePct = 0;
    long double researchOctane = 0;
    long double rmOctane = 0;
    bool rmComputed = false;
    // Bar values: per group the sum of the cells for carbon numbers 1 to 14, per carbon number
    // 2..15 the column total; the weight and the volume table.
    std::array<long double, kGroupCount + 1> weightGroupBar{}, volumeGroupBar{};
    std::array<long double, kMaxCarbon + 1> weightColumnTotal{}, volumeColumnTotal{};
    // The texts of the two window tables, also what a sample is saved from.
    GroupGrid weightGrid;
    GroupGrid volumeGrid;
};

// The fixed texts of both window tables (headings and row labels), the rest empty.
void setGroupGridLabels(GroupComposition& r);

// F(x) of tablr.txt: 7 characters with 3 decimals.
QString groupFileNumber(long double x);
// The six-character text of a grid cell: F(x) without its first character. A value that fills
// all seven characters (100 or more) loses a decimal instead of its leading digit, so the cell
// still reads as the value ("100.00").
QString groupCellText(long double x);
// The octane numbers' text: 8 characters with 2 decimals.
QString octaneText(long double x);

// Everything the run reads besides the two files.
struct GroupInputs {
    QString programDir;
    bool russianNames = true;
    const PeakTable* peaks = nullptr;
    const GroupSums* sums = nullptr;
};

// The run up to line 21 of tablr.txt: reads piano.dat, writes tablr.txt anew. The unidentified
// weight share comes from the group sums; the volume walk gathers its own unidentified sum for
// the volume share and leaves the group sums unchanged, so that a walk stopped early by a name
// missing from the library cannot change the weight table of the next run. Throws IoError.
GroupComposition runGroupComposition(const GroupInputs& in);

// The bins of the octane table "oktan": at most 31 are read.
constexpr int kMaxOctaneBins = 31;
struct OctaneBin {
    long double bound = 0;        // upper bound of the retention index
    long double coefficient = 0;
    long double weight = 0;       // accumulated percent by weight
};
std::vector<OctaneBin> readOctaneBins(const QString& path);

// The РМ octane number from tabl.txt, the library and "oktan"; appends line 22 to tablr.txt and
// sets result.rmOctane. Throws IoError; tablr.txt then keeps its 21 lines.
void computeOctaneRM(const QString& programDir, bool russianNames, GroupComposition& result);
// The РМ step without tablr.txt: sets result.rmOctane and gives line 22. Throws IoError.
QString rmOctaneLine(const QString& programDir, bool russianNames, GroupComposition& result);
// The same with the library the run already read (groupLibrary), in the language it was read in.
class LibraryFields;
QString rmOctaneLine(const QString& programDir, const LibraryFields& library, GroupComposition& result);

// The whole run as the key R starts it: nothing unless viewState is 4; then the run, the РМ step,
// and the window shown. Stores the result in p.composition. Returns false when tablr.txt was
// written without its РМ line because the octane bins could not be read (the user was told why);
// true otherwise, also when there was nothing to compute.
bool computeGroupComposition(Program& p);

// The percent between two scale lines of a bar chart with the given number of lines: 10, or the
// next step up (20, 25, 50, 100) whose top line holds the largest bar.
int barScaleStep(long double largest, int lines);

// The three pictures: Image1 (groups, 225 x 105), Image2 (carbon numbers, 313 x 105), Image3
// (legend, 33 x 105). With computed false only the static parts are drawn. The bar scales take
// the step that holds the largest bar, so every bar stays inside its frame.
Drawing groupBarsImage(const GroupComposition& r, int width = 225, int height = 105);
Drawing carbonBarsImage(const GroupComposition& r, int width = 313, int height = 105);
Drawing groupLegendImage(int width = 33, int height = 105);

// The chromatogram's name as the printed headings show it: from the data folder on (the directory
// after the first DATA, or the file's own one, whose name begins with dataFolder; else the first
// directory of that name), at most 32 characters; the file name alone when none matches.
QString headingFileName(const QString& fileName, const QString& dataFolder);

// The sample save: asks, then rewrites SPACE/tabl.obr through "z" with the current weight table
// as the sample of the chromatogram's comment. Returns true when the file was rewritten.
bool saveGroupSample(Program& p);

// The width in printer dots of a text printed in the given size in points.
using PrintedTextWidth = std::function<int(const QString& text, int points)>;

// The printed page of the group composition on a page of dpiX x dpiY, from tablr.txt lines and
// the two window tables. The table's columns are as wide as their longest text (the labels, then
// the numbers right-aligned in their columns), measured with width; a table wider than pageWidth
// (when given) takes a smaller type. Throws IoError when tablr.txt cannot be read.
Drawing groupCompositionPage(const Program& p, int dpiX, int dpiY, const PrintedTextWidth& width,
                             int pageWidth = 0);

}  // namespace ze6r
