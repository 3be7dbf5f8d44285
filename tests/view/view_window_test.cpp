// The picture on the main window driven by keys and the mouse.
#include "app/app_windows.h"
#include "app/forms.h"
#include "app/program.h"
#include "app/vn600u2.h"
#include "chromatogram/hrm_file.h"
#include "identification/repers.h"
#include "marking/marking_workspace.h"
#include "marking/pipeline.h"
#include "passport/pasport.h"
#include "view/main_view.h"
#include "view/paint_box.h"
#include "view/plot.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QFileInfo>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

// Each test builds its own window on a MarkingWorkspace, whose p holds the program state the
// windows work on. Destruction runs in reverse order of declaration: main goes first, then forms,
// and the base with p last, so keep main declared after forms.
struct MainWindow : ze6r::testing::MarkingWorkspace {
    Forms forms;
    std::unique_ptr<TForm1> main;
    // box and view are borrowed from main and valid only as long as it lives; nothing here deletes
    // them. Both stay null until the constructor has created the windows.
    TPaintBox* box = nullptr;
    TMainView* view = nullptr;

    // With open false the windows are built and shown, but no chromatogram is taken or processed;
    // KeysWaitForAChromatogramExceptEsc starts from that state.
    explicit MainWindow(bool open = true)
    {
        // A question put through this callback is answered no at once, so a command that asks for
        // confirmation counts as refused and does not wait for a user.
        p.ui.confirm = [](const QString&) { return false; };
        main = createWindows(p, forms);
        connectWindows(p, forms);
        main->resize(1100, 760);
        main->show();
        // EXPECT and not ASSERT, because a googletest ASSERT returns from the function and a
        // constructor does not allow that. A window that never appears is recorded as a failure
        // and the set-up goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        box = static_cast<TPaintBox*>(main->PaintBox1);
        view = main->view();
        if (open) {
            takeChosenChromatogram(p, joinData("DEMO/H1a.hrm"));
            processChromatogram(p);
            main->refresh();
            // Deliver the events posted by the refresh, paints and layout among them, before a
            // test reads pixels or widget geometry.
            QApplication::processEvents();
        }
    }
    QString joinData(const QString& rel) const { return data(rel); }
    // Sends a press and a release to the main window itself, whichever child has the focus. The
    // code is a plain int so that Cyrillic letters can be given by code point, as 0x042C; the text
    // is passed separately because it may differ from the code in case. Keys meant for an edit box
    // go through QTest::keyClick on that box instead.
    void key(int k, const QString& text = QString())
    {
        QTest::sendKeyEvent(QTest::Click, main.get(), static_cast<Qt::Key>(k), text, Qt::NoModifier);
    }
    // Coordinates are the paint box's own pixels. A negative y stands for the default height, 50
    // pixels below the top of the plot frame, for tests where only the column matters.
    void click(int x, int y = -1)
    {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(x, y < 0 ? p.view.plotTop + 50 : y));
    }
    // The first peak whose name is none of the reference list's (peakCount + 1 when every one is).
    int firstPeakWithoutReferenceName() const
    {
        // Peaks and references are both numbered from 1, so slot 0 of either table is not looked
        // at. Names are compared exactly, and one match anywhere in the reference list rules the
        // peak out.
        int k = 1;
        for (; k <= p.peaks.peakCount; ++k) {
            bool ref = false;
            for (int r = 1; r <= p.refs.referenceCount; ++r) ref |= p.refs.referenceName[r] == p.peaks.peakName[k];
            if (!ref) break;
        }
        return k;
    }
    // Counts exact colour matches in one column of the picture. Two rows at each end are left out
    // to keep clear of the horizontal frame lines: for a frame from 50 to 350 the rows 52 to 348
    // are read, 297 in all.
    int columnPixels(int x, QRgb colour) const
    {
        const QImage& img = box->picture();
        int n = 0;
        for (int y = p.view.plotTop + 2; y <= p.view.plotBottom - 2; ++y) n += img.pixel(x, y) == colour;
        return n;
    }
};

}  // namespace

