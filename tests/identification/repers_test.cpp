/*
 * Drives the reference list window through its widgets and checks what the user sees against the
 * peak table, the reference arrays and the saved archive. A fixture sets up fifty evenly spaced
 * peaks, three of them named, saves them as references and opens the window on that state. The
 * tests then delete, insert and choose names by clicks, keys or a direct handler call. Grid row 0
 * is the heading, so row r of the main grid shows reference r.
 */
#include "identification/repers.h"
#include "fixtures/grid_fit.h"

#include "identification/library.h"
#include "identification/library_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace ze6r;
using namespace ze6r::testing;

namespace {

class ReferenceWindow : public Workspace {
protected:
    void SetUp() override
    {
        Workspace::SetUp();
        write("piano.dat", {"-", substanceLine({"Propane", "Пропан", "P3", 300}),
                            substanceLine({"Butane", "Бутан", "P4", 400}),
                            substanceLine({"Isopentane", "Изопентан", "I5", 475}),
                            substanceLine({"Pentane", "Пентан", "P5", 500})});
        p.chrom.adcFrequency = 10;
        p.chrom.decimation = 1;
        p.method.mainReferenceName = QStringLiteral("Бутан");
        p.peaks.peakCount = 50;
        for (int k = 1; k <= 50; ++k) {
            p.peaks.peakApex[k] = std::uint16_t(60 * k);
            p.peaks.peakName[k] = QStringLiteral("?");
        }
        p.peaks.peakName[10] = QStringLiteral("Пропан");
        p.peaks.peakName[20] = QStringLiteral("Бутан");
        p.peaks.peakName[30] = QStringLiteral("Пентан");
        // The list must be saved before the window is built, since some tests read the grid
        // without calling refresh first.
        saveReferences(p);
        form = std::make_unique<TForm6>(p);
        // The hook dereferences form, so it is installed after the window exists.
        p.ui.refresh = [this](Window w) {
            if (w == Window::References) form->refresh();
        };
    }
    QString cell(int row, int col) const
    {
        // QTableWidget returns null for a cell that was never given an item, so an empty result
        // means either no item or blank text.
        const QTableWidgetItem* item = form->StringGrid1->item(row, col);
        return item ? item->text() : QString();
    }
    std::unique_ptr<TForm6> form;
};

}  // namespace

TEST_F(ReferenceWindow, LongNamesAndTheMainMarkReadWhole)
{
    p.refs.referenceName[1] = QStringLiteral("1,2,4-Триметилбензол");
    form->refresh();
    QTableWidget* g = form->StringGrid1;
    // Makes sure the mark is really in the grid; without it the fit check below would pass without
    // having measured it.
    ASSERT_EQ(cell(2, 2), QStringLiteral("Главный"));
    const QStringList unfit = test::unfitTexts(g);
    EXPECT_TRUE(unfit.isEmpty()) << unfit.join(QLatin1Char('\n')).toStdString();
    // Without scroll bars the grid itself must hold all three columns.
    EXPECT_GE(g->maximumWidth() - 2 * g->frameWidth(), g->columnWidth(0) + g->columnWidth(1) + g->columnWidth(2));
}

