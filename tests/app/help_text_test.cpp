/*
 * Checks the help text from file to screen. helpTopicLines cuts one numbered section out of the
 * file, helpPageContent turns the current page of up to 19 lines into positioned, coloured pieces,
 * and nextHelpPage and previousHelpPage move between pages. Later tests work on a Program, whose
 * helpTopic selects what openHelp loads and is set and given back by secondary windows. The last
 * test reads the shipped help file itself.
 */
#include "app/help_text.h"
#include "app/program.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

QStringList numbered(const QString& prefix, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i) out << prefix + QString::number(i);
    return out;
}

HelpText loaded(const QStringList& lines)
{
    HelpText h;
    h.lines = lines;
    return h;
}

QString joined(const HelpPageLine& l)
{
    QString s;
    for (const HelpPiece& p : l.pieces) s += p.text;
    return s;
}

}  // namespace

TEST(HelpText, TopicStartsAtItsExactHeaderAndEndsAtTheNextHash)
{
    // Neither "#12 " with its trailing space nor "#120" may match topic 12. Of the two exact "#12"
    // sections the first is taken, and the blank line inside it is kept.
    const QStringList file = {"#1", "one", "#12 ", "not twelve", "#120", "hundred twenty", "#12", "twelve a",
                              "", "twelve b", "#x marks an end too", "after", "#12", "second section"};
    EXPECT_EQ(helpTopicLines(file, 12), QStringList({"twelve a", "", "twelve b"}));
    EXPECT_EQ(helpTopicLines(file, 1), QStringList({"one"}));
    EXPECT_TRUE(helpTopicLines(file, 13).isEmpty());
    // A header on the last line gives an empty topic.
    EXPECT_EQ(helpTopicLines({"#5"}, 5), QStringList());
}

TEST(HelpText, KeepsAtMost128LinesOfAtMost64Characters)
{
    QStringList file = {"#10"};
    file << QString(70, QLatin1Char('a')) << numbered("line ", 199) << "#11";
    const QStringList t = helpTopicLines(file, 10);
    ASSERT_EQ(t.size(), kHelpMaxLines);
    EXPECT_EQ(t.first(), QString(64, QLatin1Char('a')));
    EXPECT_EQ(t.last(), QStringLiteral("line 127"));
}

TEST(HelpText, PagingStopsAtTheLastPageHoldingALine)
{
    struct Case {
        int lines;
        int pages;
        int lastPageLines;
    };
    // With 19 lines a page, 128 lines make six full pages and a seventh of 128 - 6 * 19 = 14. No
    // lines at all still count as one page.
    for (const Case c : {Case{0, 1, 0}, Case{19, 1, 19}, Case{20, 2, 1}, Case{38, 2, 19}, Case{128, 7, 14}}) {
        HelpText h = loaded(numbered("l", c.lines));
        int pages = 1;
        while (nextHelpPage(h)) ++pages;
        EXPECT_EQ(pages, c.pages) << c.lines;
        EXPECT_EQ(h.page, c.pages - 1);
        const auto page = helpPageContent(h);
        EXPECT_EQ(int(page.size()), c.lastPageLines) << c.lines;
        if (!page.empty()) {
            EXPECT_EQ(page.front().y, 6);
            EXPECT_EQ(joined(page.front()), QStringLiteral("l%1").arg(h.page * 19 + 1));
        }
        for (int i = c.pages - 1; i > 0; --i) EXPECT_TRUE(previousHelpPage(h));
        EXPECT_FALSE(previousHelpPage(h));
        EXPECT_EQ(h.page, 0);
    }
}

TEST(HelpText, LinesAreSpacedBy18Pixels)
{
    const auto page = helpPageContent(loaded(numbered("l", 19)));
    ASSERT_EQ(page.size(), 19u);
    for (int j = 0; j < 19; ++j) EXPECT_EQ(page[j].y, j * 18 + 6);
}

TEST(HelpText, ColourSwitchesSplitLinesAndCarryOver)
{
    // An @ with k, b, r or g sets the colour until the next switch, also across lines. The unknown
    // @q is swallowed and splits the line without changing the colour; an @ at the end of a line
    // draws nothing and changes nothing.
    const HelpText h = loaded({"plain @bblue@k black", "still black@r", "red from the start@q kept red",
                               "@gall green@", "green again@", "@"});
    const auto page = helpPageContent(h);
    ASSERT_EQ(page.size(), 6u);
    using C = HelpColour;
    const auto pieces = [&](int j) {
        std::vector<std::pair<QString, C>> v;
        for (const HelpPiece& p : page[j].pieces) v.emplace_back(p.text, p.colour);
        return v;
    };
    using V = std::vector<std::pair<QString, C>>;
    EXPECT_EQ(pieces(0), (V{{"plain ", C::Black}, {"blue", C::Blue}, {" black", C::Black}}));
    EXPECT_EQ(pieces(1), (V{{"still black", C::Black}}));
    EXPECT_EQ(pieces(2), (V{{"red from the start", C::Red}, {" kept red", C::Red}}));
    EXPECT_EQ(pieces(3), (V{{"all green", C::Green}}));
    EXPECT_EQ(pieces(4), (V{{"green again", C::Green}}));
    EXPECT_TRUE(pieces(5).empty());
}

