/*
 * Drives the results window with simulated clicks over a temporary program directory, then
 * compares its widgets, the Program state and the files left behind. BaseWindowFixture writes two
 * themes first and then builds and activates the form, since activation reads base.dat and the
 * theme it names. Messages, questions and file choices go through the hooks of ThemeWorkspace, so
 * a test sets the answers before it clicks and reads the records afterwards. Further tests write a
 * GIF directly and print to PDF, where pdftotext must be installed to find the words again.
 */
#include "results/base.h"

#include "common/io_error.h"
#include "groups/group_painter.h"
#include "platform/gif_writer.h"
#include "results/results_print.h"
#include "results/trend.h"
#include "theme_fixture.h"
#include "fixtures/grid_fit.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QPrinter>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ze6r;
using namespace ze6r::test;

namespace {

// The form is built on the p of the base class. Being a member of the derived struct, it is
// destroyed before p and the temporary directory, so it can still use both while it closes.
struct BaseWindowFixture : ThemeWorkspace {
    std::unique_ptr<TForm9> form;
    BaseWindowFixture()
    {
        std::vector<ThemeRowData> rows;
        // The rows lie 0, 10 and 20 days after the default date, with 2.0, 2.2 and 2.4 in the
        // first column. The trend expectations below rest on this even rise.
        for (int i = 0; i < 3; ++i) rows.push_back({dateAfter(10 * i), {2.0L + 0.2L * i, 40.0L}, 101 + i});
        theme(QStringLiteral("TEST"), {QStringLiteral("C5"), QStringLiteral("нафтены")}, rows);
        theme(QStringLiteral("OTHER"), {QStringLiteral("C6")}, {{dateAfter(0), {1}}});
        // Both theme files must be on disk by now: showing the form activates it, and that loads
        // TEST, which the base constructor has put into base.dat.
        form = std::make_unique<TForm9>(p);
        form->show();
        // Showing activates the window (and so the theme) on the offscreen platform.
        if (!QTest::qWaitForWindowActive(form.get())) form->FormActivate();
    }
    // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and not
    // to the table itself. Row 0 holds the headings, so r is also the number of the theme row.
    QPoint cellCentre(int r, int c) const { return form->StringGrid1->visualRect(form->StringGrid1->model()->index(r, c)).center(); }
    // An item view takes a double click only after the press of the same click on that cell.
    void doubleClick(int r, int c)
    {
        QWidget* v = form->StringGrid1->viewport();
        QTest::mousePress(v, Qt::LeftButton, {}, cellCentre(r, c));
        QTest::mouseDClick(v, Qt::LeftButton, {}, cellCentre(r, c));
    }
    void plot(int column)
    {
        // The column to plot is handed over as the table's current cell, so the cell has to be set
        // before the button is pressed.
        form->StringGrid1->setCurrentCell(1, column);
        QTest::mouseClick(form->SpeedButton6, Qt::LeftButton);
    }
};

// pdftotext's word boxes: the x of the first word equal to `word`, in points; -1 when absent.
double wordX(const QString& pdf, const QString& word)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // A program that cannot be started ends up here too, as does one that runs over 20 seconds;
    // both look to the caller like an absent word.
    if (!run.waitForFinished(20000)) return -1;
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The whole word must be equal, so a search for C5 does not stop at C15. A text with a
        // space in it is split by pdftotext and cannot be found this way.
        if (m.captured(2) == word) return m.captured(1).toDouble();
    }
    return -1;
}

}  // namespace

