#include "identification/peak_table_fixture.h"

#include "app/app_windows.h"
#include "app/former_marking.h"
#include "app/forms.h"
#include "app/vn600u2.h"
#include "chromatogram/hrm_file.h"
#include "chromatogram/hrm_generator.h"
#include "common/file_replace.h"
#include "groups/grsost.h"
#include "passport/pasport.h"
#include "view/paint_box.h"
#include "identification/library.h"
#include "identification/wesed.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>

namespace ze6r::testing {
namespace {

// An item view takes a double click only on the cell its press went to: press first, as a hand does.
void doubleClick(QWidget* viewport, QPoint at)
{
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
}

class MainWindowTable : public PeakTableWorkspace {
protected:
    void SetUp() override
    {
        PeakTableWorkspace::SetUp();
        p.documentsDir = path(QStringLiteral("vndoc"));
        main = createWindows(p, forms);
        connectWindows(p, forms);
        // Messages are recorded, never shown as boxes.
        p.ui.inform = [this](const QString& t) { said << t; };
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

        library({{QStringLiteral("Р1"), 300}, {QStringLiteral("Х"), 430}, {QStringLiteral("Р2"), 500}});
        chromatogramFile({300, 400, 500});
        ASSERT_FALSE(HasFatalFailure());
        p.peaks.peakName[1] = QStringLiteral("Р1");
        p.peaks.peakName[3] = QStringLiteral("Р2");
        said.clear();
    }
    void TearDown() override
    {
        main.reset();
        PeakTableWorkspace::TearDown();
    }
    QTableWidget* grid() const { return main->StringGrid1; }
    QRect cell(QTableWidget* g, int row, int col) const { return g->visualRect(g->model()->index(row, col)); }

    Forms forms;
    std::unique_ptr<TForm1> main;
};

TEST_F(MainWindowTable, EnterBuildsTheTableAndRaisesItsPanel)
{
    // The library holds a standard for the chromatogram's own conditions.
    write(QStringLiteral("piano.dat"), QStringList{buildStandardKey(p)} + read(QStringLiteral("piano.dat")));
    QTest::keyClick(main.get(), Qt::Key_Return);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(p.state.viewState, 4);
    EXPECT_EQ(p.helpTopic, 16);
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(grid()->item(0, 6)->text(), QStringLiteral("Вещество"));
    EXPECT_EQ(grid()->item(1, 6)->text(), QStringLiteral("Р1"));
    EXPECT_EQ(grid()->item(1, 7)->text(), QStringLiteral("Репер"));
    EXPECT_EQ(grid()->item(2, 6)->text(), QStringLiteral("?"));  // 30 s from Х: outside 1 %
    EXPECT_EQ(grid()->item(3, 0)->text(), QStringLiteral("   3"));
    EXPECT_EQ(main->Splitter1->sizes().value(1), 120);
    const QLabel* title = main->Panel3->findChild<QLabel*>(QStringLiteral("StaticText1"));
    const QLabel* file = main->Panel3->findChild<QLabel*>(QStringLiteral("Label5"));
    ASSERT_TRUE(title && file);
    EXPECT_EQ(title->text(), QStringLiteral("Таблица пиков хроматограммы"));
    EXPECT_TRUE(file->text().startsWith(p.chrom.dataFolder + QDir::separator() + QStringLiteral("H1a ")))
        << file->text().toStdString();
    EXPECT_TRUE(exists(QStringLiteral("tabl.txt")));
}

// Conditions the library does not hold: the peaks are named by its last standard, and the analyst
// is told so once, and by the table's heading as long as it is shown.
TEST_F(MainWindowTable, ConditionsNotInTheLibraryAreToldOnceAndNamedInTheHeading)
{
    const QString other = QStringLiteral("# 2 1  3   1 250 300   2 310 150   1   0   0   4").leftJustified(62, ' ');
    write(QStringLiteral("piano.dat"), QStringList{other} + read(QStringLiteral("piano.dat")));
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], QStringLiteral("Условия хроматограммы (") + describeStandardKey(buildStandardKey(p)) +
                           QStringLiteral(") не найдены в архиве стандартов ") + libraryPath(p) +
                           QStringLiteral(": вещества названы по последнему стандарту архива, № 1 (детектор 2, газ 1, "
                                          "колонка 3, программа 1, паспорт 250 300 2 310 150 1, смесь 4)."));
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(grid()->item(1, 6)->text(), QStringLiteral("Р1"));
    const QLabel* title = main->Panel3->findChild<QLabel*>(QStringLiteral("StaticText1"));
    ASSERT_TRUE(title);
    const QString heading = QStringLiteral(
        "Таблица пиков хроматограммы по стандарту № 1: условия хроматограммы не найдены в архиве стандартов");
    EXPECT_EQ(title->text(), heading);

