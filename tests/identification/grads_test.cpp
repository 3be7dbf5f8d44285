/*
 * Drives the library window through its slots, grids and buttons, then compares the workspace
 * files with exact expected lines. The fixture writes the input files and opens the window with
 * FormActivate; a test then edits cells or presses buttons and calls FormDeactivate, which asks
 * whether to save if something was edited. The recorded messages in said and the preset reply in
 * answer stand in for the dialogs. Undo steps go through p.edits, shared between the window and
 * the program.
 */
#include "identification/grads.h"

#include "identification/library_fixture.h"
#include "fixtures/grid_fit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace ze6r;
using namespace ze6r::testing;

namespace {

// The window is created but not shown here, so a test that depends on keyboard focus has to show
// and activate it itself. The form is a member of this derived class and is therefore destroyed
// before the base's Program, which it was constructed with.
class LibraryWindow : public Workspace {
protected:
    void SetUp() override
    {
        Workspace::SetUp();
        // The two standard fields belong to s0 and s1 in that order: 300 measured, 310 not. Their
        // order has to follow the order of the standard lines at the top of the library.
        QString pentane = substanceLine({"n-Pentane", "н-Пентан", "P5", 500, 1, 72.15, 0.626, 36.07, 62,
                                         timeField(300, true) + timeField(310)});
        // Density takes 8 characters after 93 others (32+32+3+10+6+10). Saving writes four
        // decimals, so this spelling shows whether a line was rewritten or left as it stood.
        pentane.replace(93, 8, QStringLiteral("   0.626"));  // as typed by hand: three decimals
        library = {s0, s1, "-", substanceLine({"Propane", "Пропан", "P3", 300, 1, 44.1, 0.5, -42, 0,
                                                timeField(200) + timeField(205)}),
                   pentane};
        write("piano.dat", library);
        write("SPACE/sm", {"Смесь А", "Смесь Б"});
        write("stt", {s1});
        // A value other than the window's own topic 17, so the tests can see that FormDeactivate
        // puts the earlier topic back.
        p.helpTopic = 3;
        form = std::make_unique<TForm5>(p);
        form->FormActivate();
    }
    void clickCell(int row, int col)
    {
        // visualRect answers in viewport coordinates, so the click has to be sent to the viewport
        // and not to the grid.
        QTableWidget* g = form->StringGrid1;
        const QRect r = g->visualRect(g->model()->index(row, col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The last four characters, 45-48, hold the mixture code: 1 picks the first line of SPACE/sm,
    // 2 the second.
    const QString s0 = QStringLiteral("#S0").leftJustified(44) + QStringLiteral("   1");
    const QString s1 = QStringLiteral("#S1").leftJustified(44) + QStringLiteral("   2");
    QStringList library;
    std::unique_ptr<TForm5> form;
};

}  // namespace

// The standard s1 is shown as active because stt holds the same line. The density cell keeps its
// three typed decimals: loading does not reformat.
TEST_F(LibraryWindow, ShowsSubstancesAndStandards)
{
    EXPECT_EQ(p.helpTopic, 17);
    ASSERT_EQ(form->substanceRows(), 2);
    ASSERT_EQ(form->standardRows(), 2);
    EXPECT_EQ(form->StringGrid1->item(1, 0)->text().trimmed(), QStringLiteral("н-Пентан"));
    EXPECT_EQ(form->StringGrid1->item(1, 5)->text(), QStringLiteral("   0.626"));
    EXPECT_EQ(form->StringGrid2->item(0, 0)->text(), QStringLiteral("Смесь А"));
    EXPECT_EQ(form->StringGrid2->item(0, 1)->text(), QString());
    EXPECT_EQ(form->StringGrid2->item(1, 1)->text(), QStringLiteral("Акт"));
}

TEST_F(LibraryWindow, HeadingsAndLongMixtureNamesReadWhole)
{
    // The names are read on activation, so the new sm file shows only after FormActivate runs
    // again.
    write("SPACE/sm", {"ПИОНА: н-парафины C5-C12, бензол", "ПИОНА: н-парафины C5-C12, толуол"});
    form->FormActivate();
    ASSERT_EQ(form->StringGrid2->item(0, 0)->text(), QStringLiteral("ПИОНА: н-парафины C5-C12, бензол"));
    for (QTableWidget* g : {form->StringGrid1, form->StringGrid2}) {
        const QStringList unfit = test::unfitTexts(g);
        EXPECT_TRUE(unfit.isEmpty()) << unfit.join(QLatin1Char('\n')).toStdString();
    }
    // The widened standards grid still shows both its columns.
    QTableWidget* g = form->StringGrid2;
    EXPECT_GE(g->maximumWidth() - 2 * g->frameWidth(), g->columnWidth(0) + g->columnWidth(1));
}

// The comparison covers the three-decimal density too: an unedited library must not be rewritten
// even in an equivalent format.
TEST_F(LibraryWindow, LeavingUneditedAsksNothing)
{
    form->FormDeactivate();
    EXPECT_TRUE(said.isEmpty());
    EXPECT_EQ(p.helpTopic, 3);
    EXPECT_EQ(read("piano.dat"), library);
    EXPECT_FALSE(exists("piano.bak"));
}

// A click alone marks the library as edited, though no text changed. Saving then prints the
// numbers anew, and "   0.626" becomes "  0.6260"; this is the one difference from the old file,
// which goes to piano.bak.
TEST_F(LibraryWindow, ClickThenOkRewritesEveryNumberInItsFormat)
{
    clickCell(0, 2);
    EXPECT_TRUE(form->libraryEdited());
    form->FormDeactivate();
    EXPECT_EQ(said, QStringList{"Файл редактировался. Сохранить его?"});
    EXPECT_FALSE(form->libraryEdited());
    QStringList expected = library;
    expected[4].replace(93, 8, QStringLiteral("  0.6260"));
    EXPECT_EQ(read("piano.dat"), expected);
    EXPECT_EQ(read("piano.bak"), library);
    EXPECT_EQ(p.helpTopic, 3);
}

// Refusing to save still clears the edited flag, so the question is not repeated for the same
// edits, while the grid goes on showing the unsaved text.
TEST_F(LibraryWindow, CancelLeavesTheFilesAlone)
{
    clickCell(0, 0);
    form->StringGrid1->item(0, 0)->setText(QStringLiteral("Другое"));
    answer = false;
    form->FormDeactivate();
    EXPECT_FALSE(form->libraryEdited());
    EXPECT_EQ(read("piano.dat"), library);
    EXPECT_FALSE(exists("piano.bak"));
    EXPECT_EQ(form->StringGrid1->item(0, 0)->text(), QStringLiteral("Другое"));  // until reloaded
}

// Deletion of a row asks first and happens at once, whereas a standard is merely marked "Del" and
// leaves the file on saving. With s0 goes column 0 of the remaining substance: 200 and 205 become
// 205 alone.
TEST_F(LibraryWindow, EditedNameDeletedRowAndDeletedStandardAreSaved)
{
    form->StringGrid1->setCurrentCell(0, 0);
    form->StringGrid1->item(0, 0)->setText(QStringLiteral("Пропан-2"));
    form->StringGrid1->setCurrentCell(1, 0);
    answer = false;
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);  // delete row: refused
    EXPECT_EQ(said.last(), QStringLiteral("Удалить строку н-Пентан ?"));
    EXPECT_EQ(form->substanceRows(), 2);
    answer = true;
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(form->substanceRows(), 1);
    form->StringGrid2->setCurrentCell(0, 0);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form->StringGrid2->item(0, 1)->text(), QStringLiteral("Del"));
    form->FormDeactivate();
    EXPECT_EQ(read("piano.dat"),
              QStringList({s1, "-", substanceLine({"Propane", "Пропан-2", "P3", 300, 1, 44.1, 0.5, -42, 0,
                                                   timeField(205)})}));
}

// Text in an open cell editor is not yet in the item. The test leaves the editor open and calls
// the click slot, after which the typed value has to reach the file.
TEST_F(LibraryWindow, TextStillInTheEditorIsSaved)
{
    form->show();
    // The editor is looked up as the focus widget of the application, which requires an active
    // window.
    QApplication::setActiveWindow(form.get());
    form->StringGrid1->setCurrentCell(0, 6);
    form->StringGrid1->editItem(form->StringGrid1->item(0, 6));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("-42.5"));
    form->StringGrid1Click();
    form->FormDeactivate();
    EXPECT_EQ(field(read("piano.dat")[3], 102, 9), QStringLiteral("   -42.50"));
}

