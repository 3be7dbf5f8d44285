/*
 * Drives the marking-parameters window with synthesized mouse, key and window events and checks
 * the program state they leave behind. The form and the test share one p: edits reach p.method as
 * they are typed, while reprocessing of the chromatogram waits for the window to be left. The p.ui
 * hooks close the loop, redrawing the form on a refresh request and standing in for the file
 * dialog where a test needs a fixed answer. The last test needs no form: it opens the file dialog
 * itself and answers it from a timer.
 */
#include "chromatogram/hrm_file.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "marking/method_file.h"
#include "marking/parameters.h"
#include "marking/pipeline.h"
#include "marking/unit3.h"
#include "marking_workspace.h"
#include "platform/message_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace ze6r;
using ze6r::testing::MarkingWorkspace;
using ze6r::testing::separatedPeaks;

namespace {

struct Window3 : MarkingWorkspace {
    // Built on the base's p; as a member of the derived struct it is destroyed before p is.
    std::unique_ptr<TForm3> form;

    explicit Window3(bool show = true)
    {
        // The hook is set before the form exists, so the null check lets a refresh requested
        // during construction pass without effect.
        p.ui.refresh = [this](Window w) {
            if (w == Window::Parameters && form) form->refresh();
        };
        form = std::make_unique<TForm3>(p);
        if (show) {
            form->show();
            // Clicks and editor focus need a window that is really on screen. EXPECT is used
            // because the ASSERT macros return from the function, which a constructor does not
            // allow.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        }
    }
    QString cell(int row) const { return form->StringGrid1->item(row, 1)->text(); }
    void click(int row)
    {
        QTableWidget* g = form->StringGrid1;
        // visualItemRect gives viewport coordinates, so the click must go to the viewport and not
        // to the grid.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(row, 1)).center());
    }
    // Types into the value cell of row as a user does: the editor opens and takes the text.
    QLineEdit* type(int row, const QString& text)
    {
        QTableWidget* g = form->StringGrid1;
        g->setCurrentCell(row, 1);
        g->editItem(g->item(row, 1));
        // The open editor is found through the keyboard focus, so the form has to be shown; on an
        // unshown form there would be nothing to return.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_NE(editor, nullptr);
        if (!editor) return nullptr;
        // Selecting the old text makes the first key replace it. The keys arrive one by one, so
        // the window also sees each prefix of the text as a value.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    }
    void leave()
    {
        // Sending the event straight to the form runs its handler before leave() returns, whatever
        // window the desktop holds active.
        QEvent e(QEvent::WindowDeactivate);
        QApplication::sendEvent(form.get(), &e);
    }
};

}  // namespace

TEST(ParametersWindow, GridShowsTheMethod)
{
    Window3 w(false);
    // 1000 / 12.5 = 80, and the first row is expected to show 80 although the stored filter time
    // is 50.
    w.p.chrom.adcFrequency = 12.5L;
    w.p.method.filterTimeMs = 50;
    w.p.method.minPeakMv = toReal6(0.25L);
    w.p.method.markingMode = 2;
    w.p.method.retentionTolerancePct = toReal6(1.25L);
    w.p.method.mainReferenceName = QStringLiteral("н-Гептан");
    w.p.method.methodName = QStringLiteral("fast");
    w.p.settings.refineEnabled = true;
    showParameters(w.p);

    // Numbers are right-aligned in 8 characters. The tolerance has one decimal, so 1.25 reads 1.3,
    // and the marking mode is shown as a word: 2 is "Файл", 0 is "Авто".
    const QStringList expected = {"      80", "    0.25", "Файл", "     1.3", "н-Гептан", "fast"};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(w.cell(r), expected[r]) << r;
    EXPECT_EQ(w.form->StringGrid1->item(0, 0)->text(), QStringLiteral("Постоянная времени фильтрации Тф, мс"));
    EXPECT_EQ(w.form->StringGrid1->item(5, 0)->text(), QStringLiteral("Методика"));
    EXPECT_TRUE(w.form->CheckBox1->isChecked());

    w.p.method.markingMode = 0;
    showParameters(w.p);
    EXPECT_EQ(w.cell(2), QStringLiteral("Авто"));
}

TEST(ParametersWindow, ChoosingInTheListSetsTheMarkingModeAndReference)
{
    Window3 w;
    w.p.method.methodName = QStringLiteral("fast");
    w.p.refs.referenceCount = 2;
    w.p.refs.referenceName[1] = QStringLiteral("бензол");
    w.p.refs.referenceName[2] = QStringLiteral("толуол");
    w.form->refresh();

    w.click(2);
    ASSERT_TRUE(w.form->ComboBox1->isVisible());
    // The list lies over the clicked row: rows are 17 pixels apart, so row 2 starts 34 pixels
    // below the top of the grid.
    EXPECT_EQ(w.form->ComboBox1->y(), w.form->StringGrid1->y() + 17 * 2);
    QTest::keyClick(w.form->ComboBox1, Qt::Key_Down);  // "Авто" -> "Файл"
    // One step down leads from mode 0 to mode 2: the position in the list is not the mode number.
    EXPECT_EQ(w.p.method.markingMode, 2);
    EXPECT_EQ(w.cell(2), QStringLiteral("Файл"));
    // Once a parameter is changed by hand, the values no longer match the method stored as "fast",
    // so the name turns into "?".
    EXPECT_EQ(w.p.method.methodName, QStringLiteral("?"));
    EXPECT_FALSE(w.form->ComboBox1->isVisible());

    w.click(2);
    QTest::keyClick(w.form->ComboBox1, Qt::Key_Up);
    EXPECT_EQ(w.p.method.markingMode, 0);

    w.click(4);
    // The list offers 32 lines even though only two references are set.
    ASSERT_EQ(w.form->ComboBox1->count(), 32);
    EXPECT_EQ(w.form->ComboBox1->itemText(1), QStringLiteral("толуол"));
    // Starts from the first line, so that a single Down lands on the second one.
    w.form->ComboBox1->setCurrentIndex(0);
    QTest::keyClick(w.form->ComboBox1, Qt::Key_Down);
    EXPECT_EQ(w.p.method.mainReferenceName, QStringLiteral("толуол"));
    EXPECT_EQ(w.cell(4), QStringLiteral("толуол"));
}

TEST(ParametersWindow, NewUpMinTakesEffectWhenTheWindowIsLeft)
{
    Window3 w;
    // one high peak (9.5 mV) and one low (about 1.9 mV)
    HrmSpec gen = separatedPeaks({30});
    gen.peaks.push_back(GenPeak{70, 400, 1.0, 0});
    const QString path = w.write("SERIES1/H1a.hrm", gen);
    w.p.method.methodName = QStringLiteral("fast");
    takeChosenChromatogram(w.p, path);
    processChromatogram(w.p);
    // With the starting threshold both peaks are marked; this is the baseline for the drop to one
    // below.
    ASSERT_EQ(w.p.peaks.peakCount, 2);

    // 5 lies between the two heights, 9.5 and about 1.9, so only the high peak can survive.
    w.type(1, QStringLiteral("5"));
    // The parameter is already changed here, but the peaks are marked anew only by leave().
    EXPECT_EQ(w.p.method.minPeakMv, toReal6(5.0L));
    EXPECT_EQ(w.p.method.methodName, QStringLiteral("?"));
    w.leave();
    EXPECT_EQ(w.p.peaks.peakCount, 1);
    EXPECT_EQ(w.cell(5), QStringLiteral("?"));  // the reload showed the parameters again
    // Leaving also gives back the help topic that was saved when the window became active.
    EXPECT_EQ(w.p.helpTopic, w.p.savedHelpTopic);
}

TEST(ParametersWindow, RealTooLargeIsToldAndTheLastValueStays)
{
    Window3 w;
    w.type(1, QStringLiteral("1e99"));  // 1, 1e, 1e9 are taken; 1e99 is beyond a Real6
    EXPECT_EQ(w.p.method.minPeakMv, toReal6(1e9L));
    w.type(3, QStringLiteral("2e40"));
    // The same by prefixes: 2, 2e and 2e4 are taken, while 2e40 is above the Real6 limit of about
    // 1.7e38, so 20000 stays.
    EXPECT_EQ(w.p.method.retentionTolerancePct, toReal6(2e4L));
    // told while typed, and again when the cell takes the text
    ASSERT_FALSE(w.told.isEmpty());
    // Only the first and last messages are compared, which leaves open how often each one is
    // repeated.
    EXPECT_EQ(w.told.first(), QStringLiteral("Число 1e99 слишком велико"));
    EXPECT_EQ(w.told.last(), QStringLiteral("Число 2e40 слишком велико"));
}

TEST(ParametersWindow, LeavingWithoutAnOpenChromatogramDoesNotProcess)
{
    Window3 w;
    // The name is set but no such file was written here, and viewState is 0; leaving has to stay
    // silent instead of trying to load it.
    w.p.chrom.fileName = w.data("SERIES1/none.hrm");
    w.p.state.viewState = 0;
    w.leave();
    EXPECT_TRUE(w.told.isEmpty());
}

TEST(ParametersWindow, EnterInTheMethodRowStoresUnderTheTypedName)
{
    Window3 w;
    w.p.method.filterTimeMs = 300;
    // The button stores nothing itself; it only tells the user to type a name in the method row
    // and press Enter.
    w.form->Button1->click();
    ASSERT_EQ(w.told.size(), 1);
    EXPECT_EQ(w.told[0], QStringLiteral("Ведите имя в графе \"Методика\", нажмите Enter"));

    QLineEdit* editor = w.type(5, QStringLiteral("slow"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(w.p.method.methodName, QStringLiteral("slow"));
    // Reading the file back shows that Enter wrote the current parameters under the new name, with
    // the filter time on the first line.
    const QStringList lines = readTextLines(methodFilePath(w.p, QStringLiteral("slow")));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QStringLiteral("300"));
    // The editor closes through the event loop, so the cell is polled instead of being read at
    // once.
    QTRY_COMPARE(w.cell(5), QStringLiteral("slow"));
    EXPECT_EQ(w.p.method.methodName, QStringLiteral("slow"));  // the editor's late commit changes nothing
}

TEST(ParametersWindow, TypedNameWithAPathIsRefused)
{
    Window3 w;
    QLineEdit* editor = w.type(5, QStringLiteral("../x"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(w.told.size(), 1);
    EXPECT_TRUE(w.told[0].contains(QStringLiteral("../x")));
    // Methods are kept in SPACE, so "../x" would have landed one level up, in the workspace root.
    EXPECT_FALSE(QFileInfo::exists(w.dir.path() + QStringLiteral("/x.trp")));
    EXPECT_EQ(w.p.method.methodName, QStringLiteral("?"));
}

TEST(ParametersWindow, MethodRowOpensTheMethodDialogAndLoadsTheChoice)
{
    Window3 w;
    Method stored;
    stored.filterTimeMs = 400;
    stored.minPeakMv = toReal6(2.0L);
    writeTextLines(methodFilePath(w.p, QStringLiteral("gasoline")), methodFileLines(stored));
    FileChoice asked;
    // Replaces the dialog: the request is kept for the checks below and the stored file is
    // returned as the user's choice. The click on the row returns only after the method is loaded.
    w.p.ui.chooseFiles = [&](const FileChoice& c) {
        asked = c;
        return QStringList{methodFilePath(w.p, QStringLiteral("gasoline"))};
    };
    w.click(5);
    EXPECT_EQ(asked.title, QStringLiteral("Методики обработки"));
    EXPECT_EQ(asked.filter, QStringLiteral("*.trp |*.trp"));
    EXPECT_TRUE(asked.directory.endsWith(QStringLiteral("/SPACE")));
    EXPECT_EQ(w.p.method.methodName, QStringLiteral("gasoline"));
    EXPECT_EQ(w.p.method.filterTimeMs, 400);
    EXPECT_EQ(w.cell(1), QStringLiteral("    2.00"));
    EXPECT_EQ(w.cell(5), QStringLiteral("gasoline"));
}

TEST(ParametersWindow, ActivationClearsTheBlockAndSetsHelpTopic11)
{
    // The form stays hidden so that only the events sent here, and no real activation, touch the
    // help topic.
    Window3 w(false);
    w.p.helpTopic = 12;
    w.p.state.processingBlocked = 2;
    QEvent e(QEvent::WindowActivate);
    QApplication::sendEvent(w.form.get(), &e);
    // Activation saves the old topic, 12, and sets 11; leave() then restores the 12.
    EXPECT_EQ(w.p.helpTopic, 11);
    EXPECT_EQ(w.p.state.processingBlocked, 0);
    w.leave();
    EXPECT_EQ(w.p.helpTopic, 12);

    w.form->CheckBox1->click();
    EXPECT_TRUE(w.p.settings.refineEnabled);
    w.form->CheckBox1->click();
    EXPECT_FALSE(w.p.settings.refineEnabled);
}

TEST(OpenDialog, HighlightedChromatogramShowsItsComment)
{
    MarkingWorkspace w;
    w.write("SERIES1/H1A.HRM", separatedPeaks({30}));
    QWidget parent;
    installMessageBoxes(w.p.ui, &parent);
    FileChoice c;
    c.title = QStringLiteral("Загрузка хроматограмм");
    c.filter = QStringLiteral("*.hrm |*.hrm");
    c.directory = w.data("SERIES1");
    c.multiple = true;
    // The dialog calls this for the highlighted file, and its result is what the label is expected
    // to show.
    c.describe = [](const QString& file) { return readComment(file); };
    QString shown;
    // Drives the open dialog once it is up: highlight the file, read the description, accept.
    // The timer runs until the dialog is gone: a dialog that is still up a second after it was
    // answered is rejected, so the modal loop always ends.
    enum class Step { Waiting, Working, Answered } step = Step::Waiting;
    int ticksSinceAnswer = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(top); d && d->isVisible()) dialog = d;
        // qWaitFor below runs the event loop, so the timer can fire again inside this handler; the
        // Working state makes such nested ticks return at once.
        if (!dialog || step == Step::Working) return;
        if (step == Step::Answered) {
            // At 50 ms a tick, more than 20 ticks is just over a second.
            if (++ticksSinceAnswer > 20) dialog->reject();
            return;
        }
        step = Step::Working;
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileDescription"));
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        bool highlighted = false;
        if (label && list) {
            // the list fills in the background; then the file is highlighted as a click does
            (void)QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }, 5000);
            const QModelIndexList found = list->model()->match(list->model()->index(0, 0, list->rootIndex()),
                                                               Qt::DisplayRole, QStringLiteral("H1A.HRM"));
            if (!found.isEmpty()) {
                list->setCurrentIndex(found.first());
                highlighted = true;
            }
            // Read right after the highlight, so the description has to be updated by the
            // selection itself.
            shown = label->text();
        }
        // a dialog left with nothing highlighted is cancelled, so the test ends either way
        QMetaObject::invokeMethod(dialog, highlighted ? "accept" : "reject", Qt::QueuedConnection);
        // The answer is queued and runs only after this handler returns, so by then the step
        // already reads Answered.
        step = Step::Answered;
    });
    // Must start before chooseFiles, which blocks in the dialog's own event loop until the dialog
    // is closed.
    driver.start(50);
    const QStringList chosen = w.p.ui.chooseFiles(c);
    EXPECT_EQ(shown, QStringLiteral("проба 1 пиков"));
    ASSERT_EQ(chosen.size(), 1);  // the upper-case name is listed by the *.hrm filter
    EXPECT_EQ(QFileInfo(chosen[0]).fileName(), QStringLiteral("H1A.HRM"));
}