TEST(ViewWindow, OpenedChromatogramIsPaintedWithItsCurveAndRulerReadings)
{
    MainWindow w;
    ASSERT_EQ(w.p.state.viewState, 1);
    // The messages collected in told are printed when this fails, so the log shows what the
    // program reported while processing.
    ASSERT_EQ(w.p.state.processingBlocked, 0) << w.told.join(" | ").toStdString();
    const QImage& img = w.box->picture();
    // The picture has to match the widget pixel for pixel, since the tests use widget coordinates
    // directly as image coordinates.
    ASSERT_EQ(img.size(), w.box->size());
    // Only pure blue (0, 0, 255) is counted. The frame is drawn in dark blue (0, 0, 128) and so
    // does not add to the curve's total.
    int blue = 0;
    for (int x = w.p.view.plotLeft; x < w.p.view.plotRight; ++x)
        for (int y = w.p.view.plotTop; y <= w.p.view.plotBottom; ++y) blue += img.pixel(x, y) == qRgb(0, 0, 255);
    // The threshold is one blue pixel per column on average; a curve with any rise and fall needs
    // more, as its steep parts fill several rows of a column.
    EXPECT_GT(blue, w.p.view.plotRight - w.p.view.plotLeft);  // the curve crosses the frame
    EXPECT_EQ(img.pixel(w.p.view.plotLeft, (w.p.view.plotTop + w.p.view.plotBottom) / 2), qRgb(0, 0, 128));  // frame
    // Only the units are checked here, minutes and degrees; the figures before them depend on the
    // recording.
    EXPECT_TRUE(w.main->Label1->text().endsWith(QStringLiteral(" м")));
    EXPECT_TRUE(w.main->Label3->text().endsWith(QStringLiteral(" гр")));
    EXPECT_TRUE(w.view->ToolBar1->isVisible());
}

TEST(ViewWindow, RulerMovedAwayAndBackLeavesThePictureAsItWas)
{
    MainWindow w;
    const int x1 = w.p.view.plotLeft + 200, x2 = w.p.view.plotLeft + 300;
    w.click(x1);
    // copy() makes a deep copy, so drawing the ruler elsewhere afterwards cannot change the
    // picture kept for comparison.
    const QImage once = w.box->picture().copy();
    EXPECT_EQ(w.p.view.rulerX, x1);
    w.click(x2);
    EXPECT_NE(w.box->picture(), once);
    w.click(x1);
    // The whole image must match, not just the two columns: taking the ruler off x2 has to restore
    // the curve, axis and frame pixels under it exactly.
    EXPECT_EQ(w.box->picture(), once);
    // the ruler line itself: the white background turned by exclusive-or with red
    EXPECT_GT(w.columnPixels(x1, qRgb(0, 255, 255)), (w.p.view.plotBottom - w.p.view.plotTop) / 2);
    // White FFFFFF turned by exclusive-or with red FF0000 gives 00FFFF, the colour looked for
    // here. None of it may remain in the column the ruler has left.
    EXPECT_EQ(w.columnPixels(x2, qRgb(0, 255, 255)), 0);
    EXPECT_EQ(w.main->Label1->text(), updateRulerReadout(w.p).time);
}