TEST_F(LibraryWindow, InsertDuplicatesTheRowOrAppendsAnEmptyOne)
{
    form->StringGrid1->setCurrentCell(1, 0);
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    ASSERT_EQ(form->substanceRows(), 3);
    EXPECT_EQ(form->StringGrid1->item(1, 0)->text(), form->StringGrid1->item(2, 0)->text());
    EXPECT_TRUE(form->libraryEdited());
    form->StringGrid1->setCurrentCell(3, 0);  // the empty row after the last substance
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    ASSERT_EQ(form->substanceRows(), 4);
    form->StringGrid1->item(3, 0)->setText(QStringLiteral("Новое"));
    form->FormDeactivate();
    const QStringList out = read("piano.dat");
    // Two standards, the separator, propane, pentane twice and the new row make seven lines.
    ASSERT_EQ(out.size(), 7);
    EXPECT_EQ(out[4], out[5]);
    EXPECT_EQ(libraryName(out[6], true), QStringLiteral("Новое"));
}

// With piano.dat gone the save fails after the question was answered with yes. The second message
// names the file, and the edited flag stays set so that the edits are not lost without another
// question.
TEST_F(LibraryWindow, FailedSaveAsksAgainNextTime)
{
    clickCell(0, 0);
    QFile::remove(path("piano.dat"));
    form->FormDeactivate();
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[1].contains(QStringLiteral("piano.dat")));
    EXPECT_TRUE(form->libraryEdited());
    EXPECT_FALSE(exists("piano.bak"));
}

