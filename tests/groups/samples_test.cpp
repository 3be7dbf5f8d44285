/*
 * Checks the stored group samples from file text to picture: reading and comparing them with the
 * current weight table, drawing and selecting tiles, and saving or deleting blocks in the samples
 * file. A sample is a line starting with @ and its comment, followed by six group lines of
 * fourteen fields. comparePatterns numbers the samples from 1 and selects the closest, and the
 * tiles, keys, mouse and deletion all use that number, with 0 for no selection. Deletion changes
 * the file but not a comparison already made, so the comparison has to be repeated afterwards.
 */
#include "groups/samples.h"

#include "common/file_replace.h"
#include "common/io_error.h"
#include "group_fixture.h"

#include <gtest/gtest.h>

using namespace ze6r;
using namespace ze6r::test;

namespace {

// A weight table whose every group cell holds v.
GroupGrid tableOf(long double v)
{
    // Indices run from 1: q is the group row, and i = 1 to 14 stands for C2 to C15.
    GroupGrid g;
    for (int q = 1; q <= 6; ++q)
        for (int i = 1; i <= 14; ++i) g[q][i] = groupCellText(v);
    return g;
}

// The seven lines of a sample whose every cell holds v.
QStringList block(const QString& comment, long double v)
{
    QStringList l = {QLatin1Char('@') + comment};
    // Each field is a blank and the cell text, the same layout that saving writes, so blocks built
    // here can be compared with saved files line by line.
    for (int q = 1; q <= 6; ++q) l << (QLatin1Char(' ') + groupCellText(v)).repeated(14);
    return l;
}

// True when all 6 × 14 = 84 squares of sample n have the given shade; n counts from 1.
bool allGrey(const PatternComparison& c, int n, int grey)
{
    for (int q = 1; q <= 6; ++q)
        for (int i = 1; i <= 14; ++i)
            if (c.grey[n][q][i] != grey) return false;
    return true;
}

}  // namespace