TEST_F(ReferenceWindow, ListShowsNamesMinutesAndTheMainReference)
{
    // Heading, three references and one blank row at the end.
    ASSERT_EQ(form->StringGrid1->rowCount(), 5);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Имя"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("Пропан"));
    EXPECT_EQ(cell(1, 1), QStringLiteral(" 1.0"));  // 600 samples at 10 Hz
    EXPECT_EQ(cell(2, 2), QStringLiteral("Главный"));
    EXPECT_EQ(cell(3, 2), QString());
    EXPECT_EQ(cell(4, 0), QString());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(ReferenceWindow, DeleteSparesTheMainReference)
{
    // Row 2 is the main reference, so this click must leave the count at 3.
    form->StringGrid1->setCurrentCell(2, 0);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(p.refs.referenceCount, 3);
    form->StringGrid1->setCurrentCell(1, 0);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(p.refs.referenceCount, 2);
    EXPECT_EQ(p.peaks.peakName[10], QStringLiteral("?"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("Бутан"));
    EXPECT_EQ(form->StringGrid1->rowCount(), 4);
    // The archive section has one line more than the list has references: 3 for two, and 5 for
    // four after an insertion.
    EXPECT_EQ(read("SPACE/pp").size(), 3);
    EXPECT_TRUE(said.contains(QStringLiteral("<redraw>")));
}

TEST_F(ReferenceWindow, InsertShowsTheChoicesAndEnterNamesThePeak)
{
    // A child widget reports isVisible only when its window is shown; otherwise the check that
    // Image1 is hidden would prove nothing.
    form->show();
    form->StringGrid1->setCurrentCell(3, 0);  // before Пентан
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    ASSERT_TRUE(form->StringGrid2->isVisible());
    EXPECT_FALSE(form->Image1->isVisible());
    // Of the library substances, just Изопентан at 475 lies between the neighbours Бутан at 400
    // and Пентан at 500.
    ASSERT_EQ(form->StringGrid2->rowCount(), 1);
    EXPECT_EQ(form->StringGrid2->item(0, 0)->text(), QStringLiteral("Изопентан"));
    // The new reference takes the peak directly before Пентан's peak 30 while it waits for a name.
    EXPECT_EQ(p.refs.referencePeakNo[3], 29);

    form->StringGrid2->setCurrentCell(0, 0);
    QTest::keyClick(form->StringGrid2, Qt::Key_Return);
    EXPECT_FALSE(form->StringGrid2->isVisible());
    EXPECT_TRUE(form->Image1->isVisible());
    EXPECT_EQ(p.peaks.peakName[29], QStringLiteral("Изопентан"));
    EXPECT_EQ(cell(3, 0), QStringLiteral("Изопентан"));
    EXPECT_EQ(read("SPACE/pp").size(), 5);
}

// A deletion while a new reference waits for its name renumbers the list: the waiting choice
// is dropped, so a later double click cannot rename the reference that took its row.
TEST_F(ReferenceWindow, DeletingWhileANameIsChosenDropsTheChoice)
{
    write("piano.dat", {"-", substanceLine({"Propane", "Пропан", "P3", 300}),
                        substanceLine({"Butane", "Бутан", "P4", 400}),
                        substanceLine({"Isopentane", "Изопентан", "I5", 475}),
                        substanceLine({"Pentane", "Пентан", "P5", 500}),
                        substanceLine({"Hexane", "Гексан", "P6", 600})});
    // A fourth reference is needed so that row 3 is still occupied after the deletion. Пропан and
    // the waiting row both go, leaving Бутан, Пентан, Гексан; a stale choice for row 3 would then
    // rename Гексан on peak 40.
    p.peaks.peakName[40] = QStringLiteral("Гексан");
    saveReferences(p);
    form->refresh();
    form->show();
    form->StringGrid1->setCurrentCell(3, 0);  // before Пентан
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    ASSERT_TRUE(form->StringGrid2->isVisible());
    form->StringGrid1->setCurrentCell(1, 0);  // Пропан
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(form->StringGrid2->isVisible());
    EXPECT_TRUE(form->Image1->isVisible());
    form->StringGrid2->setCurrentCell(0, 0);
    // The handler is called directly because the hidden grid can no longer be clicked.
    form->StringGrid2DblClick();
    EXPECT_EQ(p.peaks.peakName[40], QStringLiteral("Гексан"));
    EXPECT_EQ(p.refs.referenceCount, 3);
    EXPECT_EQ(cell(3, 0), QStringLiteral("Гексан"));
}

// The list saved anew elsewhere (the marking editor moving a reference mark) while a name is
// being chosen: the waiting row no longer exists, and the choice names nothing.
TEST_F(ReferenceWindow, ChoiceLeftOverFromAnEarlierListNamesNothing)
{
    form->show();
    form->StringGrid1->setCurrentCell(3, 0);  // before Пентан
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    ASSERT_TRUE(form->StringGrid2->isVisible());
    saveReferences(p);  // Пропан, Бутан, Пентан again
    form->StringGrid2->setCurrentCell(0, 0);  // Изопентан
    form->StringGrid2DblClick();
    // Row 3 was the waiting row and is Пентан again after the save, so a choice kept by row number
    // alone would overwrite this name.
    EXPECT_EQ(p.peaks.peakName[30], QStringLiteral("Пентан"));
    EXPECT_EQ(p.refs.referenceName[3], QStringLiteral("Пентан"));
    EXPECT_FALSE(form->StringGrid2->isVisible());
}
