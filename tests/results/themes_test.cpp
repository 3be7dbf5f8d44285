/*
 * Tests the theme logic beneath the window: day numbers, row prefixes, loading and saving of theme
 * files, row marks and the creation of new themes. Each theme test writes files into a
 * ThemeWorkspace, calls the functions in the order in which the window would, and compares the
 * state in p.theme with the files on disk. Marks change the state alone until the window is left
 * or another theme is chosen; then the answer to the save question decides whether the marked rows
 * go. NewTheme brings a workspace to the list of candidates for the tests at the end.
 */
#include "results/themes.h"

#include "app/help_text.h"
#include "common/io_error.h"
#include "results/day_numbers.h"
#include "theme_fixture.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace ze6r;
using namespace ze6r::test;

namespace {

// Row i is dated i * days after the default date and has the number 100 + i. There are two values
// in each row however many columns the theme names, so with one name the line runs on past its
// last column, and with three names it ends before the third.
std::vector<ThemeRowData> rowsEvery(int count, int days, long double first = 10)
{
    std::vector<ThemeRowData> rows;
    for (int i = 0; i < count; ++i) rows.push_back({dateAfter(i * days), {first + i, 2.5L}, 100 + i});
    return rows;
}

}  // namespace

TEST(DayNumbers, CountFromTheFirstOfJanuary1981WithEveryFourthYearLeap)
{
    // Day 1 is 1 January 1981. For 29.2.1984, three years of 365 days make 1095, and 31 + 29 more
    // give 1155.
    struct Case {
        int d, m, y;
        long double day;
    } cases[] = {
        {1, 1, 1981, 1},     {31, 12, 1981, 365},  {1, 1, 1982, 366},
        {29, 2, 1984, 1155}, {1, 3, 1984, 1156},   {1, 1, 1985, 1462},
        {15, 3, 2003, 8109}, {1, 3, 2004, 8461},
    };
    for (const Case& c : cases) EXPECT_EQ(dayNumber(c.d, c.m, c.y), c.day) << c.d << "." << c.m << "." << c.y;
    // 2100 counts as a leap year as every year divisible by 4 does.
    EXPECT_EQ(dayNumber(1, 3, 2100) - dayNumber(28, 2, 2100), 2);
    EXPECT_EQ(dayNumberOfText(QStringLiteral("15.03.2003")), 8109);
    // Before 1981 no year counts; every later year is 365 days and every fourth 366, far ahead too.
    EXPECT_EQ(dayNumber(5, 1, 1970), 5);
    // A running sum serves as the second opinion: it starts at 1 and grows by the length of each
    // year, so 1985 begins at 1 + 3 * 365 + 366 = 1462. ASSERT stops at the first year that
    // differs.
    long double firstOfYear = 1;
    for (int y = 1981; y <= 9999; ++y) {
        ASSERT_EQ(dayNumber(1, 1, y), firstOfYear) << y;
        firstOfYear += y % 4 == 0 ? 366 : 365;
    }
}

TEST(DayNumbers, ApproximateDateCountsOffYearsThenMonthsOfAShortFebruary)
{
    // The expected texts lie a day after the date behind the number, and two days after it past
    // February of a leap year. 8461 is the 61st day of 2004; less 31 and 28 that leaves 2, which
    // is shown as 3. The half day in the last case changes nothing.
    struct Case {
        long double day;
        const char* text;
    } cases[] = {
        {8109, "16.3.2003"},  // 15.03.2003
        {8461, "3.3.2004"},   // 01.03.2004: a February of 28 days
        {dayNumber(31, 1, 2003), "1.2.2003"},
        {dayNumber(10, 6, 1990) + 0.5L, "11.6.1990"},
    };
    for (const Case& c : cases) EXPECT_EQ(approximateDate(c.day), QString::fromUtf8(c.text)) << double(c.day);
}