    // Clearing a name redoes the table, not the naming: nothing is told again, the heading stays.
    said.clear();
    p.ui.confirm = [](const QString&) { return true; };
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell(grid(), 1, 6).center());
    QTest::keyClick(grid(), Qt::Key_D);
    EXPECT_EQ(grid()->item(1, 6)->text(), QStringLiteral("?"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(title->text(), heading);
    // The table file keeps its heading lines.
    EXPECT_EQ(table().value(2), QStringLiteral(" N    t,min     h,mV     S,mV.s    C, %wt    C, %vol   Вещество"));
}

TEST_F(MainWindowTable, SubstanceCellShowsCandidatesAndADoubleClickNamesThePeak)
{
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(grid()->rowCount(), 4);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell(grid(), 2, 6).center());
    TForm7* possible = forms.form7;
    ASSERT_TRUE(possible->isVisible());
    EXPECT_EQ(possible->StringGrid1->item(1, 0)->text(), QStringLiteral("Х"));

    // Any other cell hides the window.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell(grid(), 2, 3).center());
    EXPECT_FALSE(possible->isVisible());

    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell(grid(), 2, 6).center());
    ASSERT_TRUE(possible->isVisible());
    QTableWidget* list = possible->StringGrid1;
    doubleClick(list->viewport(), cell(list, 1, 0).center());
    EXPECT_FALSE(possible->isVisible());
    EXPECT_EQ(p.peaks.peakName[2], QStringLiteral("Х"));
    EXPECT_EQ(grid()->item(2, 6)->text(), QStringLiteral("Х"));
    EXPECT_EQ(fieldFrom(table()[5], 56), QStringLiteral("Х"));
}

TEST_F(MainWindowTable, DoubleClickOrDClearsAName)
{
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(grid()->rowCount(), 4);
    doubleClick(grid()->viewport(), cell(grid(), 3, 6).center());
    EXPECT_EQ(p.peaks.peakName[3], QStringLiteral("?"));
    EXPECT_EQ(grid()->item(3, 6)->text(), QStringLiteral("?"));
    EXPECT_EQ(fieldFrom(table()[6], 56), QStringLiteral("?"));

    grid()->setCurrentCell(1, 6);
    QTest::keyClick(grid(), Qt::Key_D);
    EXPECT_EQ(p.peaks.peakName[1], QStringLiteral("?"));
    EXPECT_EQ(grid()->item(1, 6)->text(), QStringLiteral("?"));

    // the same key on the Cyrillic layout
    // the cursor stays on its cell through the refill
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 6);
    p.peaks.peakName[1] = QStringLiteral("Р1");
    QTest::sendKeyEvent(QTest::Click, grid(), static_cast<Qt::Key>(0x0412), QStringLiteral("в"), Qt::NoModifier);
    EXPECT_EQ(p.peaks.peakName[1], QStringLiteral("?"));

    // Outside the substance column d changes nothing.
    const QString before = fieldFrom(table()[5], 56);
    grid()->setCurrentCell(2, 2);
    QTest::keyClick(grid(), Qt::Key_D);
    EXPECT_EQ(fieldFrom(table()[5], 56), before);
}

