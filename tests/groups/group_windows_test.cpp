/*
 * Drives the group composition, samples and boiling curve windows as a user would, by key presses,
 * clicks and activation, over a small workspace on disk. The fixture fills the peaks and groups of
 * one Program, computeGroupComposition turns them into p.composition, and the forms show that
 * result in grids, labels and pictures. Requests to open another window or to ask a question go
 * through the p.ui callbacks, which the fixture records, so they can be checked without a main
 * window. Activation arrives through the window system, so those tests wait for it before they
 * read what it changed.
 */
#include "groups/grsost.h"
#include "groups/sravn.h"
#include "groups/vikip.h"

#include "common/file_replace.h"
#include "groups/group_composition.h"
#include "groups/group_painter.h"
#include "group_fixture.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPrinter>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace ze6r;
using namespace ze6r::test;

namespace {

// A workspace with a finished run over two substances, 50 of each by weight, that also records
// window requests and questions. Both callbacks capture this, so an object has to stay where it
// was built for as long as p can call them.
struct Windows : Workspace {
    std::vector<Window> shown;
    QStringList questions;
    bool answer = true;
    Windows()
    {
        library({{QStringLiteral("пентан"), QStringLiteral("P5"), 500, 0.5L, 36.1L, 62},
                 {QStringLiteral("толуол"), QStringLiteral("A7"), 700, 1.0L, 110.6L, 120}});
        // The volume total agrees with the library densities: 50 / 0.5 + 50 / 1.0 = 150.
        peaks({{QStringLiteral("пентан"), 50}, {QStringLiteral("толуол"), 50}}, 100, 150);
        // The first index is the group row and the second the carbon number: C5 of the paraffins
        // here, C7 of row 3 below.
        p.groups.groupMatrix[1][5] = 50;
        p.groups.groupMatrix[3][7] = 50;
        // 3100 + 6000 = 9100, which over the weight total of 100 gives the 91.00 expected in
        // Label1.
        p.groups.octaneProductSum = 50 * 62 + 50 * 120;
        // The bound lies far above every figure in the two library lines, so a single coefficient
        // of 1 serves both substances.
        oktan({{9999, 1}});
        p.chrom.comment = QStringLiteral("бензин АИ-92");
        p.ui.show = [this](Window w) { shown.push_back(w); };
        p.ui.confirm = [this](const QString& q) { questions << q; return answer; };
        computeGroupComposition(p);
        // Drops window requests the computation may have made, so a test sees just those its own
        // actions cause.
        shown.clear();
    }
};

void key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }

}  // namespace

TEST(GroupWindow, ShowsItsFixedTextsBeforeTheFirstRun)
{
    // No composition has been computed in a plain workspace, so the headings have text while the
    // value cells are still empty.
    Workspace w;
    TForm8 form(w.p);
    EXPECT_EQ(form.StringGrid1->item(0, 0)->text(), QStringLiteral("По весу:"));
    EXPECT_EQ(form.StringGrid1->item(0, 14)->text(), QStringLiteral("C15"));
    EXPECT_EQ(form.StringGrid1->item(2, 0)->text(), QStringLiteral("изопараф."));
    EXPECT_EQ(form.StringGrid2->item(8, 0)->text(), QStringLiteral("всего"));
    EXPECT_EQ(form.StringGrid2->item(0, 1)->text(), QString());
    EXPECT_EQ(form.StringGrid1->item(1, 1)->text(), QString());
    EXPECT_EQ(form.Label1->text(), QString());
}