TEST(RowPrefix, TakesTheAnalysisNumberFromTheBaseName)
{
    // The number stands between the first character of the base name and the last one before the
    // dot, so H12345a.hrm gives 12345. Either slash may separate the folder, and text that is no
    // number gives 0 instead of an error.
    struct Case {
        const char* fileText;
        int number;
    } cases[] = {
        {"DEMO/H12345a.hrm", 12345}, {"DEMO/H1a.hrm", 1}, {"DEMO\\H77b.HRM", 77},
        {"DEMO/Habc.hrm", 0},        {"DEMO/H.hrm", 0},  {"", 0},
        // Only twelve characters after the first one are looked at: no "." among them here, so
        // the number is "00000000000" with the twelfth dropped.
        {"DEMO/H000000000001234a.hrm", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(analysisNumber(QString::fromUtf8(c.fileText)), c.number) << c.fileText;
    EXPECT_EQ(rowPrefix(QStringLiteral("DEMO/H12345a.hrm")), QStringLiteral("12345 ") + todayText() + QStringLiteral(" 12:00"));
    // A number of more than five digits keeps its last five, so the row's fields stay in place.
    const QString longer = rowPrefix(QStringLiteral("DEMO/H1234567a.hrm"));
    // Five digits, a space, ten characters of date and six of time make 22. The theme rows are cut
    // by position, so a longer number would shift the fields after it.
    EXPECT_EQ(longer.size(), 22);
    EXPECT_EQ(longer.left(6), QStringLiteral("34567 "));
}

TEST(Themes, LoadMakesEveryDayRelativeToRowOne)
{
    ThemeWorkspace w;
    w.theme(QStringLiteral("TEST"), {QStringLiteral("нафтены"), QStringLiteral("C5")}, rowsEvery(40, 3));
    activateBaseWindow(w.p);
    const ThemeState& t = w.p.theme;
    ASSERT_EQ(t.rowCount, 40);
    EXPECT_EQ(t.columnCount, 2);
    EXPECT_EQ(t.firstDay, dayNumber(15, 1, 2026));
    // The file holds dates alone; the days are counted from row 1, whose own number is kept in
    // firstDay.
    for (int r = 1; r <= 40; ++r) EXPECT_EQ(t.rows[r].rowDay, 3 * (r - 1)) << "row " << r;
    EXPECT_EQ(t.grid[0], (QStringList{QStringLiteral("Дата анализа"), QStringLiteral("нафтены"), QStringLiteral("C5")}));
    // Row 40 comes from i = 39: 39 * 3 days on, 10 + 39 = 49 in the first column, and 139 as its
    // number in the next check.
    EXPECT_EQ(t.grid[40], (QStringList{dateAfter(39 * 3), QStringLiteral("  49.000"), QStringLiteral("   2.500")}));
    EXPECT_EQ(t.rows[40].rowNumber, QStringLiteral("  139 "));
    EXPECT_EQ(t.rows[40].rowTime, QStringLiteral(" 12:00"));
    EXPECT_EQ(w.p.helpTopic, kThemeHelpTopic);
    EXPECT_EQ(t.currentFileText, QStringLiteral("DEMO/H12345a.hrm"));
    EXPECT_EQ(t.currentComment, QStringLiteral("бензин АИ-95"));
    // The comment read from the current chromatogram reaches the chromatogram state as well as the
    // theme state.
    EXPECT_EQ(w.p.chrom.comment, QStringLiteral("бензин АИ-95"));
}

TEST(Themes, ABlankLineIsNoRow)
{
    ThemeWorkspace w;
    QStringList lines = themeLines({QStringLiteral("C5")}, {{dateAfter(0), {1}}, {dateAfter(5), {2}}});
    // Three header lines, one name and the rule take the indexes 0 to 4 and row 1 index 5, so the
    // blank line falls between the two rows. Another one is added at the end.
    lines.insert(6, QStringLiteral("   "));
    lines << QString();
    writeTextLines(w.space(QStringLiteral("TEST.db")), lines);
    activateBaseWindow(w.p);
    ASSERT_EQ(w.p.theme.rowCount, 2);
    EXPECT_EQ(w.p.theme.rows[2].rowDay, 5);
    EXPECT_EQ(w.p.theme.grid[2][1], QStringLiteral("   2.000"));
}

TEST(Themes, AThemeLoadedAfterALargerOneShowsOnlyItsOwnRowsAndCells)
{
    ThemeWorkspace w;
    w.theme(QStringLiteral("BIG"), {QStringLiteral("C5"), QStringLiteral("C6"), QStringLiteral("C7")}, rowsEvery(30, 2));
    // A short theme: one column, a row whose line ends before the cell, and a row marked for
    // deletion in the theme before it must not stay marked.
    QStringList small = themeLines({QStringLiteral("C5")}, {{dateAfter(0), {1}}, {dateAfter(4), {2}}});
    // This line has 16 characters: the number, a space and the date. It ends before the time and
    // the value, which must both come out empty, while the day is still counted from the date.
    small << (fmtI(9, 5) + QLatin1Char(' ') + dateAfter(6));
    writeTextLines(w.space(QStringLiteral("SMALL.db")), small);
    w.baseDat(QStringLiteral("BIG"));
    activateBaseWindow(w.p);
    ASSERT_EQ(w.p.theme.rowCount, 30);
    // Set directly, without toggleRowMark, to leave a mark behind in a row that the smaller theme
    // has too.
    w.p.theme.rows[2].rowKept = false;
    w.p.theme.themeName = QStringLiteral("SMALL");
    loadTheme(w.p);
    const ThemeState& t = w.p.theme;
    ASSERT_EQ(t.rowCount, 3);
    // The heading and three rows: entries of the larger theme must not remain behind them. The
    // rows list has the same length, as row 1 is at index 1 in both.
    ASSERT_EQ(t.grid.size(), 4u);
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.columnCount, 1);
    EXPECT_EQ(t.grid[0], (QStringList{QStringLiteral("Дата анализа"), QStringLiteral("C5")}));
    EXPECT_EQ(t.grid[2], (QStringList{dateAfter(4), QStringLiteral("   2.000")}));
    EXPECT_EQ(t.grid[3], (QStringList{dateAfter(6), QString()}));
    EXPECT_TRUE(t.rows[2].rowKept);
    EXPECT_EQ(t.rows[3].rowNumber, QStringLiteral("    9 "));
    EXPECT_EQ(t.rows[3].rowTime, QString());
    EXPECT_EQ(t.rows[3].rowDay, 6);
}

TEST(Themes, MoreThan255RowsAreAllLoadedAndSaved)
{
    ThemeWorkspace w;
    w.theme(QStringLiteral("TEST"), {QStringLiteral("C5"), QStringLiteral("C6")}, rowsEvery(300, 1));
    const QStringList before = w.themeFile(QStringLiteral("TEST"));
    activateBaseWindow(w.p);
    ASSERT_EQ(w.p.theme.rowCount, 300);
    // One mark is needed for the file to be written again on leaving. The comparison with the
    // former lines then covers the rows beyond 255 as well.
    toggleRowMark(w.p, 2);
    deactivateBaseWindow(w.p);
    QStringList expected = before;
    expected.removeAt(7);  // three header lines, two names, the rule, row 1, then row 2
    EXPECT_EQ(w.themeFile(QStringLiteral("TEST")), expected);
}

TEST(Themes, MarkingAndUnmarkingLeavesNoQuestion)
{
    ThemeWorkspace w;
    w.theme(QStringLiteral("TEST"), {QStringLiteral("C5")}, rowsEvery(4, 7));
    const QStringList before = w.themeFile(QStringLiteral("TEST"));
    activateBaseWindow(w.p);
    toggleRowMark(w.p, 3);
    EXPECT_EQ(w.p.theme.grid[3][0], QStringLiteral("DEL ") + dateAfter(14));
    EXPECT_EQ(w.p.theme.pendingDeletions, 1);
    // The second toggle must restore the date text and bring the count back to zero; a count left
    // above zero would bring up the save question on leaving.
    toggleRowMark(w.p, 3);
    EXPECT_EQ(w.p.theme.grid[3][0], dateAfter(14));
    EXPECT_EQ(w.p.theme.pendingDeletions, 0);
    EXPECT_EQ(w.p.helpTopic, kThemeHelpTopic);
    deactivateBaseWindow(w.p);
    EXPECT_TRUE(w.questions.isEmpty());
    EXPECT_EQ(w.themeFile(QStringLiteral("TEST")), before);
    EXPECT_EQ(w.p.helpTopic, 10);
    EXPECT_EQ(readTextLines(w.space(QStringLiteral("base.dat")))[1], QStringLiteral("TEST"));
}

TEST(Themes, LeavingAfterAnotherWindowTookTheHelpTopicLeavesItsTopic)
{
    // Qt activates the next window before it deactivates this one: the newcomer's topic stays.
    ThemeWorkspace w;
    w.theme(QStringLiteral("TEST"), {QStringLiteral("C5")}, rowsEvery(4, 7));
    activateBaseWindow(w.p);
    // Plays the part of the next window, which sets its topic before this one is left. Leaving may
    // put a topic back only while its own is still in force.
    enterHelpTopic(w.p, 20);
    deactivateBaseWindow(w.p);
    EXPECT_EQ(w.p.helpTopic, 20);
}

TEST(Themes, AMarkedRowIsDroppedOnlyOnOk)
{
    for (bool ok : {false, true}) {
        ThemeWorkspace w;
        w.answer = ok;
        w.theme(QStringLiteral("TEST"), {QStringLiteral("C5")}, rowsEvery(3, 7));
        activateBaseWindow(w.p);
        toggleRowMark(w.p, 2);
        deactivateBaseWindow(w.p);
        EXPECT_EQ(w.questions, QStringList{kSaveThemeQuestion});
        // Activating again reads the file, so the row count shows what was really saved and not
        // what was left in memory.
        activateBaseWindow(w.p);
        EXPECT_EQ(w.p.theme.rowCount, ok ? 2 : 3);
        // The last row is dated 14 days on in both cases, so it was row 2 that went and not simply
        // the last one.
        EXPECT_EQ(w.p.theme.grid.back()[0], dateAfter(14));
    }
}

TEST(Themes, AddingAResultTakesEachColumnFromTablr)
{
    ThemeWorkspace w;
    w.theme(QStringLiteral("TEST"), {QStringLiteral("нафтены"), QStringLiteral("C5")}, rowsEvery(2, 7));
    activateBaseWindow(w.p);
    toggleRowMark(w.p, 1);  // a pending mark is dropped by the reload, not saved
    addCurrentResult(w.p);
    const QStringList lines = w.themeFile(QStringLiteral("TEST"));
    // Three header lines, two names, the rule, the two old rows and the new one.
    ASSERT_EQ(lines.size(), 3 + 2 + 1 + 3);
    // The values follow the order of the theme's columns, not that of tablr.txt: 10 * 4 + 0.125
    // for the fourth group, then 5 + 0.5 for C5.
    EXPECT_EQ(lines.last(), QStringLiteral("12345 ") + todayText() + QStringLiteral(" 12:00") +
                                QStringLiteral("  40.125") + QStringLiteral("   5.500"));
    EXPECT_EQ(w.p.theme.rowCount, 3);
    EXPECT_EQ(w.p.theme.pendingDeletions, 0);
    EXPECT_EQ(w.p.theme.grid[1][0], dateAfter(0));
    EXPECT_TRUE(w.questions.isEmpty());
}

TEST(Themes, ChoosingAThemeAsksFirstAndCancelDropsTheMarks)
{
    ThemeWorkspace w;
    w.theme(QStringLiteral("TEST"), {QStringLiteral("C5")}, rowsEvery(3, 7));
    const QStringList before = w.themeFile(QStringLiteral("TEST"));
    // A name longer than twelve characters stays whole (themes may be named with sixteen).
    w.theme(QStringLiteral("ABCDEFGHIJKLMN"), {QStringLiteral("C6"), QStringLiteral("C7")}, rowsEvery(5, 1));
    activateBaseWindow(w.p);
    toggleRowMark(w.p, 2);
    // Answering no gives up the marks but not the choice: the dialog still opens and the chosen
    // theme is loaded.
    w.answer = false;
    w.chosen = {w.space(QStringLiteral("ABCDEFGHIJKLMN.db"))};
    chooseTheme(w.p);
    EXPECT_EQ(w.questions, QStringList{kSaveThemeQuestion});
    EXPECT_EQ(w.lastChoice.title, QStringLiteral("Выбор темы (объекта наблюдения)"));
    EXPECT_EQ(w.lastChoice.filter, QStringLiteral("*.db |*.db"));
    EXPECT_EQ(w.lastChoice.selected, QStringLiteral("TEST.db"));
    EXPECT_EQ(QFileInfo(w.lastChoice.directory).fileName(), QStringLiteral("SPACE"));
    EXPECT_EQ(w.p.theme.themeName, QStringLiteral("ABCDEFGHIJKLMN"));
    EXPECT_EQ(w.p.theme.columnCount, 2);
    EXPECT_EQ(w.p.theme.pendingDeletions, 0);
    EXPECT_EQ(w.themeFile(QStringLiteral("TEST")), before);
    // A cancelled dialog changes nothing.
    w.chosen.clear();
    chooseTheme(w.p);
    EXPECT_EQ(w.p.theme.themeName, QStringLiteral("ABCDEFGHIJKLMN"));
}

TEST(Themes, AMissingThemeFileIsNamedAndLeavesNoOtherThemeOnShow)
{
    ThemeWorkspace w;
    w.theme(QStringLiteral("TEST"), {QStringLiteral("C5")}, rowsEvery(3, 7));
    activateBaseWindow(w.p);
    w.p.theme.themeName = QStringLiteral("GONE");
    try {
        loadTheme(w.p);
        // Reached if loadTheme did not throw; FAIL leaves the test at once, as the checks after it
        // would mean little.
        FAIL() << "no error for a missing theme";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("GONE.db")));
    }
    // TEST had three rows before the failed load. Were they kept, they would now stand under the
    // name GONE.
    EXPECT_EQ(w.p.theme.rowCount, 0);
    EXPECT_EQ(w.p.theme.columnCount, 0);
}

