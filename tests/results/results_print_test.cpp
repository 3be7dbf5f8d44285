/*
 * Checks the print layouts without a printer: themeTablePages and trendPage return drawings, and
 * the tests look up their shapes by exact position in dots. Printed writes a theme and activates
 * the results state through plain functions, with no form. The expected positions follow from the
 * character step dx, the line step dy and the margin, which depend on the resolution, so a change
 * of layout shows up here as a text not found.
 */
#include "results/results_print.h"

#include "results/trend.h"
#include "theme_fixture.h"

#include <gtest/gtest.h>

using namespace ze6r;
using namespace ze6r::test;

namespace {

// Row i is dated 10 * i days after the default date and holds 2.0 + 0.2 * i and 5.0. The group
// column comes before C5 here, unlike in the window tests.
struct Printed : ThemeWorkspace {
    explicit Printed(int rows = 3)
    {
        std::vector<ThemeRowData> list;
        for (int i = 0; i < rows; ++i) list.push_back({dateAfter(10 * i), {2.0L + 0.2L * i, 5.0L}});
        theme(QStringLiteral("TEST"), {QStringLiteral("нафтены"), QStringLiteral("C5")}, list);
        activateBaseWindow(p);
    }
};

// Matches the start point exactly and returns the first such text, or null. The pointer leads into
// d, so the drawing must be kept in a variable for as long as the result is used.
const Shape* textAt(const Drawing& d, int x, int y)
{
    for (const Shape& s : d.shapes)
        if (s.kind == Shape::Kind::Text && s.x1 == x && s.y1 == y) return &s;
    return nullptr;
}

}  // namespace

TEST(TablePrint, At300DpiTheColumnsStartAt440AndTheHeadingIsRed)
{
    Printed w;
    toggleRowMark(w.p, 2);
    const std::vector<Drawing> pages = themeTablePages(w.p, 300, 300, 0);
    ASSERT_EQ(pages.size(), 1u);
    const Drawing& d = pages[0];
    // Font 10, dx 20, dy 40, margin 100.
    const Shape* title = textAt(d, 200, 40);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, QStringLiteral("Тема (объект наблюдения): TEST."));
    EXPECT_EQ(title->fontSize, 10);
    // Line i stands at y = (i + 3) * 40. The date starts at 100 + 1 * 20 = 120, the first value at
    // 100 + 17 * 20 = 440, and the next one 8 characters further, at 600. A marked row is red, and
    // its date has a leading space in place of the DEL shown in the table.
    struct Row {
        int y;
        QString date, first, second;
        std::uint32_t colour;
    } rows[] = {
        {120, QStringLiteral("Дата анализа"), QStringLiteral("нафтены"), QStringLiteral("C5"), colour::red},
        {160, dateAfter(0), QStringLiteral("   2.000"), QStringLiteral("   5.000"), colour::black},
        {200, QLatin1Char(' ') + dateAfter(10), QStringLiteral("   2.200"), QStringLiteral("   5.000"), colour::red},
        {240, dateAfter(20), QStringLiteral("   2.400"), QStringLiteral("   5.000"), colour::black},
    };
    for (const Row& r : rows) {
        const Shape* date = textAt(d, 120, r.y);
        const Shape* first = textAt(d, 440, r.y);
        const Shape* second = textAt(d, 600, r.y);
        ASSERT_TRUE(date && first && second) << r.y;
        EXPECT_EQ(date->text, r.date);
        EXPECT_EQ(first->text, r.first);
        EXPECT_EQ(second->text, r.second);
        for (const Shape* s : {date, first, second}) EXPECT_EQ(s->pen, r.colour) << r.y;
    }
}

TEST(TablePrint, TheCandidateListOfANewThemePrintsAsShown)
{
    // The open theme has more rows than the candidate list: the print must follow the list.
    Printed w(30);
    startNewTheme(w.p);
    toggleRowMark(w.p, 4);
    const Drawing d = themeTablePages(w.p, 300, 300, 0).at(0);
    const auto line = [&](int i) {
        const Shape* name = textAt(d, 120, (i + 3) * 40);
        const Shape* value = textAt(d, 440, (i + 3) * 40);
        return std::make_pair(name, value);
    };
    // Row 4 is the fourth group, with 10 * 4 + 0.125, and row 20 is C15, with 15 + 0.5.
    struct Row {
        int i;
        QString name, value;
        std::uint32_t colour;
    } rows[] = {
        {0, QStringLiteral("Группа"), QStringLiteral("Количество"), colour::red},
        {1, QStringLiteral("парафины"), QStringLiteral("  10.125"), colour::black},
        {4, QStringLiteral(" нафтены"), QStringLiteral("  40.125"), colour::red},
        {20, QStringLiteral("C15"), QStringLiteral("  15.500"), colour::black},
    };
    for (const Row& r : rows) {
        const auto [name, value] = line(r.i);
        ASSERT_TRUE(name && value) << r.i;
        EXPECT_EQ(name->text, r.name);
        EXPECT_EQ(value->text, r.value);
        EXPECT_EQ(name->pen, r.colour) << r.i;
    }
    // The open theme has a row 21 but the candidate list ends at 20, so a text here would mean
    // that the theme's row count was used.
    const auto [after, none] = line(21);
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(textAt(d, 600, 4 * 40), nullptr);  // the list has one value column
}