TEST(ViewWindow, ArrowKeysAndLettersInEitherCaseAndLayout)
{
    MainWindow w;
    const std::uint16_t length = w.p.view.viewEndSec;
    w.key(Qt::Key_Up);
    EXPECT_EQ(w.p.view.verticalScale, 2);
    w.key(Qt::Key_Down);
    // Two presses from 2: the first gives 1, the second 0.5, which is also the smallest scale the
    // plot accepts.
    w.key(Qt::Key_Down);
    EXPECT_EQ(w.p.view.verticalScale, 0.5L);
    w.key(Qt::Key_Right);
    EXPECT_EQ(w.p.view.viewStartSec, 60);
    w.key(Qt::Key_Left);
    // Right and then Left must cancel out. The end equal to the old length shows that the window
    // was moved as a whole, with its width kept.
    EXPECT_EQ(w.p.view.viewEndSec, length);
    for (const QString& m : {QStringLiteral("m"), QStringLiteral("M")}) {
        // The scale is set away from 1 before each press, otherwise a key that did nothing would
        // pass.
        w.p.view.verticalScale = 4;
        w.key(Qt::Key_M, m);
        EXPECT_EQ(w.p.view.verticalScale, 1) << m.toStdString();
    }
    // the Cyrillic letter on the same key (Ь on M) acts alike
    w.p.view.verticalScale = 4;
    // The key code is that of the capital letter while the text holds the small one, the way Qt
    // reports a letter typed without Shift.
    w.key(0x042C, QStringLiteral("ь"));
    EXPECT_EQ(w.p.view.verticalScale, 1);
    // The setting is compared with its value before the key, so the test does not depend on how
    // the graph was set at the start.
    const std::uint8_t graph = w.p.settings.tempGraphOn;
    w.key(Qt::Key_U, QStringLiteral("u"));
    EXPECT_NE(w.p.settings.tempGraphOn, graph);
    const std::int16_t sample = w.p.chrom.samples[500];
    w.key(Qt::Key_Minus, QStringLiteral("-"));
    // The inversion is done on the samples in memory and not just on the drawing, hence the check
    // on the data itself.
    EXPECT_EQ(w.p.chrom.samples[500], -sample);
}

TEST(ViewWindow, LettersShowTheirWindowsAndEscClosesTheWidthPanel)
{
    MainWindow w;
    w.key(Qt::Key_X, QStringLiteral("x"));
    EXPECT_TRUE(w.forms.form6->isVisible());
    w.key(0x0415, QStringLiteral("е"));  // T on the Cyrillic layout
    EXPECT_TRUE(w.forms.form4->isVisible());
    // The form just shown may have become the active window; the main window is made active again
    // before the next key.
    w.main->activateWindow();
    w.key(Qt::Key_Q, QStringLiteral("q"));
    ASSERT_TRUE(w.view->Panel9->isVisible());
    // the fragment-width box stands over the comment line, clear of the time axis and the picture
    EXPECT_LT(w.view->Panel9->geometry().bottom(), w.p.view.pictureTop);
    EXPECT_TRUE(w.view->Panel9->geometry().intersects(w.main->Edit1->geometry()));
    w.key(Qt::Key_Escape);
    EXPECT_FALSE(w.view->Panel9->isVisible());
    // One Esc closes both the width panel and the form opened by T. The help topic returns to 12
    // as well; while the panel is open it is 25, as FragmentByRubberBandAndByWidth checks.
    EXPECT_FALSE(w.forms.form4->isVisible());
    EXPECT_EQ(w.p.helpTopic, 12);
}

TEST(ViewWindow, KeysWaitForAChromatogramExceptEsc)
{
    MainWindow w(false);
    w.p.view.verticalScale = 1;
    w.key(Qt::Key_Up);
    w.key(Qt::Key_M, QStringLiteral("m"));
    EXPECT_EQ(w.p.view.verticalScale, 1);
    EXPECT_FALSE(w.view->ToolBar1->isVisible());
    // The panel is shown directly, so that Esc has something to close although no chromatogram was
    // ever opened.
    w.main->Panel7->show();
    w.key(Qt::Key_Escape);
    EXPECT_FALSE(w.main->Panel7->isVisible());
}

TEST(ViewWindow, PressOnThePictureTakesTheKeysFromTheGridAndThePanelGivesThemBack)
{
    MainWindow w;
    w.click(w.p.view.plotLeft + 100);
    // In Qt a disabled widget cannot hold the keyboard focus, so switching the grid off is what
    // keeps it from taking the arrow keys; the press on Panel3 switches it on again.
    EXPECT_FALSE(w.main->StringGrid1->isEnabled());
    QTest::mouseClick(w.main->Panel3, Qt::LeftButton, Qt::NoModifier, QPoint(5, 2));
    EXPECT_TRUE(w.main->StringGrid1->isEnabled());
}