TEST(Themes, AReserveNoRealHoldsIsToldWithTheFileAndItsLine)
{
    // Before, "Real6 overflow" named neither the file nor the line.
    ThemeWorkspace w;
    w.theme(QStringLiteral("TEST"), {QStringLiteral("C5")}, rowsEvery(3, 7));
    QStringList lines = w.themeFile(QStringLiteral("TEST"));
    // Index 2 is the third line of the file, and the message counts lines from 1. The number is
    // far too large for the real type that the loader reads into.
    lines[2] = QStringLiteral("  1051111111111111111111111111111111111111111111.7");
    writeTextLines(w.space(QStringLiteral("TEST.db")), lines);
    w.p.theme.themeName = QStringLiteral("TEST");
    try {
        loadTheme(w.p);
        ADD_FAILURE() << "no error for the theme";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.file().endsWith(QStringLiteral("TEST.db"))) << e.message().toStdString();
        EXPECT_TRUE(e.cause().contains(QStringLiteral("строка 3"))) << e.message().toStdString();
    }
    EXPECT_EQ(w.p.theme.rowCount, 0);

    // The same rule for base.dat, where the number is on the fourth line.
    writeTextLines(w.space(QStringLiteral("base.dat")), {"0", "TEST", "d", "1e50"});
    try {
        readBaseDat(w.p);
        ADD_FAILURE() << "no error for base.dat";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.file().endsWith(QStringLiteral("base.dat"))) << e.message().toStdString();
        EXPECT_TRUE(e.cause().contains(QStringLiteral("строка 4"))) << e.message().toStdString();
    }
}

