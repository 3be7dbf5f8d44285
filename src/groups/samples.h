#pragma once
// Samples of the group composition kept in SPACE/tabl.obr, and their comparison with the current
// weight table: one tile of 6 x 14 grey squares per sample, black where the values agree.
#include "groups/group_drawing.h"
#include "groups/group_composition.h"

#include <QString>
#include <QStringList>

#include <array>

namespace ze6r {

struct Program;

constexpr int kMaxPatterns = 20;

struct PatternComparison {
    int patternCount = 0;     // samples read, 0..20
    int selectedPattern = 0;  // 1..patternCount, 0 when there is none
    std::array<QString, kMaxPatterns + 1> patternComment;
    // grey[n][q][i]: sample n, group q 1..6, carbon column i 1..14 (C2..C15)
    std::array<std::array<std::array<int, 15>, 7>, kMaxPatterns + 1> grey{};
    std::array<long double, kMaxPatterns + 1> deviation{};  // sum of the 84 deviations in percent
};

QString samplesPath(const QString& programDir);

// The grey of one square: the deviation |a - b| / a in percent, rounded and limited to 255; a
// value of exactly 0 counts as 0.00001 on either side.
int patternGrey(long double sample, long double current, long double* deviation = nullptr);

// Compares the lines of tabl.obr with the weight table (grid rows 1..6, columns 1..14).
PatternComparison comparePatterns(const QStringList& lines, const GroupGrid& weightGrid);
// Reads SPACE/tabl.obr; throws IoError when it is missing.
PatternComparison drawPatternComparison(const Program& p);

// The tiles with the frames, squares and the mark of the selected sample (Image1, 473 x 273).
Drawing patternTiles(const PatternComparison& c, int width = 473, int height = 273);
// The mark under tile n: red for the selected one, black to unmark.
Shape patternMark(int n, bool marked);

enum class PatternKey { Left, Right, Up, Down };
int movePatternSelection(int selected, int count, PatternKey key);
// The sample under a mouse click at (x, y) of Image1.
int patternAt(int x, int y, int count);

// The lines of tabl.obr without block n (lines before the first "@" are block 0).
QStringList withoutPattern(const QStringList& lines, int n);
// Removes sample n from tabl.obr (through "z"). No sample selected removes nothing.
void deletePattern(const Program& p, int selectedPattern);

}  // namespace ze6r
