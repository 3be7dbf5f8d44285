/*
 * Exercises the help window through real key events, button clicks and grabbed pixels, then checks
 * how the current help topic follows window activation. The window works on the Program it is
 * given: lines go into p.help before construction, and paging is read back from p.help.page. The
 * tests need a platform that can expose and activate windows, since each wait for exposure or
 * activation is asserted before its results are read.
 */
#include "app/help1.h"
#include "app/help_text.h"
#include "app/program.h"
#include "common/text_file.h"
#include "identification/wesed.h"
#include "viewer/image.h"

#include <QFontMetrics>

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ze6r;

TEST(HelpWindow, ButtonsAndArrowKeysPage)
{
    Program p;
    // Forty lines give three pages, numbered 0 to 2. The steps below run into both ends: a further
    // Down or SpeedButton2 click at 2 stays at 2, and the second SpeedButton1 click at 0 stays at
    // 0.
    for (int i = 0; i < 40; ++i) p.help.lines << QStringLiteral("строка %1").arg(i);
    TForm2 help(p);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    EXPECT_EQ(help.size(), QSize(473, 408));
    EXPECT_TRUE(help.windowFlags() & Qt::WindowStaysOnTopHint);

    QTest::keyClick(&help, Qt::Key_Down);
    EXPECT_EQ(p.help.page, 1);
    // the keys page even while a button has the focus
    help.SpeedButton1->setFocus();
    QTest::keyClick(help.SpeedButton1, Qt::Key_Down);
    EXPECT_EQ(p.help.page, 2);
    QTest::keyClick(&help, Qt::Key_Down);
    EXPECT_EQ(p.help.page, 2);
    help.SpeedButton2->click();
    EXPECT_EQ(p.help.page, 2);
    QTest::keyClick(&help, Qt::Key_Up);
    EXPECT_EQ(p.help.page, 1);
    help.SpeedButton1->click();
    help.SpeedButton1->click();
    EXPECT_EQ(p.help.page, 0);
    QTest::keyClick(&help, Qt::Key_Escape);
    EXPECT_FALSE(help.isVisible());
    EXPECT_EQ(help.SpeedButton1->text(), QStringLiteral("Назад"));
    EXPECT_EQ(help.SpeedButton2->text(), QStringLiteral("Вперед"));
}

TEST(HelpWindow, PaintsTheColouredText)
{
    Program p;
    p.help.lines = {"@rКРАСНЫЙ ТЕКСТ КРАСНЫЙ ТЕКСТ"};
    TForm2 help(p);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    const QImage img = help.grab().toImage();
    int red = 0, black = 0;
    // The strip of rows 6 to 23 is scanned over the full width. The gaps between the two colour
    // thresholds leave the blended pixels of antialiased glyph edges out of both counts.
    for (int y = 6; y < 24; ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++red;
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ++black;
        }
    EXPECT_GT(red, 30);
    EXPECT_EQ(black, 0);
}

// Every line of the shipped help text, drawn in the window's font, ends inside the window.
TEST(HelpWindow, ShippedTextFitsTheWindowWidth)
{
    Program p;
    const TForm2 help(p);
    const QFontMetrics fm(help.font());
    const QStringList file = readTextLines(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace/vn600.hlp"));
    ASSERT_FALSE(file.isEmpty());
    for (const QString& line : file) {
        if (line.startsWith(QLatin1Char('#'))) continue;
        HelpText one;
        one.lines = {line};
        // x starts at the left margin and grows by the advance of each coloured piece, so it ends
        // as the line's right edge: pieces of 100 and 50 pixels end at kHelpMargin + 150.
        int x = kHelpMargin;
        const std::vector<HelpPageLine> page = helpPageContent(one);
        for (const HelpPiece& piece : page.front().pieces) x += fm.horizontalAdvance(piece.text);
        EXPECT_LE(x, help.width()) << line.toStdString();
    }
}

// The windows' own topics hold when the user clicks from one secondary window straight into
// another and then back into the main window, whatever order the activations come in.
TEST(HelpWindow, TopicsHoldFromWindowToWindow)
{
    Program p;
    p.helpTopic = 12;
    // A plain widget has no topic of its own, so the last step must bring back the 12 set before
    // the windows were shown, not the 36 left by the window before it.
    QWidget main;
    TForm12 pictures(p);
    TForm7 possible(p);
    main.show();
    pictures.show();
    possible.show();
    const struct {
        QWidget* window;
        std::uint16_t topic;
    } steps[] = {{&pictures, 36}, {&possible, 19}, {&pictures, 36}, {&main, 12}};
    for (const auto& s : steps) {
        s.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.window));
        EXPECT_EQ(p.helpTopic, s.topic);
    }
}