TEST(Themes, AnUnreadableChromatogramShowsNoCommentAndKeepsTheLoadedOne)
{
    ThemeWorkspace w;
    w.theme(QStringLiteral("TEST"), {QStringLiteral("C5")}, rowsEvery(1, 1));
    // tabl.txt names a chromatogram that does not exist in the workspace, so its comment cannot be
    // read.
    writeTextLines(w.path(QStringLiteral("tabl.txt")), {QStringLiteral("Пики хроматограммы DEMO/H9z.hrm")});
    w.p.chrom.comment = QStringLiteral("загружен");
    activateBaseWindow(w.p);
    EXPECT_EQ(w.p.theme.currentFileText, QStringLiteral("DEMO/H9z.hrm"));
    EXPECT_EQ(w.p.theme.currentComment, QString());
    // The chromatogram state belongs to the file that is loaded, so a failed look at another one
    // must leave its comment alone.
    EXPECT_EQ(w.p.chrom.comment, QStringLiteral("загружен"));
}

// Loads a theme with the unit h, not the fixture's usual d, so that a new theme can be seen to
// take over the unit of the one that was open. It ends with the candidates on show and none of
// them marked.
struct NewTheme : ThemeWorkspace {
    NewTheme()
    {
        theme(QStringLiteral("TEST"), {QStringLiteral("C5")}, rowsEvery(2, 7), QStringLiteral("h"));
        activateBaseWindow(p);
        startNewTheme(p);
    }
    // Two calls, as the window's button is pressed twice: the first leaves the candidates for the
    // naming step, where its empty text is not taken as a name, and the second hands over n.
    void name(const QString& n)
    {
        nameNewTheme(p, QString());
        nameNewTheme(p, n);
    }
};

