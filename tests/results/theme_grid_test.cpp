#include "results/theme_grid.h"

#include <gtest/gtest.h>

using namespace ze6r;

namespace {

// Two file lines of a theme with a date and two values; the second line ends inside the first
// value.
ThemeGrid gridOfTwoLines()
{
    ThemeGrid g;
    g.appendRow({QStringLiteral("Дата анализа"), QStringLiteral("C5"), QStringLiteral("C6")});
    g.takeLines({QStringLiteral("    1 01.02.2003 12:00   1.000   2.000"), QStringLiteral("    2 02.02.2003 12:00   3.")},
                {{7, 10}, {23, 8}, {31, 8}});
    g.appendLineRow(0);
    g.appendLineRow(1);
    return g;
}

}  // namespace

TEST(ThemeGrid, CellsOfFileRowsAreTheTextsAtTheirPlaces)
{
    const ThemeGrid g = gridOfTwoLines();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0], (QStringList{QStringLiteral("Дата анализа"), QStringLiteral("C5"), QStringLiteral("C6")}));
    EXPECT_EQ(g[1], (QStringList{QStringLiteral("01.02.2003"), QStringLiteral("   1.000"), QStringLiteral("   2.000")}));
    // a cell beyond the line's end is empty, one cut by it keeps what the line has
    EXPECT_EQ(g[2], (QStringList{QStringLiteral("02.02.2003"), QStringLiteral("   3."), QString()}));
    EXPECT_EQ(g.cellCount(2), 3);
    EXPECT_EQ(g.cell(1, 3), QString());
    EXPECT_EQ(g.cell(3, 0), QString());
}

TEST(ThemeGrid, ChangingACellLeavesTheOthersOfItsRow)
{
    ThemeGrid g = gridOfTwoLines();
    g.setCell(1, 0, QStringLiteral("DEL 01.02.2003"));
    EXPECT_EQ(g[1], (QStringList{QStringLiteral("DEL 01.02.2003"), QStringLiteral("   1.000"), QStringLiteral("   2.000")}));
    g.setCell(1, 0, QStringLiteral("01.02.2003"));
    g.setCell(0, 2, QStringLiteral("C7"));
    EXPECT_EQ(g[1], (QStringList{QStringLiteral("01.02.2003"), QStringLiteral("   1.000"), QStringLiteral("   2.000")}));
    EXPECT_EQ(g[0], (QStringList{QStringLiteral("Дата анализа"), QStringLiteral("C5"), QStringLiteral("C7")}));
    EXPECT_EQ(g[2][0], QStringLiteral("02.02.2003"));
    g.eraseRow(1);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[1][0], QStringLiteral("02.02.2003"));
    g.clear();
    EXPECT_TRUE(g.empty());
    EXPECT_EQ(g.cell(0, 0), QString());
}