TEST(ViewWindow, FragmentByRubberBandAndByWidth)
{
    MainWindow w;
    w.key(Qt::Key_F, QStringLiteral("f"));
    ASSERT_TRUE(w.p.view.fragmentArmed);
    const int x1 = w.p.view.plotLeft + 100, x2 = w.p.view.plotLeft + 300;
    const int y1 = w.p.view.plotTop + 20, y2 = w.p.view.plotTop + 120;
    QTest::mousePress(w.box, Qt::LeftButton, Qt::NoModifier, QPoint(x1, y1));
    // The event is built by hand to state the held button. For a move the button argument is
    // NoButton, and the left button goes into the buttons argument after it, which makes this a
    // drag and not a plain hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(x2, y2), w.box->mapToGlobal(QPointF(x2, y2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.box, &move);
    EXPECT_TRUE(w.box->dragging);
    // The row is y1 + 50, halfway between y1 and y2, which lie 100 pixels apart, so the pixel
    // belongs to the vertical side and not to a corner.
    EXPECT_EQ(w.box->picture().pixel(x2, y1 + 50), qRgb(255, 0, 0));  // the band's right side
    QTest::mouseRelease(w.box, Qt::LeftButton, Qt::NoModifier, QPoint(x2, y2));
    EXPECT_FALSE(w.box->dragging);
    EXPECT_TRUE(w.p.view.fragmentMode);
    EXPECT_FALSE(w.p.view.fragmentArmed);
    // The start of the fragment falls on a whole minute, whatever column the band began in.
    EXPECT_EQ(w.p.view.viewStartSec % 60, 0);
    EXPECT_GT(w.p.view.viewEndSec, w.p.view.viewStartSec);
    EXPECT_GT(w.p.view.verticalScale, 1);

    w.key(Qt::Key_Q, QStringLiteral("q"));
    ASSERT_TRUE(w.view->Panel9->isVisible());
    // The box offers 10 minutes, right-aligned in eight places. The 3 typed below is in minutes
    // too and gives a window of 180 seconds.
    EXPECT_EQ(w.view->Edit2->text(), QStringLiteral("      10"));
    EXPECT_EQ(w.p.helpTopic, 25);
    w.view->Edit2->setText(QStringLiteral("3"));
    // Return is sent to the box itself. On the main window the same key builds the peak table and
    // sets viewState to 4.
    QTest::keyClick(w.view->Edit2, Qt::Key_Return);
    EXPECT_FALSE(w.view->Panel9->isVisible());
    EXPECT_EQ(w.p.view.viewEndSec - w.p.view.viewStartSec, 180);
    EXPECT_EQ(w.p.state.viewState, 1);  // Enter in the box did not go on to the peak table
    EXPECT_EQ(w.p.helpTopic, 12);
}

TEST(ViewWindow, MarkingEditorByKeysAndClicks)
{
    MainWindow w;
    const int before = w.p.peaks.peakCount;
    ASSERT_GT(before, 3);
    w.key(Qt::Key_K, QStringLiteral("k"));
    EXPECT_EQ(w.p.state.viewState, 2);
    // Panel4 and Panel2 change places: the editor's panel is shown while the ruler readings are
    // hidden, and leaving the editor reverses it.
    EXPECT_TRUE(w.view->Panel4->isVisible());
    EXPECT_FALSE(w.main->Panel2->isVisible());
    w.key(Qt::Key_D, QStringLiteral("d"));
    EXPECT_EQ(w.view->Label8->text(), QStringLiteral("Укажите пик"));
    // a peak that carries no reference name, at its start
    const int k = w.firstPeakWithoutReferenceName();
    // sampleX turns a sample number into a column by the window's samples per column, so these are
    // worked out for the current window first.
    computeWindowPoints(w.p);
    w.click(sampleX(w.p, w.p.peaks.peakStart[k]));
    EXPECT_EQ(w.p.peaks.peakCount, before - 1);
    // The prompt to point at a peak is gone after one click: each D deletes a single peak, and the
    // next deletion needs the key again.
    EXPECT_EQ(w.view->Label8->text(), QStringLiteral("Исправление разметки"));
    w.key(Qt::Key_G, QStringLiteral("g"));
    EXPECT_EQ(w.p.state.viewState, 3);
    EXPECT_FALSE(w.view->button(20)->isVisible());
    // Esc leaves from state 3 straight to the plain view, state 1, without stopping at the
    // editor's state 2.
    w.key(Qt::Key_Escape);
    EXPECT_EQ(w.p.state.viewState, 1);
    EXPECT_TRUE(w.main->Panel2->isVisible());
    EXPECT_FALSE(w.view->Panel4->isVisible());
}