TEST(NewThemes, TheCandidatesAreTheGroupAndCarbonTotals)
{
    NewTheme w;
    const ThemeState& t = w.p.theme;
    EXPECT_EQ(t.view, BaseView::Candidates);
    ASSERT_EQ(t.grid.size(), 21u);
    EXPECT_EQ(t.grid[0], (QStringList{QStringLiteral("Группа"), QStringLiteral("Количество")}));
    EXPECT_EQ(t.grid[3], (QStringList{QStringLiteral("ароматические"), QStringLiteral("  30.125")}));
    // Rows 1 to 6 are the groups, so the carbon numbers start at row 7, and row r holds C(r - 5).
    EXPECT_EQ(t.grid[7], (QStringList{QStringLiteral("C2"), QStringLiteral("   2.500")}));
    EXPECT_EQ(t.grid[20], (QStringList{QStringLiteral("C15"), QStringLiteral("  15.500")}));
}

TEST(NewThemes, UnmarkedCandidatesBecomeTheColumnsOfTheFirstRow)
{
    NewTheme w;
    for (int r = 1; r <= 20; ++r) toggleRowMark(w.p, r);
    toggleRowMark(w.p, 3);   // ароматические: the whole name comes back
    toggleRowMark(w.p, 10);  // C5
    EXPECT_EQ(w.p.theme.grid[3][0], QStringLiteral("ароматические"));
    // Marks on candidates only choose columns. If they counted as pending deletions, leaving would
    // ask to save a theme that has not changed.
    EXPECT_EQ(w.p.theme.pendingDeletions, 0);
    w.name(QStringLiteral("NEW"));
    // The unmarked candidates become columns in the order of the list, the unit h comes from the
    // open theme, and the first row takes 30.125 and 5.5 from the candidate values.
    EXPECT_EQ(w.themeFile(QStringLiteral("NEW")),
              (QStringList{QStringLiteral("0"), QStringLiteral("h"), QStringLiteral("  0.0"), QStringLiteral("ароматические"),
                           QStringLiteral("C5"), kThemeRule,
                           QStringLiteral("12345 ") + todayText() + QStringLiteral(" 12:00  30.125   5.500")}));
    EXPECT_EQ(w.p.theme.themeName, QStringLiteral("NEW"));
    EXPECT_EQ(w.p.theme.view, BaseView::Table);
    EXPECT_EQ(w.p.theme.rowCount, 1);
    EXPECT_EQ(readTextLines(w.space(QStringLiteral("base.dat")))[1], QStringLiteral("NEW"));
}