TEST(TablePrint, ALowResolutionUsesTheSmallFont)
{
    Printed w;
    const Drawing d = themeTablePages(w.p, 150, 150, 0)[0];
    // Font 8: dx 16, dy 32, margin 50.
    const Shape* first = textAt(d, 50 + 17 * 16, 3 * 32);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, QStringLiteral("нафтены"));
    EXPECT_EQ(first->fontSize, 8);
}

TEST(TablePrint, ALongTableGoesOnOverPagesEachWithItsHeading)
{
    // With 21 rows to a page, 60 rows fill two pages and leave 18 for the third.
    Printed w(60);
    // A page of 1000 dots holds 1000 / 40 - 4 = 21 rows below the heading.
    const std::vector<Drawing> pages = themeTablePages(w.p, 300, 300, 1000);
    ASSERT_EQ(pages.size(), 3u);
    for (const Drawing& d : pages) {
        ASSERT_NE(textAt(d, 120, 120), nullptr);
        EXPECT_EQ(textAt(d, 120, 120)->text, QStringLiteral("Дата анализа"));
        for (const Shape& s : d.shapes) EXPECT_LE(s.y1 + 40, 1000);  // each line fits above the page end
    }
    // Row r is dated 10 * (r - 1) days on, so page two opens with row 22 and its 210 days. Row 60
    // is the 18th on the last page, 17 lines below the first.
    EXPECT_EQ(textAt(pages[1], 120, 160)->text, dateAfter(10 * 21));
    EXPECT_EQ(textAt(pages[2], 120, 160 + 17 * 40)->text, dateAfter(10 * 59));
}

TEST(TablePrint, AThemeThatCouldNotBeLoadedPrintsItsTitleOnly)
{
    // A bare Program with only a name set stands for a theme whose loading failed; its grid is
    // empty, and the print must not reach for a heading row.
    Program p;  // no theme shown: not even a heading row
    p.theme.themeName = QStringLiteral("AI95");
    const std::vector<Drawing> pages = themeTablePages(p, 300, 300, 3000);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].shapes.size(), 1u);
    EXPECT_EQ(pages[0].shapes[0].text, QStringLiteral("Тема (объект наблюдения): AI95."));
}

TEST(TrendPrint, ThePageHasItsOwnScaleAndLeavesTheScreenOne)
{
    Printed w;
    plotTrend(w.p, 1);
    moveTrendRuler(w.p, screenFrame().left + w.p.theme.scale.tPixels);
    // The readout and the scale are copied before the page is built, since the page works out a
    // scale of its own from the same theme state and must not leave it there.
    const RulerReadout before = rulerReadout(w.p.theme, screenFrame());
    const TrendScale screen = w.p.theme.scale;
    const Drawing d = trendPage(w.p, 300, 300);
    // Frame: left 3 cm = 354, right 354 + 17 cm = 2362, top 50, bottom 50 + 2008.
    const int right = 354 + 2008, bottom = 50 + 2008;
    const Shape* a = textAt(d, right - 240, bottom - 160);
    ASSERT_NE(a, nullptr);
    // The values are 100, 110 and 120 % of the first on days 0, 10 and 20, hence a slope of 1 and
    // a start of 100.
    EXPECT_EQ(a->text, QStringLiteral("a=   1.00000"));
    EXPECT_EQ(a->pen, colour::green);
    ASSERT_NE(textAt(d, right - 240, bottom - 128), nullptr);
    EXPECT_EQ(textAt(d, right - 240, bottom - 128)->text, QStringLiteral("b= 100.00000"));
    ASSERT_NE(textAt(d, 354 + 300, 58), nullptr);
    EXPECT_EQ(textAt(d, 354 + 300, 58)->text, QStringLiteral("Тема: TEST"));
    EXPECT_EQ(textAt(d, 354 + 300, 98)->text, QStringLiteral("Вещество: нафтены"));
    ASSERT_NE(d.findText(QStringLiteral("t-to, дней")), nullptr);
    // Points are squares of 8 dots; the line is drawn.
    const auto square = std::find_if(d.shapes.begin(), d.shapes.end(), [](const Shape& s) { return s.kind == Shape::Kind::Rect; });
    ASSERT_NE(square, d.shapes.end());
    EXPECT_EQ(square->x2 - square->x1, 8);
    EXPECT_EQ(square->x1 + 4, 354);  // row 1 on day 0 at the frame's left
    EXPECT_EQ(w.p.theme.scale.tPixels, screen.tPixels);
    EXPECT_EQ(w.p.theme.scale.yEnd, screen.yEnd);
    // The ruler's text depends on the screen scale, so an equal readout shows that the ruler still
    // works after printing.
    EXPECT_EQ(rulerReadout(w.p.theme, screenFrame()).contentText, before.contentText);
}
