/*
 * Measures the current weight table against the stored samples of the group composition.
 * comparePatterns turns the lines of the samples file into greys, summed deviations and a
 * preselected sample, patternTiles makes a drawing of that result, and the selection functions
 * work on sample numbers alone. A sample is known only by its place among the lines beginning with
 * "@", so comparison and deletion must count those lines alike.
 */
#include "groups/samples.h"

#include "app/program.h"
#include "common/file_replace.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/text_file.h"

#include <QFileInfo>

#include <cmath>

namespace ze6r {

QString samplesPath(const QString& programDir)
{
    return findCi(findCi(programDir, QStringLiteral("SPACE")), QStringLiteral("tabl.obr"));
}

// The deviation is relative to the sample a, so the arguments cannot be swapped: 10 against 12
// gives 20 percent and grey 20. A sample value of 0 against 5 gives about 50,000,000 percent; the
// grey stops at 255, but the deviation handed back is not limited.
int patternGrey(long double a, long double b, long double* deviation)
{
    if (a == 0) a = 0.00001L;
    if (b == 0) b = 0.00001L;
    const long double d = std::fabs(a - b) / a * 100;
    if (deviation) *deviation = d;
    // Written as a negation so that a result that is not a number also ends here and never reaches
    // the rounding.
    if (!(d < 255)) return 255;
    const std::int64_t g = nearestInt(d);
    return g < 0 ? 0 : int(g);
}

PatternComparison comparePatterns(const QStringList& lines, const GroupGrid& weightGrid)
{
    PatternComparison c;
    long double best = 9e29L;
    int n = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1Char('@'))) continue;
        if (n + 1 > kMaxPatterns) break;
        ++n;
        c.patternComment[n] = field(lines[i], 2, 80);
        long double sum = 0;
        // The six group lines follow the key line. A block cut short (by the end of the file or
        // by the next key line) reads as zeros, and the next key line still starts a sample, so
        // that the samples are numbered here as the deletion counts them.
        int taken = 0;
        // Once a line is missing, taken falls behind q - 1, and the remaining groups of the block
        // read as empty too.
        for (int q = 1; q <= 6; ++q) {
            QString g;
            if (taken == q - 1 && i + q < lines.size() && !lines[i + q].startsWith(QLatin1Char('@'))) {
                g = lines[i + q];
                taken = q;
            }
            for (int col = 1; col <= 14; ++col) {
                const long double a = readReal(field(g, 7 * col - 6, 7));
                const long double b = readReal(weightGrid[q][col]);
                long double d = 0;
                c.grey[n][q][col] = patternGrey(a, b, &d);
                sum += d;
            }
        }
        i += taken;
        c.deviation[n] = sum;
        // Strictly smaller, so of two equally near samples the earlier one is selected.
        if (sum < best) {
            best = sum;
            c.selectedPattern = n;
        }
    }
    c.patternCount = n;
    return c;
}

PatternComparison drawPatternComparison(const Program& p)
{
    return comparePatterns(readTextLines(samplesPath(p.programDir)), p.composition.weightGrid);
}

namespace {
// Four tiles to a row, in steps of 120 by 56: sample 6 starts at (120, 56).
int tileX(int n) { return ((n - 1) % 4) * 120; }
int tileY(int n) { return ((n - 1) / 4) * 56; }
}  // namespace

Shape patternMark(int n, bool marked)
{
    Shape s;
    s.kind = Shape::Kind::Frame;
    s.x1 = tileX(n);
    s.y1 = tileY(n) + 44;
    s.x2 = tileX(n) + 112;
    s.y2 = tileY(n) + 48;
    s.pen = marked ? colour::red : colour::black;
    return s;
}

Drawing patternTiles(const PatternComparison& c, int width, int height)
{
    Drawing d;
    d.width = width;
    d.height = height;
    d.rect(0, 0, width, height, colour::buttonFace, colour::buttonFace);
    for (int n = 1; n <= kMaxPatterns; ++n)
        d.rect(tileX(n), tileY(n), tileX(n) + 112, tileY(n) + 48, colour::black, colour::buttonFace);
    for (int n = 1; n <= c.patternCount; ++n) {
        const int x0 = tileX(n), y0 = tileY(n);
        for (int q = 1; q <= 6; ++q)
            for (int i = 1; i <= 14; ++i) {
                const int g = c.grey[n][q][i];
                const std::uint32_t rgb = colour::rgb(g, g, g);
                d.rect(x0 + 8 * (i - 1), y0 + 8 * (q - 1), x0 + 8 * i, y0 + 8 * q, rgb, rgb);
            }
    }
    // Added after the squares because it overlaps their bottom row, which spans 40 to 48 while the
    // mark spans 44 to 48.
    if (c.selectedPattern > 0) d.shapes.push_back(patternMark(c.selectedPattern, true));
    return d;
}

int movePatternSelection(int s, int count, PatternKey key)
{
    switch (key) {
    case PatternKey::Right: return s < count ? s + 1 : s;
    case PatternKey::Left: return s > 1 ? s - 1 : s;
    case PatternKey::Up: return s > 4 ? s - 4 : s;
    // Moves only when a sample lies directly below: of 6 samples, 2 goes to 6 and 3 stays.
    case PatternKey::Down: return s < count - 3 ? s + 4 : s;
    }
    return s;
}

// The gap right of and below a tile counts as that tile. A click at (130, 60) gives 1 * 4 + 1 + 1
// = 6; with only 5 samples it selects 5.
int patternAt(int x, int y, int count)
{
    if (x < 0 || y < 0) return count > 0 ? 1 : 0;
    const int n = (y / 56) * 4 + (x / 120) + 1;
    return n > count ? count : n;
}

// A block runs from its "@" line to the next one, so surplus lines after the six groups go with
// it.
QStringList withoutPattern(const QStringList& lines, int n)
{
    QStringList out;
    int block = 0;
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1Char('@'))) ++block;
        if (block != n) out << l;
    }
    return out;
}

void deletePattern(const Program& p, int selectedPattern)
{
    // Block 0 holds the lines before the first sample, which no one may delete.
    if (selectedPattern < 1) return;
    const QString path = samplesPath(p.programDir);
    const QStringList lines = readTextLines(path);
    writeTextLines(path, withoutPattern(lines, selectedPattern));
}

}  // namespace ze6r