TEST(NewThemes, EveryCandidateMarkedGivesOneRowOfOnlyThePrefix)
{
    NewTheme w;
    for (int r = 1; r <= 20; ++r) toggleRowMark(w.p, r);
    w.name(QStringLiteral("EMPTY"));
    const QStringList lines = w.themeFile(QStringLiteral("EMPTY"));
    // Three header lines, the rule and one row; with no column chosen there are no names in
    // between, and the theme must still load.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], kThemeRule);
    EXPECT_EQ(lines[4], QStringLiteral("12345 ") + todayText() + QStringLiteral(" 12:00"));
    EXPECT_EQ(w.p.theme.columnCount, 0);
    EXPECT_EQ(w.p.theme.rowCount, 1);
}

TEST(NewThemes, AnExistingNameIsRefusedAndItsFileUntouched)
{
    NewTheme w;
    const QStringList before = w.themeFile(QStringLiteral("TEST"));
    w.name(QStringLiteral("TEST"));
    EXPECT_EQ(w.said, QStringList{QStringLiteral("Тема TEST уже имеется")});
    EXPECT_EQ(w.themeFile(QStringLiteral("TEST")), before);
    EXPECT_EQ(w.p.theme.themeName, QStringLiteral("TEST"));
    // The refusal ends the naming and brings back the table of the open theme, with its two rows.
    EXPECT_EQ(w.p.theme.view, BaseView::Table);
    EXPECT_EQ(w.p.theme.rowCount, 2);
}