// Steps are undone last first: the name edit, then the deletion. One redo brings back just the
// deletion, so the saved library has one substance. Row numbers in the step texts count from 1, so
// grid row 0 is "строки 1".
TEST_F(LibraryWindow, EditsAreUndoneInTheWindowUntilTheyAreSaved)
{
    form->StringGrid1->setCurrentCell(1, 0);
    answer = true;
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);  // delete н-Пентан
    ASSERT_EQ(form->substanceRows(), 1);
    form->StringGrid1->item(0, 0)->setText(QStringLiteral("Пропан-2"));
    ASSERT_NE(p.edits.nextUndo(), nullptr);
    EXPECT_EQ(p.edits.nextUndo()->what, QStringLiteral("правка строки 1 библиотеки"));
    EXPECT_TRUE(p.edits.undo());
    EXPECT_EQ(form->StringGrid1->item(0, 0)->text().trimmed(), QStringLiteral("Пропан"));
    EXPECT_EQ(p.edits.nextUndo()->what, QStringLiteral("удаление строки н-Пентан"));
    EXPECT_TRUE(p.edits.undo());
    ASSERT_EQ(form->substanceRows(), 2);
    EXPECT_EQ(form->StringGrid1->item(1, 0)->text().trimmed(), QStringLiteral("н-Пентан"));
    EXPECT_TRUE(p.edits.redo());
    EXPECT_EQ(form->substanceRows(), 1);
    // once saved, the edits are the library's and no longer undone
    form->FormDeactivate();
    form->FormActivate();
    EXPECT_EQ(p.edits.nextUndo(), nullptr);
    EXPECT_EQ(form->substanceRows(), 1);
}