TEST_F(MainWindowTable, NumbersShowWholeInTheGivenColumnWidths)
{
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(grid()->rowCount(), 4);
    QTableWidget* g = grid();
    const int widths[8] = {38, 48, 58, 58, 48, 48, 148, 98};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(g->columnWidth(c), widths[c]) << "column " << c;
    EXPECT_EQ(g->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(g->font().pointSize(), 8);
    // clipped at the cell's edge, never shortened with dots or broken into two lines
    EXPECT_EQ(g->textElideMode(), Qt::ElideNone);
    EXPECT_FALSE(g->wordWrap());
    const QFontMetrics fm(g->font());
    for (int r = 0; r < g->rowCount(); ++r) {
        EXPECT_GE(g->rowHeight(r), fm.height()) << "row " << r;
        EXPECT_LT(g->rowHeight(r), 2 * fm.height()) << "row " << r;
        for (int c = 0; c < 6; ++c) {
            const QTableWidgetItem* item = g->item(r, c);
            ASSERT_TRUE(item) << r << "," << c;
            const QString text = item->text().trimmed();
            EXPECT_LE(fm.horizontalAdvance(text) + 6, widths[c]) << text.toStdString();
            // a number wider than its cell would lose its leading blanks, not its digits
            if (r >= 1) {
                EXPECT_TRUE(item->textAlignment() & Qt::AlignRight) << r << "," << c;
            }
        }
    }
}

TEST_F(MainWindowTable, BottomPanelButtonsStandBesideTheGridWithTheirCaptions)
{
    // before the table the panel is a few pixels high: no slivers of buttons in it
    for (const char* name : {"SpeedButton22", "SpeedButton30"}) {
        const auto* b = main->Panel3->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        EXPECT_FALSE(b->isVisible()) << name;
    }
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(p.state.viewState, 4);
    QApplication::processEvents();
    for (const char* name : {"SpeedButton22", "SpeedButton30"}) {
        const auto* b = main->Panel3->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        EXPECT_TRUE(b->isVisible()) << name;
        EXPECT_TRUE(b->isEnabled()) << name;
        EXPECT_GE(b->width(), b->sizeHint().width()) << name;
        EXPECT_GE(b->x(), grid()->geometry().right()) << name;
        EXPECT_LE(b->geometry().bottom(), main->Panel3->height()) << name;
    }
}

// A click on a cell gives the grid the focus; the main window's letters still act from there.
TEST_F(MainWindowTable, WindowLettersActWhileTheGridHasTheFocus)
{
    QList<Window> shown;
    const auto show = p.ui.show;
    p.ui.show = [&](Window win) {
        shown << win;
        show(win);
    };
    QFile::copy(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace/oktan"), path(QStringLiteral("oktan")));
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(grid()->rowCount(), 4);
    const struct {
        int key;
        QString text;
        Window window;
    } cases[] = {
        {Qt::Key_R, QStringLiteral("r"), Window::Groups},
        {0x041A, QStringLiteral("к"), Window::Groups},  // R on the Cyrillic layout
        {Qt::Key_T, QStringLiteral("t"), Window::Passport},
    };
    for (const auto& c : cases) {
        shown.clear();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell(grid(), 2, 3).center());
        QTest::sendKeyEvent(QTest::Click, grid(), static_cast<Qt::Key>(c.key), c.text, Qt::NoModifier);
        EXPECT_TRUE(shown.contains(c.window)) << c.text.toStdString() << " " << said.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(forms.form8->isVisible());
    EXPECT_TRUE(forms.form4->isVisible());
}

// Work on the picture takes the keys from the grid; the next click on a substance cell is still
// the cell's click and shows the candidates.
TEST_F(MainWindowTable, SubstanceCellAnswersTheFirstClickAfterWorkOnThePicture)
{
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(grid()->rowCount(), 4);
    QTest::mouseClick(main->PaintBox1, Qt::LeftButton, {}, QPoint(p.view.plotLeft + 50, p.view.plotTop + 20));
    ASSERT_FALSE(grid()->isEnabled());
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell(grid(), 2, 6).center());
    EXPECT_TRUE(grid()->isEnabled());
    EXPECT_TRUE(forms.form7->isVisible());
    // the keys are the grid's again: Down moves its cursor, not the picture's scale
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    EXPECT_EQ(QApplication::focusWidget(), grid());
    const long double scale = p.view.verticalScale;
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main.get(), Qt::Key_Down);
    EXPECT_EQ(p.view.verticalScale, scale);
    EXPECT_EQ(grid()->currentRow(), 3);
}

}  // namespace
}  // namespace ze6r::testing