TEST(HelpText, ColourOfEarlierPagesCarriesToTheNextAndBack)
{
    QStringList lines = numbered("l", 18);
    lines << "last of page one @r";
    lines << "first of page two @bblue";
    HelpText h = loaded(lines);
    ASSERT_TRUE(nextHelpPage(h));
    auto page = helpPageContent(h);
    ASSERT_EQ(page.size(), 1u);
    ASSERT_EQ(page[0].pieces.size(), 2u);
    EXPECT_EQ(page[0].pieces[0].colour, HelpColour::Red);
    EXPECT_EQ(page[0].pieces[1].colour, HelpColour::Blue);
    // the first page starts black again, whatever the second one ended with
    ASSERT_TRUE(previousHelpPage(h));
    page = helpPageContent(h);
    EXPECT_EQ(page[0].pieces[0].colour, HelpColour::Black);
}

TEST(HelpText, LoadingAndOpening)
{
    QTemporaryDir dir;
    Program p;
    p.programDir = dir.path();
    QStringList told;
    QList<Window> shown;
    p.ui.inform = [&](const QString& t) { told << t; };
    p.ui.show = [&](Window w) { shown << w; };

    // The directory is still empty. A failed load throws and must leave the earlier lines in
    // place; openHelp tells the failure instead of throwing and shows no window.
    p.help.lines = {"old"};
    EXPECT_THROW(loadHelpTopic(p), IoError);
    EXPECT_EQ(p.help.lines, QStringList({"old"}));
    EXPECT_FALSE(openHelp(p));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains("vn600.hlp"));
    EXPECT_TRUE(shown.isEmpty());

    // The file is written in upper case while the message above names it in lower case, so the
    // search must ignore case.
    writeTextLines(dir.filePath("VN600.HLP"), QStringList{"#10", "Начало"} + numbered("x", 30) + QStringList{"#12", "С хроматограммой"});
    p.helpTopic = 12;
    // A page left from earlier reading; opening must start at 0 again.
    p.help.page = 3;
    EXPECT_TRUE(openHelp(p));
    EXPECT_EQ(p.help.lines, QStringList({"С хроматограммой"}));
    EXPECT_EQ(p.help.page, 0);
    EXPECT_EQ(shown, QList<Window>({Window::Help}));
}

TEST(HelpText, SecondaryWindowSavesAndRestoresTheTopic)
{
    Program p;
    p.helpTopic = 12;
    enterHelpTopic(p, 17);
    EXPECT_EQ(p.helpTopic, 17);
    leaveHelpTopic(p, 17);
    EXPECT_EQ(p.helpTopic, 12);
}

// Going from one secondary window straight to another, the new window's activation may come
// before the old one's deactivation; either way the new window has its own topic and the main
// window gets its topic back at the end.
TEST(HelpText, WindowToWindowKeepsEveryTopic)
{
    const struct {
        bool activationFirst;
    } cases[] = {{false}, {true}};
    // With activation first, topic 13 is left after 11 was entered: that late call must not
    // disturb the current 11, and the saved 12 must survive both entries.
    for (const auto& c : cases) {
        Program p;
        p.helpTopic = 12;
        enterHelpTopic(p, 13);  // passport
        if (c.activationFirst) {
            enterHelpTopic(p, 11);  // parameters
            leaveHelpTopic(p, 13);
        } else {
            leaveHelpTopic(p, 13);
            enterHelpTopic(p, 11);
        }
        EXPECT_EQ(p.helpTopic, 11) << c.activationFirst;
        leaveHelpTopic(p, 11);  // back to the main window
        EXPECT_EQ(p.helpTopic, 12) << c.activationFirst;
    }
}

// The help text shipped with the program: every topic a window or mode sets is there and fits
// the window without being cut.
TEST(HelpText, ShippedTextCoversEveryTopic)
{
    const QString path = QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace/vn600.hlp");
    const QByteArray bytes = readWholeFile(path);
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "lines end in CRLF";
    const QStringList file = decodeTextLines(bytes);
    for (const QString& l : file) EXPECT_LE(l.size(), kHelpLineLength) << l.toStdString();
    for (int topic : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 36}) {
        // Whole lines are compared, so a header with trailing characters is not found; the -1 then
        // ends the test before it is used as an index.
        const qsizetype at = file.indexOf(QStringLiteral("#%1").arg(topic));
        ASSERT_GE(at, 0) << "topic " << topic;
        qsizetype n = 0;
        while (at + 1 + n < file.size() && !file.at(at + 1 + n).startsWith('#')) ++n;
        EXPECT_GE(n, 5) << "topic " << topic;
        EXPECT_LE(n, kHelpMaxLines) << "topic " << topic;
    }
}