TEST(NewThemes, ANameThatWouldLeaveSpaceIsRefusedAndTheNamingGoesOn)
{
    for (const QString& bad : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("a.b"), QStringLiteral("  ")}) {
        // A new workspace for each name, so that the one message counted below belongs to this
        // name.
        NewTheme w;
        w.name(bad);
        ASSERT_EQ(w.said.size(), 1) << bad.toStdString();
        EXPECT_EQ(w.p.theme.view, BaseView::Candidates);
        // The naming step stays open, so the user can type another name without choosing the
        // candidates again.
        EXPECT_TRUE(w.p.theme.namingStep);
        // From SPACE, "../x" would lead to x.db in the program directory itself. The next check
        // makes sure that no new theme file appeared in SPACE either.
        EXPECT_FALSE(QFileInfo::exists(w.path(QStringLiteral("x.db"))));
        EXPECT_EQ(QDir(w.path(QStringLiteral("SPACE"))).entryList({QStringLiteral("*.db")}), QStringList{QStringLiteral("TEST.db")});
    }
}

TEST(NewThemes, ANameLongerThanSixteenIsCutBeforeItIsChecked)
{
    NewTheme w;
    w.theme(QStringLiteral("ABCDEFGHIJKLMNOP"), {QStringLiteral("C5")}, rowsEvery(1, 1));
    const QStringList before = w.themeFile(QStringLiteral("ABCDEFGHIJKLMNOP"));
    // These 18 letters are cut to the 16 of the theme written above. If the check for an existing
    // file came before the cut, the longer name would pass and that theme would be overwritten.
    w.name(QStringLiteral("ABCDEFGHIJKLMNOPQR"));
    EXPECT_EQ(w.said, QStringList{QStringLiteral("Тема ABCDEFGHIJKLMNOP уже имеется")});
    EXPECT_EQ(w.themeFile(QStringLiteral("ABCDEFGHIJKLMNOP")), before);
}