namespace ze6r::testing {
namespace {

TEST_F(MainWindowTable, ANameClearedInTheTableIsUndoneWithItsConcentrations)
{
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(grid()->rowCount(), 4);
    const QStringList named = table();
    grid()->setCurrentCell(3, 6);
    QTest::keyClick(grid(), Qt::Key_D);
    ASSERT_EQ(p.peaks.peakName[3], QStringLiteral("?"));
    ASSERT_NE(table(), named);
    main->updateUndoItems();
    EXPECT_EQ(main->undoItem->text(), QStringLiteral("Отменить: снятие имени пика 3"));
    // the keys of an active window, as a user's are
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.peaks.peakName[3], QStringLiteral("Р2"));
    EXPECT_EQ(grid()->item(3, 6)->text(), QStringLiteral("Р2"));
    EXPECT_EQ(table(), named);  // tabl.txt as before the change
    QTest::keyClick(main.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(p.peaks.peakName[3], QStringLiteral("?"));
}

}  // namespace
}  // namespace ze6r::testing

namespace ze6r::testing {
namespace {

TEST_F(MainWindowTable, TheMarksBeforeEnterAreKeptAndComeBackOnceTheRecordIsTheSame)
{
    const QString file = currentHrmPath(p);
    const QByteArray original = readWholeFile(file);
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(p.state.viewState, 4);
    const QByteArray marked = readWholeFile(file);
    ASSERT_NE(marked, original);  // Enter wrote its marks into the file
    const QString kept = formerMarkingPath(p, file);
    EXPECT_EQ(readWholeFile(kept), original);
    EXPECT_TRUE(kept.endsWith(".prev"));  // no list of chromatograms shows it
    EXPECT_FALSE(kept.contains("/DATA/"));

    QStringList asked;
    p.ui.confirm = [&](const QString& q) {
        asked << q;
        return true;
    };
    main->formerMarkingItem->trigger();
    ASSERT_EQ(asked.size(), 1) << said.join('|').toStdString();
    EXPECT_EQ(readWholeFile(file), original);
    EXPECT_EQ(readWholeFile(kept), marked);  // and back again the next time
    EXPECT_EQ(p.state.viewState, 1);         // opened again with the marks it had

    // a record that changed since (another acquisition under the name) keeps what it holds
    QByteArray other = marked;
    other[2 * 30] = char(other[2 * 30] + 1);  // a raw word of the signal
    replaceFile(file, other);
    said.clear();
    main->formerMarkingItem->trigger();
    EXPECT_EQ(readWholeFile(file), other);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains("не возвращена")) << said[0].toStdString();
}

TEST(FormerMarking, SameRecordIsTheHeaderSignalAndCommentApartFromTheMarks)
{
    HrmSpec gen;
    gen.durationSec = 60;
    gen.peaks = {{20, 800, 1}, {40, 500, 1}};
    gen.comment = QStringLiteral("бензин");
    gen.marks = {{100, 150, 'M'}};
    const QByteArray a = buildHrm(gen);
    HrmSpec remarked = gen;
    remarked.marks = {{100, 140, 'M'}, {200, 260, 'B'}};
    remarked.header[19] = 4;
    remarked.lastWord = 300;
    HrmSpec commented = gen;
    commented.comment = QStringLiteral("бензин А");
    HrmSpec resampled = gen;
    resampled.noiseCounts = 2;
    EXPECT_TRUE(sameRecordApartFromMarks(a, buildHrm(remarked)));
    EXPECT_FALSE(sameRecordApartFromMarks(a, buildHrm(commented)));
    EXPECT_FALSE(sameRecordApartFromMarks(a, buildHrm(resampled)));
    EXPECT_FALSE(sameRecordApartFromMarks(a, QByteArray(a.size(), '\x7f')));
    EXPECT_FALSE(sameRecordApartFromMarks(QByteArray(), QByteArray()));
}

}  // namespace
}  // namespace ze6r::testing