TEST(Samples, GreyIsTheDeviationFromTheSampleLimitedTo255)
{
    // The shade is the difference in percent of the sample's value: 4 against 3 gives 1 / 4 = 25,
    // and 1 against 10 gives 900, cut to 255. A zero sample cannot be divided by, so it yields 0
    // when the current value is zero too and 255 otherwise.
    const struct {
        long double sample, current;
        int grey;
    } cases[] = {{2, 2, 0}, {1, 2, 100}, {1, 10, 255}, {4, 3, 25}, {0, 0, 0}, {0, 1, 255}, {2, 0, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(patternGrey(c.sample, c.current), c.grey) << double(c.sample) << " " << double(c.current);
}

TEST(Samples, IdenticalSampleIsBlackAndSelected)
{
    // Lines before the first @ belong to no sample, so this heading must not shift the numbering.
    QStringList lines = {QStringLiteral("heading kept by the writers")};
    lines << block(QStringLiteral("half"), 2) << block(QStringLiteral("same"), 4) << block(QStringLiteral("double"), 8);
    const PatternComparison c = comparePatterns(lines, tableOf(4));
    EXPECT_EQ(c.patternCount, 3);
    EXPECT_EQ(c.selectedPattern, 2);
    EXPECT_EQ(c.patternComment[2], QStringLiteral("same"));
    EXPECT_TRUE(allGrey(c, 2, 0));
    EXPECT_TRUE(allGrey(c, 1, 100));  // twice the sample's value
    // The difference is measured against the sample, not the table: (8 - 4) / 8 = 50 percent,
    // whereas the sample of 2 gave 100.
    EXPECT_TRUE(allGrey(c, 3, 50));
    EXPECT_DOUBLE_EQ(double(c.deviation[2]), 0.0);
}

TEST(Samples, OnlyTheFirstTwentySamplesAreRead)
{
    QStringList lines;
    // Only sample 22 equals the table, so reading past the twentieth would show up as a selection
    // outside the range.
    for (int n = 1; n <= 22; ++n) lines << block(QStringLiteral("s%1").arg(n), n == 22 ? 4 : 1);
    const PatternComparison c = comparePatterns(lines, tableOf(4));
    EXPECT_EQ(c.patternCount, 20);
    EXPECT_EQ(c.patternComment[20], QStringLiteral("s20"));
    // The twenty samples read are equally far from the table, so the test leaves open which of
    // them is selected.
    EXPECT_GE(c.selectedPattern, 1);
    EXPECT_LE(c.selectedPattern, 20);
}

TEST(Samples, NoSampleMarksNothing)
{
    const PatternComparison c = comparePatterns({QStringLiteral("no sample here")}, tableOf(1));
    EXPECT_EQ(c.patternCount, 0);
    EXPECT_EQ(c.selectedPattern, 0);
    const Drawing d = patternTiles(c);
    // Red is the colour of the selection mark, so without a selection no shape may use it.
    for (const Shape& s : d.shapes) EXPECT_NE(s.pen, colour::red);
}

TEST(Samples, TilesAndMarkLieOnTheirGrid)
{
    // Six samples put the matching one into the second row and second column, where a mix-up of
    // rows and columns would show.
    QStringList lines;
    for (int n = 1; n <= 6; ++n) lines << block(QStringLiteral("s%1").arg(n), n == 6 ? 4 : 1);
    const PatternComparison c = comparePatterns(lines, tableOf(4));
    ASSERT_EQ(c.selectedPattern, 6);
    const Drawing d = patternTiles(c);
    // Sample 6 is the second tile of the second row: (120, 56); its square C15 of alcohols.
    bool square = false;
    // Squares are 8 pixels wide and high. C15 is the fourteenth column, from 8 × 13 = 104 to 112,
    // and alcohols the sixth row, from 40 to 48, both counted from the tile's corner.
    for (const Shape& s : d.shapes)
        if (s.kind == Shape::Kind::Rect && s.x1 == 120 + 8 * 13 && s.y1 == 56 + 8 * 5 && s.x2 == 120 + 8 * 14 &&
            s.y2 == 56 + 48)
            square = s.brush == colour::rgb(0, 0, 0);
    EXPECT_TRUE(square);
    // The mark has to be the last shape, so that it is painted over the tiles.
    const Shape mark = d.shapes.back();
    EXPECT_EQ(mark.pen, colour::red);
    EXPECT_EQ(mark, patternMark(6, true));
    EXPECT_EQ(mark.x1, 120);
    EXPECT_EQ(mark.y1, 56 + 44);
    EXPECT_EQ(mark.x2, 232);
    EXPECT_EQ(patternMark(6, false).pen, colour::black);
}

TEST(Samples, ArrowKeysMoveTheMarkWithinTheSamples)
{
    // Up and Down move by a row of four and do nothing if the target does not exist: from 17 of
    // 20, Down would reach 21, so 17 stays. Left and Right move by one and stop at the first and
    // last sample.
    const struct {
        int selected, count;
        PatternKey key;
        int result;
    } cases[] = {
        {17, 20, PatternKey::Down, 17}, {16, 20, PatternKey::Down, 20}, {1, 20, PatternKey::Down, 5},
        {5, 20, PatternKey::Up, 1},     {4, 20, PatternKey::Up, 4},     {20, 20, PatternKey::Right, 20},
        {3, 5, PatternKey::Right, 4},   {1, 5, PatternKey::Left, 1},    {2, 5, PatternKey::Left, 1},
        {1, 5, PatternKey::Down, 5},    {2, 5, PatternKey::Down, 2},    {2, 6, PatternKey::Down, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(movePatternSelection(c.selected, c.count, c.key), c.result) << c.selected << " of " << c.count;
}

TEST(Samples, MouseSelectsTheTileUnderIt)
{
    EXPECT_EQ(patternAt(5, 5, 20), 1);
    // Column 130 / 120 = 1 and row 60 / 56 = 1, both counted from 0, give 1 × 4 + 1 + 1 = 6.
    EXPECT_EQ(patternAt(130, 60, 20), 6);
    EXPECT_EQ(patternAt(470, 270, 20), 20);
    EXPECT_EQ(patternAt(470, 270, 7), 7);  // beyond the last sample: the last one
}

TEST(Samples, SavingTwiceWithOneCommentKeepsOneBlockAtTheEnd)
{
    Workspace w;
    QStringList old = {QStringLiteral("file heading")};
    old << block(QStringLiteral("проба А"), 1) << block(QStringLiteral("проба Б"), 2);
    writeTextLines(w.samples(), old);
    w.p.chrom.comment = QStringLiteral("проба А");
    // Saving is refused until a composition is marked as computed.
    w.p.composition.computed = true;
    w.p.composition.weightGrid = tableOf(3);
    QStringList asked;
    w.p.ui.confirm = [&asked](const QString& q) { asked << q; return true; };
    // Replaces the block of the same comment that was already in the file; the second save
    // replaces the one written here.
    ASSERT_TRUE(saveGroupSample(w.p));
    w.p.composition.weightGrid = tableOf(5);
    ASSERT_TRUE(saveGroupSample(w.p));
    // The heading and the other sample keep their text and order, while the saved sample moves to
    // the end with its latest values.
    QStringList expected = {QStringLiteral("file heading")};
    expected << block(QStringLiteral("проба Б"), 2) << block(QStringLiteral("проба А"), 5);
    EXPECT_EQ(readTextLines(w.samples()), expected);
    EXPECT_EQ(asked, QStringList(2, QStringLiteral("Сохранить данную таблицу как образец?")));
    EXPECT_FALSE(QFileInfo::exists(w.path(QStringLiteral("SPACE/z"))));
    // A field is a blank and the cell text: C2 of paraffins at characters 1..7.
    EXPECT_EQ(field(expected.last(), 1, 7), QStringLiteral("  5.000"));
}

TEST(Samples, CancelOrMissingFileWritesNothing)
{
    Workspace w;
    writeTextLines(w.samples(), block(QStringLiteral("x"), 1));
    // Raw bytes are compared, so even a rewrite that changed nothing but line ends would be
    // noticed.
    const QByteArray before = readWholeFile(w.samples());
    w.p.composition.computed = true;
    w.p.ui.confirm = [](const QString&) { return false; };
    EXPECT_FALSE(saveGroupSample(w.p));
    EXPECT_EQ(readWholeFile(w.samples()), before);
    // Before any run there is nothing to save, and nothing is asked.
    w.p.composition.computed = false;
    // Any question would throw and fail the test, which proves that the check for a finished run
    // comes before the question.
    w.p.ui.confirm = [](const QString&) -> bool { throw std::logic_error("asked"); };
    EXPECT_FALSE(saveGroupSample(w.p));
    EXPECT_EQ(readWholeFile(w.samples()), before);
    w.p.composition.computed = true;
    QFile::remove(w.samples());
    // The answer is yes, so the exception must come from the missing file and not from a refusal.
    w.p.ui.confirm = [](const QString&) { return true; };
    EXPECT_THROW(saveGroupSample(w.p), IoError);
    // A failed save must not create the samples file either.
    EXPECT_FALSE(QFileInfo::exists(w.samples()));
    EXPECT_FALSE(QFileInfo::exists(w.path(QStringLiteral("SPACE/z"))));
}

TEST(Samples, DeletingTheMarkedSampleMarksTheClosestOfTheRest)
{
    Workspace w;
    QStringList lines = {QStringLiteral("heading")};
    lines << block(QStringLiteral("far"), 1) << block(QStringLiteral("same"), 4) << block(QStringLiteral("near"), 5);
    writeTextLines(w.samples(), lines);
    w.p.composition.weightGrid = tableOf(4);
    PatternComparison c = drawPatternComparison(w.p);
    ASSERT_EQ(c.selectedPattern, 2);
    // Takes the number from the comparison just made, which is valid only while the file still has
    // the same samples.
    deletePattern(w.p, c.selectedPattern);
    QStringList expected = {QStringLiteral("heading")};
    expected << block(QStringLiteral("far"), 1) << block(QStringLiteral("near"), 5);
    EXPECT_EQ(readTextLines(w.samples()), expected);
    // With the second sample gone, near moves from number 3 to 2. Its cells differ by 1 / 5 = 20
    // percent, those of far by 300, so near is selected.
    c = drawPatternComparison(w.p);
    EXPECT_EQ(c.patternCount, 2);
    EXPECT_EQ(c.selectedPattern, 2);
    EXPECT_EQ(c.patternComment[2], QStringLiteral("near"));
    // Without a mark nothing is deleted, not even the lines before the first sample.
    deletePattern(w.p, 0);
    EXPECT_EQ(readTextLines(w.samples()), expected);
}

TEST(Samples, ShortBlockDoesNotShiftTheNumberingOfTheNext)
{
    Workspace w;
    // Three lines instead of seven: finding samples by counting lines in sevens would miss the
    // keys that follow.
    QStringList lines = block(QStringLiteral("short"), 1).mid(0, 3);  // key and two group lines
    lines << block(QStringLiteral("same"), 4) << block(QStringLiteral("far"), 1);
    writeTextLines(w.samples(), lines);
    w.p.composition.weightGrid = tableOf(4);
    const PatternComparison c = drawPatternComparison(w.p);
    ASSERT_EQ(c.patternCount, 3);
    EXPECT_EQ(c.patternComment[2], QStringLiteral("same"));
    ASSERT_EQ(c.selectedPattern, 2);
    // Must remove exactly the block the comparison called number 2, so reading and deletion have
    // to number blocks alike, by their key lines.
    deletePattern(w.p, c.selectedPattern);
    QStringList expected = block(QStringLiteral("short"), 1).mid(0, 3);
    expected << block(QStringLiteral("far"), 1);
    EXPECT_EQ(readTextLines(w.samples()), expected);
}

TEST(Samples, MissingFileFailsTheComparisonNamingIt)
{
    Workspace w;
    // The exception is caught by hand because its message is checked too: it has to name the file.
    try {
        drawPatternComparison(w.p);
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("tabl.obr")));
    }
}