TEST(ViewWindow, CommentEditedInTheBoxIsSavedByEnter)
{
    MainWindow w;
    const QString path = currentHrmPath(w.p);
    w.key(Qt::Key_C, QStringLiteral("c"));
    ASSERT_TRUE(w.main->Edit1->isEnabled());
    w.main->Edit1->setText(QStringLiteral("проба после ремонта"));
    QTest::keyClick(w.main->Edit1, Qt::Key_Return);
    EXPECT_FALSE(w.main->Edit1->isEnabled());
    // The comment is read back from the file, so text that only stayed in the edit box would not
    // pass.
    EXPECT_EQ(readComment(path), QStringLiteral("проба после ремонта"));
    EXPECT_EQ(w.p.state.viewState, 1);
}

TEST(ViewWindow, DoubleClickPutsTheRulerSampleOnTheZeroLine)
{
    MainWindow w;
    const int x = w.p.view.plotLeft + 250;
    QTest::mouseDClick(w.box, Qt::LeftButton, Qt::NoModifier, QPoint(x, w.p.view.plotTop + 40));
    EXPECT_EQ(w.p.view.rulerX, x);
    // The offset is the negative of the sample under the ruler, so sample plus offset is 0 and the
    // point lies on the zero line; a sample of 250 gives an offset of -250.
    EXPECT_EQ(w.p.view.signalOffset, -w.p.chrom.samples[static_cast<std::size_t>(rulerSampleIndex(w.p))]);
}

TEST(ViewWindow, ButtonsCarryTheirHints)
{
    MainWindow w;
    const struct {
        int n;
        const char* hint;
    } cases[] = {{1, "Больше в 2 раза"}, {2, "Меньше в 2 раза"}, {3, "Исходный масштаб (M)"}, {5, "Окно влево"},
                 {6, "Окно вправо"}, {7, "Паспорт (T)"}, {9, "Прямоугольный фрагмент (F)"},
                 {10, "Редактирование комментария (C)"}, {11, "Обзор по горизонтали (O)"},
                 {12, "Редактирование разметки (K)"}, {13, "Наложение (N)"}, {14, "Вычитание (S)"},
                 {15, "Настройка (W)"}, {18, "Удалить"}, {19, "Вставить"}, {20, "Исправить границы"},
                 {25, "Список реперов"}, {26, "Инвертировать (-)"}, {28, "Вкл/вык графика температуры (U)"},
                 {31, "Переместить отметку реперного пика"}};
    for (const auto& c : cases) {
        // The search by object name goes through all descendants of the main window, so a button
        // may sit in any toolbar or panel. The numbers are part of the names and have gaps.
        QToolButton* b = w.main->findChild<QToolButton*>(QStringLiteral("SpeedButton%1").arg(c.n));
        ASSERT_NE(b, nullptr) << c.n;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.hint)) << c.n;
    }
    w.main->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    EXPECT_EQ(w.p.view.verticalScale, 2);
}

TEST(ViewWindow, RulerAfterASubtractionIsOneLine)
{
    MainWindow w;
    const QString path = currentHrmPath(w.p);
    // The file chosen for subtraction is the open chromatogram itself. The path is captured by
    // value, so the callback holds its own copy.
    w.p.ui.chooseFiles = [path](const FileChoice&) { return QStringList{path}; };
    const int old = w.p.view.rulerX;
    w.key(Qt::Key_S, QStringLiteral("s"));
    ASSERT_EQ(w.p.chrom.fileName, path);
    EXPECT_EQ(w.columnPixels(old, qRgb(0, 255, 255)), 0);  // the picture after it has no ruler
    const int x = w.p.view.plotLeft + 150;
    w.click(x);
    EXPECT_GT(w.columnPixels(x, qRgb(0, 255, 255)), 0);
    // An exclusive-or line drawn a second time vanishes, but erasing one that is no longer there
    // paints it back. This column would show that if the old ruler were still thought to be on the
    // picture.
    EXPECT_EQ(w.columnPixels(old, qRgb(0, 255, 255)), 0);
}