TEST(BaseWindow, ActivationShowsTheThemeAndTheCurrentResult)
{
    BaseWindowFixture w;
    EXPECT_EQ(w.form->Label3->text(), QStringLiteral("TEST"));
    // Label7 counts the value columns without the date column, Label9 the theme rows without the
    // heading row.
    EXPECT_EQ(w.form->Label7->text(), QStringLiteral("2"));
    EXPECT_EQ(w.form->Label9->text(), QStringLiteral("3"));
    EXPECT_EQ(w.form->Label4->text(), QStringLiteral("DEMO/H12345a.hrm"));
    EXPECT_EQ(w.form->Label5->text(), QStringLiteral("бензин АИ-95"));
    EXPECT_EQ(w.form->Label18->text(), todayText());
    EXPECT_EQ(w.form->StringGrid1->item(0, 0)->text(), QStringLiteral("Дата анализа"));
    // Row 3 comes from i = 2: 2.0 + 0.2 * 2 = 2.4, written eight characters wide with three
    // decimals.
    EXPECT_EQ(w.form->StringGrid1->item(3, 1)->text(), QStringLiteral("   2.400"));
    // isHidden tells whether the widget itself was hidden, whatever the state of its parents, so
    // these checks do not depend on the window being exposed.
    EXPECT_FALSE(w.form->StringGrid1->isHidden());
    EXPECT_TRUE(w.form->Image1->isHidden());
    EXPECT_TRUE(w.form->Panel4->isHidden());
    EXPECT_TRUE(w.form->Panel5->isHidden());
}

TEST(BaseWindow, HeadingsLongNamesAndMarkedDatesReadWhole)
{
    BaseWindowFixture w;
    QTableWidget* g = w.form->StringGrid1;
    ASSERT_EQ(g->item(0, 0)->text(), QStringLiteral("Дата анализа"));
    // The mark lengthens the date from 10 to 14 characters, the longest text this column has to
    // hold, so it must be set before the widths are checked.
    w.doubleClick(1, 0);
    ASSERT_TRUE(g->item(1, 0)->text().startsWith(QStringLiteral("DEL ")));
    const QStringList unfit = unfitTexts(g);
    EXPECT_TRUE(unfit.isEmpty()) << unfit.join(QLatin1Char('\n')).toStdString();
    // A column whose texts are short keeps the usual width.
    EXPECT_EQ(g->columnWidth(1), 72);
}