TEST(GroupWindow, ShowsTheRunAndTheOctaneNumbers)
{
    Windows w;
    TForm8 form(w.p);
    form.refresh();
    EXPECT_EQ(form.StringGrid1->item(0, 1)->text(), QStringLiteral("C2"));
    // Columns begin at C2, so C5 stands in column 4. Row 8 and column 15 hold the totals, here 50
    // + 50.
    EXPECT_EQ(form.StringGrid1->item(1, 4)->text(), QStringLiteral("50.000"));
    EXPECT_EQ(form.StringGrid1->item(8, 15)->text(), QStringLiteral("100.000"));
    EXPECT_EQ(form.StringGrid2->item(0, 0)->text(), QStringLiteral("По объему:"));
    // Pentane takes 50 / 0.5 = 100 of the total volume of 150, hence 66.667 percent.
    EXPECT_EQ(form.StringGrid2->item(1, 4)->text(), QStringLiteral("66.667"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("   91.00"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("  100.00"));
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(225, 105));
}

// A refresh keeps a picture only while it would be drawn the same: a run with other groups
// repaints the bars, and the window then shows the pictures of the run on hand.
TEST(GroupWindow, PicturesFollowEveryRun)
{
    Windows w;
    TForm8 form(w.p);
    // Compares pixel by pixel with pictures drawn afresh from r. The legend takes no composition,
    // so it is expected to be the same for every run.
    const auto shows = [&form](const GroupComposition& r) {
        return form.Image1->pixmap().toImage() == drawingImage(groupBarsImage(r)) &&
               form.Image2->pixmap().toImage() == drawingImage(carbonBarsImage(r)) &&
               form.Image3->pixmap().toImage() == drawingImage(groupLegendImage());
    };
    EXPECT_TRUE(shows(w.p.composition));
    const QImage before = form.Image1->pixmap().toImage();
    // Nothing was computed in between, so this refresh may keep its pictures, and they must still
    // match.
    form.refresh();
    EXPECT_TRUE(shows(w.p.composition));
    // Everything in the paraffins: the bars move.
    w.p.groups.groupMatrix[1][5] = 100;
    w.p.groups.groupMatrix[3][7] = 0;
    // The matrix is only input: the run has to renew p.composition before the window is refreshed
    // from it.
    computeGroupComposition(w.p);
    form.refresh();
    EXPECT_TRUE(shows(w.p.composition));
    // Proves that the two runs really draw different bars; otherwise a stale picture would pass
    // the check above.
    EXPECT_NE(form.Image1->pixmap().toImage(), before);
}

TEST(GroupWindow, F2AsksAndSavesTheSampleOnlyOnOk)
{
    Windows w;
    // The samples file has to exist beforehand, because saving into a missing one throws IoError.
    writeTextLines(w.samples(), {QStringLiteral("образцы")});
    TForm8 form(w.p);
    form.refresh();
    w.answer = false;
    key(&form, Qt::Key_F2);
    EXPECT_EQ(readTextLines(w.samples()), QStringList{QStringLiteral("образцы")});
    w.answer = true;
    key(form.StringGrid1, Qt::Key_F2);  // keys reach the form whichever control has them
    const QStringList lines = readTextLines(w.samples());
    // The one line already there plus a sample block of seven: the key line and six group lines.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[1], QStringLiteral("@бензин АИ-92"));
    // Fields are 7 characters wide and start with C2, so C5, the fourth, begins at 3 × 7 + 1 = 22.
    EXPECT_EQ(field(lines[2], 22, 7), QStringLiteral(" 50.000"));  // C5 of paraffins
    // The refused press asked as well, so two identical questions are on record.
    EXPECT_EQ(w.questions, QStringList(2, QStringLiteral("Сохранить данную таблицу как образец?")));
}

TEST(GroupWindow, F3OpensTheComparisonAndEnterTheBoilingCurves)
{
    Windows w;
    TForm8 form(w.p);
    form.show();
    key(&form, Qt::Key_F3);
    EXPECT_EQ(w.shown, std::vector<Window>{Window::Samples});
    EXPECT_TRUE(form.isVisible());
    key(&form, Qt::Key_Return);
    // The record keeps growing, so the request made by F3 is still first. Enter also hides this
    // window, which F3 left open.
    EXPECT_EQ(w.shown, (std::vector<Window>{Window::Samples, Window::Boiling}));
    EXPECT_FALSE(form.isVisible());
}

TEST(GroupWindow, ActivationSetsHelpTopicTwenty)
{
    Windows w;
    // Any topic other than 20 will do: it must turn up in savedHelpTopic once activation has
    // replaced it.
    w.p.helpTopic = 16;
    TForm8 form(w.p);
    form.show();
    form.activateWindow();
    // Activation is asynchronous, so reading the topics without this wait could still find the old
    // ones.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(w.p.helpTopic, 20);
    EXPECT_EQ(w.p.savedHelpTopic, 16);
}

TEST(GroupWindow, PrintsToPdf)
{
    Windows w;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(w.path(QStringLiteral("groups.pdf")));
    printGroupComposition(w.p, printer);
    // Only the leading signature is checked, which shows that a PDF was written but not what is on
    // its pages.
    EXPECT_TRUE(readWholeFile(w.path(QStringLiteral("groups.pdf"))).startsWith("%PDF"));
}

TEST(BoilingWindow, ActivationFillsTheGridAndPrintingUsesIt)
{
    Windows w;
    TForm11 form(w.p);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(w.p.helpTopic, 23);
    // The first temperature is the boiling point of pentane, the lighter of the two substances.
    EXPECT_EQ(form.StringGrid1->item(1, 1)->text(), QStringLiteral(" 36.10"));
    EXPECT_EQ(form.StringGrid1->item(21, 0)->text(), QStringLiteral(" 99.5"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(w.path(QStringLiteral("boiling.pdf")));
    // Printing takes its texts from the form's grid, so the form has to be activated, and thereby
    // filled, first.
    printBoilingCurves(w.p, form.gridTexts(), printer);
    EXPECT_TRUE(readWholeFile(w.path(QStringLiteral("boiling.pdf"))).startsWith("%PDF"));
}

TEST(SamplesWindow, KeysMouseAndDeletion)
{
    Windows w;
    QStringList lines;
    // Without a heading line, sample n has its key at index (n - 1) × 7. Sample 16 therefore
    // starts at 105, and its group lines at 15 × 7 + q are overwritten below.
    for (int n = 1; n <= 20; ++n) {
        lines << QStringLiteral("@образец %1").arg(n);
        for (int q = 1; q <= 6; ++q) lines << QStringLiteral("  1.000").repeated(14);
    }
    // Sample 16 is the closest: it equals the current table.
    for (int q = 1; q <= 6; ++q) {
        QString row;
        for (int i = 1; i <= 14; ++i) row += QLatin1Char(' ') + w.p.composition.weightGrid[q][i];
        lines[15 * 7 + q] = row;
    }
    writeTextLines(w.samples(), lines);
    TForm10 form(w.p);
    form.drawPatternComparison();
    EXPECT_EQ(form.selectedPattern(), 16);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("образец 16"));
    // The mark of tile 16 is red, at (360, 56 × 3 + 44).
    EXPECT_EQ(form.picture().pixelColor(360 + 50, 3 * 56 + 44), QColor(Qt::red));
    // Tiles stand four to a row, so Down adds 4: from 16 to 20. The mark left behind on tile 16
    // must turn black.
    key(&form, Qt::Key_Down);
    EXPECT_EQ(form.selectedPattern(), 20);
    EXPECT_EQ(form.picture().pixelColor(360 + 50, 3 * 56 + 44), QColor(Qt::black));
    key(&form, Qt::Key_Up);
    // Up returns from 20 to 16, then Left goes to 15.
    key(&form, Qt::Key_Left);
    EXPECT_EQ(form.selectedPattern(), 15);
    // Tiles are 120 pixels wide and 56 high, so x = 130 falls into the second column and y = 10
    // into the first row: sample 2.
    QTest::mouseClick(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(130, 10));
    EXPECT_EQ(form.selectedPattern(), 2);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("образец 2"));
    // Removes the selected sample 2 and compares again, so later samples move down by one number.
    form.SpeedButton2Click();
    EXPECT_EQ(form.comparison().patternCount, 19);
    EXPECT_EQ(form.selectedPattern(), 15);  // the former sample 16, closest again
    EXPECT_EQ(readTextLines(w.samples()).size(), 19 * 7);
}

TEST(SamplesWindow, ActivationComparesAndAMissingFileIsToldOnce)
{
    Windows w;
    w.p.helpTopic = 20;
    QStringList told;
    w.p.ui.inform = [&told](const QString& t) { told << t; };
    TForm10 form(w.p);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(w.p.helpTopic, 21);
    ASSERT_EQ(told.size(), 1);  // the test workspace has no tabl.obr
    EXPECT_TRUE(told[0].contains(QStringLiteral("tabl.obr")));
    EXPECT_EQ(form.comparison().patternCount, 0);
    // Once the file is there, the next activation compares.
    QStringList lines = {QStringLiteral("@образец")};
    for (int q = 1; q <= 6; ++q) lines << QStringLiteral("  1.000").repeated(14);
    writeTextLines(w.samples(), lines);
    // The form is already active, so another window must take over first; otherwise activateWindow
    // would bring no new activation.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.selectedPattern(), 1);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("образец"));
    // Still the single message from the first activation: a comparison that succeeds reports
    // nothing.
    EXPECT_EQ(told.size(), 1);
}

// Every "?" of the three windows opens the help on the topic of the window in use, read afresh
// from vn600.hlp, not on whatever page the help window showed last.
TEST(GroupWindows, HelpButtonsLoadTheCurrentTopic)
{
    Windows w;
    // A line with # and a number opens a topic, and the lines up to the next such line are its
    // text.
    writeTextLines(w.path(QStringLiteral("vn600.hlp")),
                   {QStringLiteral("#20"), QStringLiteral("состав"), QStringLiteral("#21"), QStringLiteral("образцы"),
                    QStringLiteral("#23"), QStringLiteral("выкипание")});
    // The forms are not shown, so no activation sets the topic and the loop below can choose it
    // for each case.
    TForm8 groups(w.p);
    TForm10 samples(w.p);
    TForm11 boiling(w.p);
    const struct {
        std::uint16_t topic;
        std::function<void()> press;
        QString text;
    } cases[] = {
        {20, [&] { groups.SpeedButton1Click(); }, QStringLiteral("состав")},
        {20, [&] { key(&groups, Qt::Key_F1); }, QStringLiteral("состав")},
        {21, [&] { samples.SpeedButton1Click(); }, QStringLiteral("образцы")},
        {23, [&] { boiling.SpeedButton1Click(); }, QStringLiteral("выкипание")},
    };
    for (const auto& c : cases) {
        // Plants a stale text and page number, so the checks fail unless the press reloads the
        // topic and returns to page 0.
        w.p.help.lines = QStringList{QStringLiteral("прежняя страница")};
        w.p.help.page = 1;
        w.p.helpTopic = c.topic;
        w.shown.clear();
        c.press();
        EXPECT_EQ(w.p.help.lines, QStringList{c.text}) << c.topic;
        EXPECT_EQ(w.p.help.page, 0) << c.topic;
        EXPECT_EQ(w.shown, std::vector<Window>{Window::Help}) << c.topic;
    }
}

// The boiling table's headings read whole and the table stays clear of the plot beside it.
TEST(BoilingWindow, HeadingsFitTheirColumns)
{
    Workspace w;
    TForm11 form(w.p);
    QTableWidget* grid = form.StringGrid1;
    for (int c = 0; c < 3; ++c) {
        const QString heading = grid->item(0, c)->text();
        // The 6 pixels leave room for the cell's margins around the text.
        EXPECT_LE(QFontMetrics(grid->font()).horizontalAdvance(heading) + 6, grid->columnWidth(c)) << heading.toStdString();
    }
    // Geometry is relative to the parent widget, so this comparison means something only while
    // both widgets have the same parent.
    EXPECT_LT(grid->geometry().right(), form.Image1->geometry().left());
}