TEST(ViewWindow, UpAndDownWhileTypingACommentStayInTheBox)
{
    MainWindow w;
    w.key(Qt::Key_C, QStringLiteral("c"));
    ASSERT_TRUE(w.main->Edit1->hasFocus() || w.main->Edit1->isEnabled());
    w.main->Edit1->setFocus();
    // Qt passes a key that a widget ignores on to its parent. If Up got through from the edit box
    // to the main window, the scale would become 2.
    QTest::keyClick(w.main->Edit1, Qt::Key_Up);
    EXPECT_EQ(w.p.view.verticalScale, 1);
}

TEST(ViewWindow, OverlayAddsAGreenCurveOverTheBlueOneUntilTheNextRedraw)
{
    MainWindow w;
    const QString second = w.joinData("DEMO/H2a.hrm");
    w.p.ui.chooseFiles = [second](const FileChoice&) { return QStringList{second}; };
    auto count = [&w](QRgb colour) {
        const QImage& img = w.box->picture();
        int n = 0;
        for (int x = w.p.view.plotLeft; x < w.p.view.plotRight; ++x)
            for (int y = w.p.view.plotTop; y <= w.p.view.plotBottom; ++y) n += img.pixel(x, y) == colour;
        return n;
    };
    // Counted before the overlay as the reference for the first curve. Afterwards half of it is
    // enough, since the green curve covers blue pixels wherever the two meet.
    const int blueBefore = count(qRgb(0, 0, 255));
    w.key(Qt::Key_N, QStringLiteral("n"));
    EXPECT_EQ(w.p.state.overlayCount, 1);
    EXPECT_GT(count(qRgb(0, 128, 0)), w.p.view.plotRight - w.p.view.plotLeft);
    EXPECT_GT(count(qRgb(0, 0, 255)), blueBefore / 2);  // the first curve is still there
    w.key(Qt::Key_M, QStringLiteral("m"));  // an overlay reset: one curve, in blue
    EXPECT_EQ(count(qRgb(0, 128, 0)), 0);
    EXPECT_EQ(w.p.state.overlayCount, 0);
}

TEST(ViewWindow, SetUpDragSetsTheFilterTimeAndMarksAnew)
{
    MainWindow w;
    w.p.view.viewEndSec = 120;  // the drag's width in seconds follows the window
    // The window's end was set directly in the state, so the picture is drawn again to bring it
    // into line before the drag.
    w.p.ui.redraw();
    const int W = w.p.view.plotRight - w.p.view.plotLeft;
    const int x1 = w.p.view.plotLeft + 10;
    const int x2 = x1 + W / 3;  // 40 s
    w.key(Qt::Key_W, QStringLiteral("w"));
    ASSERT_TRUE(w.p.view.setupArmed);
    QTest::mousePress(w.box, Qt::LeftButton, Qt::NoModifier, QPoint(x1, w.p.view.plotTop + 30));
    // Press and release alone make the drag; no move event is needed between them.
    QTest::mouseRelease(w.box, Qt::LeftButton, Qt::NoModifier, QPoint(x2, w.p.view.plotTop + 60));
    EXPECT_FALSE(w.p.view.setupArmed);
    // The 40 s drag stands for a filter time of 1000 ms, a fortieth of its width. The tolerance
    // leaves room for whole pixels, as W / 3 drops its remainder.
    EXPECT_NEAR(w.p.method.filterTimeMs, 1000, 10);
    EXPECT_EQ(w.p.view.viewStartSec, 0);  // processed anew: the view starts afresh
    EXPECT_FALSE(w.p.view.fragmentMode);
}