TEST(BaseWindow, ChooseAThemeAddAResultAndMarkARow)
{
    BaseWindowFixture w;
    // This is what the replaced file dialog returns; it has to be set before the button asks for
    // it.
    w.chosen = {w.space(QStringLiteral("OTHER.db"))};
    QTest::mouseClick(w.form->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(w.form->Label3->text(), QStringLiteral("OTHER"));
    EXPECT_EQ(w.form->Label9->text(), QStringLiteral("1"));
    QTest::mouseClick(w.form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(w.form->Label9->text(), QStringLiteral("2"));
    EXPECT_EQ(w.form->StringGrid1->item(2, 0)->text(), todayText());
    // Theme OTHER has the single column C6, and the fixture's tablr.txt gives carbon column c the
    // total c + 0.5, hence 6.5.
    EXPECT_EQ(w.form->StringGrid1->item(2, 1)->text(), QStringLiteral("   6.500"));
    w.doubleClick(1, 1);
    EXPECT_EQ(w.form->StringGrid1->item(1, 0)->text(), QStringLiteral("DEL ") + dateAfter(0));
    // Leaving is called directly because there is no second window to take the activation. The
    // mark on row 1 is pending at this point, and the default answer is yes.
    w.form->FormDeactivate();
    EXPECT_EQ(w.questions, QStringList{kSaveThemeQuestion});
    // Three header lines, one column name, the rule and the one row left make six.
    EXPECT_EQ(w.themeFile(QStringLiteral("OTHER")).size(), 6);  // the marked row is gone
    EXPECT_TRUE(w.said.isEmpty());
}

TEST(BaseWindow, AMessageBoxOfItsOwnActionIsNoLeavingOfTheWindow)
{
    BaseWindowFixture w;
    // The recording hook gives way to a real modal box, so that the form truly loses the
    // activation while its own action is still running.
    w.p.ui.inform = [&](const QString& t) {
        w.said << t;
        // The timer is started before the box opens, because information() blocks in an event loop
        // of its own; the timer fires inside that loop and closes the box. Without it the test
        // would hang.
        QTimer::singleShot(100, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        QMessageBox::information(w.form.get(), QString(), t);
    };
    // A pending mark is needed here: if the box counted as leaving the window, this mark would
    // bring up the save question.
    w.doubleClick(1, 0);
    QFile::remove(w.path(QStringLiteral("tablr.txt")));
    QTest::mouseClick(w.form->SpeedButton1, Qt::LeftButton);  // the failure is shown in a box
    // Gives activation events that arrive after the box has closed time to be handled before the
    // state is checked.
    QTest::qWait(200);
    ASSERT_EQ(w.said.size(), 1);
    EXPECT_TRUE(w.said[0].contains(QStringLiteral("tablr.txt")));
    EXPECT_TRUE(w.questions.isEmpty());
    // The mark is still pending and still shown, so the failed action neither saved nor reloaded
    // the theme.
    EXPECT_EQ(w.p.theme.pendingDeletions, 1);
    EXPECT_EQ(w.form->StringGrid1->item(1, 0)->text(), QStringLiteral("DEL ") + dateAfter(0));
}

TEST(BaseWindow, ANewThemeInTwoPressesOfDalee)
{
    BaseWindowFixture w;
    QTest::mouseClick(w.form->SpeedButton3, Qt::LeftButton);
    EXPECT_FALSE(w.form->Panel5->isHidden());
    EXPECT_TRUE(w.form->Edit1->isHidden());
    EXPECT_EQ(w.form->Label17->text(), kCandidatesPrompt);
    // One heading row, six groups and the fourteen carbon numbers C2 to C15 make 21.
    EXPECT_EQ(w.form->StringGrid1->rowCount(), 21);
    // Marks all candidates but the first, so the new theme gets a single column. From row 7 on,
    // row r holds C(r - 5), which puts C15 in row 20.
    for (int r = 2; r <= 20; ++r) w.doubleClick(r, 0);
    EXPECT_EQ(w.form->StringGrid1->item(20, 0)->text(), QStringLiteral("DEL C15"));
    // The first press ends the choice of candidates and shows the name field; the second one,
    // below, takes the name and creates the theme.
    QTest::mouseClick(w.form->SpeedButton7, Qt::LeftButton);
    EXPECT_EQ(w.form->Label17->text(), kNamePrompt);
    EXPECT_FALSE(w.form->Edit1->isHidden());
    w.form->Edit1->setText(QStringLiteral("BENZ"));
    QTest::mouseClick(w.form->SpeedButton7, Qt::LeftButton);
    EXPECT_TRUE(w.form->Panel5->isHidden());
    EXPECT_EQ(w.form->Label3->text(), QStringLiteral("BENZ"));
    EXPECT_EQ(w.form->StringGrid1->item(0, 1)->text(), QStringLiteral("парафины"));
    // Group g has the total 10 * g + 0.125 in the fixture, so the first group gives 10.125.
    EXPECT_EQ(w.form->StringGrid1->item(1, 1)->text(), QStringLiteral("  10.125"));
    EXPECT_EQ(w.form->Label7->text(), QStringLiteral("1"));
}

TEST(BaseWindow, PlotAColumnMoveTheRulerAndDragAFragment)
{
    BaseWindowFixture w;
    w.plot(1);
    ASSERT_FALSE(w.form->Image1->isHidden());
    EXPECT_TRUE(w.form->StringGrid1->isHidden());
    // The slope of the fitted line in percent of the first value per day: 2.0, 2.2 and 2.4 are
    // 100, 110 and 120 % on days 0, 10 and 20.
    EXPECT_EQ(w.form->Label13->text(), QStringLiteral("   1.00000"));
    EXPECT_EQ(w.form->Label16->text(), QStringLiteral("Вещество: C5"));
    const PlotFrame f = screenFrame();
    const int x = f.left + 50;  // 50 * 25 / 505 days, between two grid lines
    QTest::mouseClick(w.form->Image1, Qt::LeftButton, {}, QPoint(x, 100));
    EXPECT_EQ(w.form->Label11->text(), QStringLiteral("     2.5"));
    // The click is at 50 * 25 / 505 = 2.475 days, and 100 + 1 * 2.475 gives 102.475. The day label
    // shows the same place rounded to one decimal.
    EXPECT_EQ(w.form->Label12->text(), QStringLiteral(" 102.475"));
    // The ruler is drawn by exclusive-or on white: cyan.
    EXPECT_EQ(w.form->picture().pixel(x, 150) & 0xFFFFFF, 0x00FFFFu);
    EXPECT_EQ(w.form->picture().pixel(100, 150) & 0xFFFFFF, 0xFFFFFFu);  // the old place is clean

    // Kept as a value of its own, so it still holds the full plot when the form draws the
    // fragment.
    const QImage overview = w.form->picture();
    QTest::mouseClick(w.form->SpeedButton9, Qt::LeftButton);
    // At 505 pixels for 25 days, 101 pixels are 5 days and 303 pixels are 15, the limits expected
    // after the release.
    QTest::mousePress(w.form->Image1, Qt::LeftButton, {}, QPoint(f.left + 101, 20));
    // A move during a drag has no button of its own but reports the left one as held down, so the
    // event is built by hand with NoButton and LeftButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(f.left + 303, 250), QPointF(f.left + 303, 250), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w.form->Image1, &move);
    // Checked between the move and the release, while the drag is still going on.
    EXPECT_TRUE(w.p.theme.dragging);
    EXPECT_EQ(w.p.theme.dragCurrent, QPoint(f.left + 303, 250));
    QTest::mouseRelease(w.form->Image1, Qt::LeftButton, {}, QPoint(f.left + 303, 250));
    EXPECT_TRUE(w.p.theme.fragmentShown);
    EXPECT_EQ(w.p.theme.tMin, 5);
    EXPECT_EQ(w.p.theme.tMax, 15);
    EXPECT_NE(w.form->picture(), overview);
    QTest::mouseClick(w.form->SpeedButton11, Qt::LeftButton);
    EXPECT_FALSE(w.p.theme.fragmentShown);
    QTest::mouseClick(w.form->SpeedButton8, Qt::LeftButton);
    EXPECT_FALSE(w.form->StringGrid1->isHidden());
    EXPECT_TRUE(w.form->Image1->isHidden());
}

TEST(BaseWindow, ExportWritesEveryChosenFormatUnderTheNextNumber)
{
    BaseWindowFixture w;
    w.plot(1);
    w.p.settings.pictureBmp = w.p.settings.pictureJpg = w.p.settings.pictureGif = true;
    // The umask can be read only by setting it, so a value is put in and the former one restored
    // at once. It belongs to the whole process.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    QStringList reported;
    w.p.ui.report = [&](const QString& t) { reported << t; };
    QTest::mouseClick(w.form->SpeedButton27, Qt::LeftButton);
    EXPECT_TRUE(w.said.isEmpty()) << w.said.join(QLatin1Char('\n')).toStdString();
    // the user is told where the picture went
    EXPECT_EQ(reported, QStringList{QStringLiteral("Изображение записано в файлы ")
                                    + QDir::toNativeSeparators(w.path(QStringLiteral("vndoc/42.bmp")))
                                    + QStringLiteral(", 42.jpg, 42.gif")});
    // The fixture leaves 41 in the counter file; the export takes the next number for all three
    // pictures and stores it.
    EXPECT_EQ(readTextLines(w.path(QStringLiteral("doc/npict"))), QStringList{QStringLiteral("42")});
    for (const char* ext : {"bmp", "jpg", "gif"}) {
        const QImage back(w.path(QStringLiteral("vndoc/42.") + QLatin1String(ext)));
        ASSERT_FALSE(back.isNull()) << ext;
        EXPECT_EQ(back.size(), QSize(kTrendWidth, kTrendHeight)) << ext;
    }
    const QImage gif(w.path(QStringLiteral("vndoc/42.gif")));
    // Maroon and navy are palette colours and stay; white stays white.
    const QImage& shown = w.form->picture();
    for (const QPoint at : {QPoint(1, 1), QPoint(screenFrame().left, 100)})
        EXPECT_EQ(gif.pixel(at) & 0xFFFFFF, shown.pixel(at) & 0xFFFFFF) << at.x();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(w.path(QStringLiteral("vndoc/42.gif"))).constData(), &st), 0);
    // New files should get the usual rights: with a umask of 022 that is 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(BaseWindow, AFailedExportNamesTheFile)
{
    BaseWindowFixture w;
    w.plot(1);
    // Without the counter file there is no number for the picture, so the export fails; the
    // message must name that file.
    QFile::remove(w.path(QStringLiteral("doc/npict")));
    QTest::mouseClick(w.form->SpeedButton27, Qt::LeftButton);
    ASSERT_EQ(w.said.size(), 1);
    EXPECT_TRUE(w.said[0].contains(QStringLiteral("npict")));
}

// A theme holding a number beyond the real range ends the activation with its message and shows
// no rows (none of another theme under its name); once the file is mended, the next visit works
// as ever: the theme shows, leaving asks to save, and the theme and base.dat are written.
TEST(BaseWindow, ANumberOutOfRangeInAThemeIsToldAndTheWindowWorksOnceTheFileIsMended)
{
    // Uses the plain workspace, because the broken theme has to be on disk before the form is
    // activated for the first time.
    ThemeWorkspace w;
    const std::vector<ThemeRowData> rows{{dateAfter(0), {2.0L}, 101}, {dateAfter(10), {2.5L}, 102}};
    QStringList broken = themeLines({QStringLiteral("C5")}, rows);
    broken[2] = QStringLiteral("1e39");  // the reserve line
    writeTextLines(w.space(QStringLiteral("TEST.db")), broken);
    // A second top-level window that can take the activation, so that entering and leaving the
    // form run through real window events.
    QWidget elsewhere;
    elsewhere.show();
    TForm9 form(w.p);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(w.said.size(), 1);
    // told with the theme file and its line
    EXPECT_TRUE(w.said[0].contains(QStringLiteral("TEST.db")) && w.said[0].contains(QStringLiteral("строка 3")))
        << w.said[0].toStdString();
    EXPECT_EQ(form.Label9->text(), QStringLiteral("0"));
    EXPECT_EQ(form.StringGrid1->rowCount(), 1);

    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_TRUE(w.questions.isEmpty());  // nothing was loaded, so nothing is offered for saving
    w.theme(QStringLiteral("TEST"), {QStringLiteral("C5")}, rows);

    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.Label9->text(), QStringLiteral("2"));
    ASSERT_EQ(form.StringGrid1->rowCount(), 3);
    form.StringGrid1->setCurrentCell(1, 0);
    QTest::mouseClick(form.SpeedButton5, Qt::LeftButton);  // the first row marked for deletion
    // base.dat is removed so that finding it again below proves that leaving the window wrote it.
    ASSERT_TRUE(QFile::remove(w.space(QStringLiteral("base.dat"))));

    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_EQ(w.questions, QStringList{kSaveThemeQuestion});
    EXPECT_EQ(w.themeFile(QStringLiteral("TEST")).size(), 6);  // header, column, rule, one row
    EXPECT_EQ(readTextLines(w.space(QStringLiteral("base.dat"))).value(1), QStringLiteral("TEST"));
    // Still the one message of the first visit: the second visit and the saving added none.
    EXPECT_EQ(w.said.size(), 1);
}

TEST(GifWriter, EveryPixelTakesTheNearestPaletteColour)
{
    QTemporaryDir dir;
    QImage img(4, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(250, 5, 5));      // red
    img.setPixel(1, 0, qRgb(0, 0, 0x70));     // navy
    img.setPixel(2, 0, qRgb(0xC2, 0xC2, 0xC2));  // silver
    img.setPixel(3, 0, qRgb(255, 250, 240));  // cream
    const QString path = dir.filePath(QStringLiteral("a.gif"));
    writeGif(path, img);
    const QImage back(path);
    ASSERT_FALSE(back.isNull());
    // Each pixel above is slightly off its palette entry. The cream one differs from FFFBF0 by 1
    // in green, but from white by 5 in green and 15 in blue. The alpha byte is masked off in the
    // comparison.
    const QRgb expected[] = {0xFF0000, 0x000080, 0xC0C0C0, 0xFFFBF0};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(back.pixel(x, 0) & 0xFFFFFF, expected[x]) << x;
    EXPECT_THROW(writeGif(dir.filePath(QStringLiteral("no/such/dir.gif")), img), IoError);
}

TEST(ResultsPrint, TheTableOnAPdfAt300DpiStartsItsValuesAt440Dots)
{
    BaseWindowFixture w;
    w.p.settings.printerDpiX = w.p.settings.printerDpiY = 300;
    w.doubleClick(2, 0);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = w.path(QStringLiteral("table.pdf"));
    printer.setOutputFileName(pdf);
    printResults(w.p, printer, false);
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);
    // Dots are 1/300 inch from the page's printable corner; pdftotext measures points from the
    // page edge.
    const double margin = printer.pageLayout().paintRectPoints().left();
    const double first = wordX(pdf, QStringLiteral("C5"));
    ASSERT_GE(first, 0) << "pdftotext found no C5";
    // 440 dots are 105.6 points and 600 dots are 144; the tolerance of one point is about four
    // dots.
    EXPECT_NEAR(first - margin, 440 * 72.0 / 300, 1.0);
    EXPECT_NEAR(wordX(pdf, QStringLiteral("нафтены")) - margin, 600 * 72.0 / 300, 1.0);

    // The same page painted on a picture: the heading in red, a kept row in black.
    const Drawing page = themeTablePages(w.p, 300, 300, 0)[0];
    // One pixel stands for one dot here, so the layout positions can be used directly as pixel
    // coordinates.
    QImage img(2400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&img);
        paintDrawing(painter, page);
    }
    // Returns the numerically smallest colour in the first value column of one 40-dot line, which
    // passes over the paler edge pixels of the letters. With no ink it returns white, and the
    // checks below then fail.
    const auto inkIn = [&](int y0) {
        std::uint32_t ink = 0xFFFFFF;
        for (int y = y0; y < y0 + 40; ++y)
            for (int x = 440; x < 560; ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ink = std::min<std::uint32_t>(ink, img.pixel(x, y) & 0xFFFFFF);
        return ink;
    };
    // The heading line starts at 120 dots and row 1 one line lower, at 160.
    const std::uint32_t heading = inkIn(120), kept = inkIn(160);
    EXPECT_GT((heading >> 16) & 0xFF, 0xC0u);
    EXPECT_LT((heading >> 8) & 0xFF, 0x40u);
    EXPECT_LT((kept >> 16) & 0xFF, 0x40u);
}

TEST(ResultsPrint, TheTrendGoesOnAPdfPage)
{
    BaseWindowFixture w;
    // The trend page shows the column plotted last, so a plot has to come before the print; the
    // argument true then selects the trend instead of the table.
    w.plot(1);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = w.path(QStringLiteral("trend.pdf"));
    printer.setOutputFileName(pdf);
    printResults(w.p, printer, true);
    EXPECT_GE(wordX(pdf, QStringLiteral("C/Co,%")), 0);
    EXPECT_GE(wordX(pdf, QStringLiteral("TEST")), 0);
}