TEST(ViewWindow, RulerReadingsKeepTheirPlaceAtEveryWidthAndTheMaximisedWindowKeepsTheBandsHeight)
{
    MainWindow w;
    // The distance from the right edge of Panel2 to that of the window, taken in the main window's
    // coordinates because the panel may be nested in other widgets.
    auto rightGap = [&] {
        return w.main->width() - w.main->Panel2->mapTo(w.main.get(), QPoint(w.main->Panel2->width(), 0)).x();
    };
    auto commentTop = [&] { return w.main->Edit1->mapTo(w.main.get(), QPoint(0, 0)).y(); };
    const int gap = rightGap();
    const int top = commentTop();
    // The last width is the smallest the window allows at this moment, where the panels have the
    // least room to change places.
    for (int width : {1100, 800, 600, w.main->minimumSizeHint().width()}) {
        SCOPED_TRACE(width);
        w.main->resize(width, 700);
        QApplication::processEvents();
        // the marking editor on and off: its panel takes the readings' place and gives it back
        w.key(Qt::Key_K, QStringLiteral("k"));
        QApplication::processEvents();
        EXPECT_TRUE(w.view->Panel4->isVisible());
        w.key(Qt::Key_K, QStringLiteral("k"));
        QApplication::processEvents();
        ASSERT_EQ(w.p.state.viewState, 1);
        EXPECT_TRUE(w.main->Panel2->isVisible());
        // Switching the editor on and off must not push the window wider. The larger of the two
        // values is expected because a window cannot shrink below its minimum.
        EXPECT_EQ(w.main->width(), std::max(width, w.main->minimumSizeHint().width()));
        EXPECT_EQ(rightGap(), gap);
        EXPECT_EQ(commentTop(), top);
    }
    w.main->showMaximized();
    // The window system may apply the maximised state some time after the call, so the check is
    // repeated until it holds or times out.
    QTRY_VERIFY(w.main->windowState() & Qt::WindowMaximized);
    QApplication::processEvents();
    EXPECT_TRUE(w.view->Image3->isVisible());
    EXPECT_TRUE(w.main->Panel2->isVisible());
    EXPECT_EQ(rightGap(), gap);
    EXPECT_EQ(commentTop(), top);
}

TEST(ViewWindow, WheelMiddleButtonAndHistoryMoveTheWindowAndLeaveTheRulerAlone)
{
    MainWindow w;
    const int whole = w.p.view.viewEndSec;
    // The record must be long enough for a half-length window to move by a minute and be dragged
    // further without meeting the end.
    ASSERT_GT(whole, 600);
    const int x = (w.p.view.plotLeft + w.p.view.plotRight) / 2;
    const int y = w.p.view.plotTop + 50;
    const int ruler = w.p.view.rulerX;
    // The delta is in eighths of a degree, and 120 is one notch of an ordinary wheel. The pixel
    // delta is left empty, as such a wheel reports none.
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(x, y), w.box->mapToGlobal(QPointF(x, y)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.box, &e);
    };
    wheel(120, Qt::NoModifier);
    // The tolerance of one second covers a record of odd length, which has no exact half in whole
    // seconds.
    EXPECT_NEAR(w.p.view.viewEndSec - w.p.view.viewStartSec, whole / 2, 1);
    EXPECT_TRUE(w.p.view.fragmentMode);
    const int zoomedStart = w.p.view.viewStartSec;
    wheel(60, Qt::NoModifier);  // half a step does nothing yet
    EXPECT_EQ(w.p.view.viewStartSec, zoomedStart);
    wheel(120, Qt::ControlModifier);  // in signal
    // One notch doubles the scale once. Even with the half step before it the sum is 180, which
    // still holds a single whole step of 120.
    EXPECT_EQ(w.p.view.verticalScale, 2);
    wheel(-120, Qt::ShiftModifier);  // later in time by a minute, as the Right key
    EXPECT_EQ(w.p.view.viewStartSec, zoomedStart + 60);

    // the middle button drags the window; the ruler stays where it was
    const int before = w.p.view.viewStartSec;
    QTest::mousePress(w.box, Qt::MiddleButton, Qt::NoModifier, QPoint(x, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(x - 100, y), w.box->mapToGlobal(QPointF(x - 100, y)), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(w.box, &move);
    QTest::mouseRelease(w.box, Qt::MiddleButton, Qt::NoModifier, QPoint(x - 100, y));
    // The pointer went 100 pixels to the left, so the window moves later in time: the curve
    // follows the hand.
    EXPECT_GT(w.p.view.viewStartSec, before);
    EXPECT_EQ(w.p.view.rulerX, ruler);

    // Alt+Left goes back through the windows, Alt+Right forth; Left alone still moves the window
    QTest::keyClick(w.main.get(), Qt::Key_Left, Qt::AltModifier);
    // One step back undoes the whole drag and returns to the window left by the Shift wheel; the
    // next step takes back that minute too.
    EXPECT_EQ(w.p.view.viewStartSec, zoomedStart + 60);
    QTest::keyClick(w.main.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w.p.view.viewStartSec, zoomedStart);
    QTest::keyClick(w.main.get(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(w.p.view.viewStartSec, zoomedStart + 60);

    // a double click with the middle button shows the whole record
    QTest::mouseDClick(w.box, Qt::MiddleButton, Qt::NoModifier, QPoint(x, y));
    EXPECT_EQ(w.p.view.viewStartSec, 0);
    EXPECT_EQ(w.p.view.viewEndSec, whole);
    EXPECT_EQ(w.p.view.verticalScale, 1);
    EXPECT_EQ(w.p.view.rulerX, ruler);
    // and the left button still moves the ruler
    w.click(x);
    EXPECT_EQ(w.p.view.rulerX, x);
}

TEST(ViewWindow, EditorCommandsAreUndoneAndRedoneStepByStepUntilTheTableIsBuilt)
{
    MainWindow w;
    const int before = w.p.peaks.peakCount;
    // A full copy of the table as first marked, so that the undo can be compared boundary by
    // boundary and not only by the number of peaks.
    const PeakTable marked = w.p.peaks;
    w.key(Qt::Key_K, QStringLiteral("k"));
    // a peak that carries no reference name
    const int k = w.firstPeakWithoutReferenceName();
    computeWindowPoints(w.p);
    w.key(Qt::Key_D, QStringLiteral("d"));
    w.click(sampleX(w.p, w.p.peaks.peakStart[k]));
    ASSERT_EQ(w.p.peaks.peakCount, before - 1);
    w.key(Qt::Key_D, QStringLiteral("d"));
    // The same k now stands for another peak, the one that took this place after the first
    // deletion, so its start is read afresh.
    w.click(sampleX(w.p, w.p.peaks.peakStart[k]));
    ASSERT_EQ(w.p.peaks.peakCount, before - 2);
    // Called directly, as the menu is not opened here; it brings the captions into line with the
    // command that would be undone or redone next.
    w.main->updateUndoItems();
    EXPECT_EQ(w.main->undoItem->text(), QStringLiteral("Отменить: удаление пика"));
    // leaving the editor keeps its changes within reach
    w.key(Qt::Key_K, QStringLiteral("k"));
    ASSERT_EQ(w.p.state.viewState, 1);
    QTest::keyClick(w.main.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.p.peaks.peakCount, before - 1);
    QTest::keyClick(w.main.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.p.peaks.peakCount, before);
    // The arrays are compared whole: a peak put back in the wrong place or with shifted boundaries
    // fails even when the count is right.
    EXPECT_EQ(w.p.peaks.peakStart, marked.peakStart);
    EXPECT_EQ(w.p.peaks.peakEnd, marked.peakEnd);
    QTest::keyClick(w.main.get(), Qt::Key_Z, Qt::ControlModifier);  // nothing more to undo
    EXPECT_EQ(w.p.peaks.peakCount, before);
    QTest::keyClick(w.main.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w.p.peaks.peakCount, before - 1);
    w.main->updateUndoItems();
    EXPECT_EQ(w.main->redoItem->text(), QStringLiteral("Повторить: удаление пика"));
    // Ctrl+Z is no picture export: Z alone is
    EXPECT_FALSE(QFileInfo::exists(w.p.documentsDir + "/1.bmp"));

    // the table saves the marking: what came before it is out of reach
    w.key(Qt::Key_Return);
    ASSERT_EQ(w.p.state.viewState, 4);
    // Counted after Enter, so the check does not depend on what building the table itself does to
    // the number of peaks.
    const int inTable = w.p.peaks.peakCount;
    QTest::keyClick(w.main.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.p.state.viewState, 4);
    EXPECT_EQ(w.p.peaks.peakCount, inTable);
}
