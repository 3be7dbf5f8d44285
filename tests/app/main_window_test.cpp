/*
 * Runs the main window and its companions against a program directory on disk and checks what the
 * user sees, what is announced and what is written on closing. Most tests build a small Workspace,
 * while the demo tests take the directory that findProgramDir returns for the shipped data. In
 * both cases the Program's paths and ui callbacks are set first, then the windows are made, joined
 * by connectWindows and shown. State passes through the shared Program, and closing the main
 * window is the step that writes settings back, so the file checks come after close().
 */
#include "app/app_windows.h"
#include "app/help1.h"
#include "app/program.h"
#include "app/startup.h"
#include "app/vn600u2.h"
#include "marking/pipeline.h"
#include "common/file_replace.h"
#include "common/text_file.h"
#include "groups/grsost.h"
#include "groups/sravn.h"
#include "groups/vikip.h"
#include "identification/grads.h"
#include "identification/repers.h"
#include "identification/wesed.h"
#include "marking/unit3.h"
#include "passport/pasport.h"
#include "platform/printing.h"
#include "results/base.h"
#include "viewer/image.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

// A bare program directory with a Program and its windows. Members are destroyed in reverse order,
// so main goes before the forms, the Program and the directory it works with; keep main last. The
// inform callback captures this, so the object must stay where it was built.
struct Workspace {
    QTemporaryDir dir;
    Program p;
    QStringList told;
    Forms forms;
    std::unique_ptr<TForm1> main;

    explicit Workspace(bool withSettings = true)
    {
        QDir(dir.path()).mkpath("SPACE");
        QDir(dir.path()).mkpath("doc");
        QFile::copy(ZE6R_SOURCE_DIR "/data/workspace/vn600.hlp", dir.filePath("vn600.hlp"));
        QFile lab(dir.filePath("doc/lab3.gif"));
        lab.open(QIODevice::WriteOnly);
        lab.write("GIF89a");
        lab.close();
        // Without settings neither treat.dat nor pictfms is written, which is how the tests get a
        // first start with both missing.
        if (withSettings) {
            QStringList lines;
            for (int i = 1; i <= kSettingsLineCount; ++i) lines << "1";
            // Each settings line is "1" except index 19, the language: "Eng" reads as russianNames
            // false, and "Rus" is what closing writes after the switch to Russian.
            lines[19] = "Eng";
            writeTextLines(dir.filePath("SPACE/treat.dat"), lines);
            writeTextLines(dir.filePath("SPACE/pictfms"), {"jpg"});
        }
        p.programDir = dir.path();
        p.documentsDir = dir.filePath("vndoc");
        p.ui.inform = [this](const QString& t) { told << t; };
        // Questions are answered with no at once, so no test stops at a dialog waiting for the
        // user.
        p.ui.confirm = [](const QString&) { return false; };
    }
    // The main window alone, or all twelve windows as the program makes them.
    void start(bool allWindows = true)
    {
        if (allWindows) {
            main = createWindows(p, forms);
        } else {
            main = std::make_unique<TForm1>(p);
            // Forms gets a plain pointer here; ownership stays with main. This code fills in form1
            // alone, so tests that call start(false) must not reach for the other windows.
            forms.form1 = main.get();
        }
        connectWindows(p, forms);
        main->show();
        // A failed ASSERT returns from start() alone; the calling test carries on with a window
        // that was never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
};

// Drops the ampersands that mark menu mnemonics, so captions compare as the user reads them. The
// argument is a copy, so the action's own text stays as it was.
QString plain(QString s)
{
    return s.remove(QLatin1Char('&'));
}

}  // namespace

TEST(MainWindow, MenuCaptionsHintsAndShortcuts)
{
    Workspace w;
    w.start();
    QStringList top;
    for (QAction* a : w.main->menuBar()->actions()) top << plain(a->text());
    EXPECT_EQ(top, QStringList({"Файл", "Стандарты", "Базы", "Установки", "Помощь"}));

    struct Item {
        QAction* action;
        QString caption, hint, key;
    };
    const Item items[] = {
        {w.main->N2, "Открыть", "Загрузить файл хроматограммы", "Ctrl+T"},
        {w.main->N3, "Инвертировать", "Сохранить под другим именем", ""},
        {w.main->N4, "Таблица TXT", "", "Ctrl+A"},
        {w.main->N5, "Изображения", "", "Ctrl+I"},
        {w.main->N6, "Параметры обработки", "Параметры и методики", "Ctrl+R"},
        {w.main->N7, "Стандарты", "Архив градуировок", "Ctrl+S"},
        {w.main->N8, "Базы", "Результаты анализов", "Ctrl+B"},
        {w.main->N9, "Принтер", "", ""},
        {w.main->N10, "Картинка", "", ""},
        {w.main->N11, "Язык", "", ""},
        {w.main->N12, "Помощь", "контекстно", "F1"},
    };
    for (const Item& i : items) {
        EXPECT_EQ(plain(i.action->text()), i.caption);
        EXPECT_EQ(i.action->statusTip(), i.hint) << i.caption.toStdString();
        // PortableText gives the same "Ctrl+T" form on each platform and in each language, where
        // the native form would vary.
        EXPECT_EQ(i.action->shortcut().toString(QKeySequence::PortableText), i.key) << i.caption.toStdString();
    }
    QStringList file;
    // Hidden actions are left out and separators become "-", so the comparison covers the order
    // and grouping of the File menu as shown. An entry added to that menu must be added to the
    // expected list too.
    for (QAction* a : w.main->menuBar()->actions().first()->menu()->actions())
        if (a->isVisible()) file << (a->isSeparator() ? QStringLiteral("-") : plain(a->text()));
    EXPECT_EQ(file, QStringList({"Открыть", "Инвертировать", "Таблица TXT", "Изображения", "-", "Параметры обработки",
                                 "-", "Отменить", "Повторить", "Вернуть прежнюю разметку", "-", "Импорт…", "Таблица CSV", "-",
                                 "Руководство пользователя"}));
    EXPECT_EQ(w.main->guideItem->shortcut().toString(QKeySequence::PortableText), QStringLiteral("Shift+F1"));
}

TEST(MainWindow, ShiftF1OpensTheUserGuideTheBuildMade)
{
    Workspace w;
    w.start(false);
    QStringList opened;
    // Catches the path instead of starting an external viewer. Returning true reports the document
    // as opened, and the empty told list at the end shows that nothing was announced.
    w.p.ui.openDocument = [&](const QString& path) {
        opened << path;
        return true;
    };
    QTest::keyClick(w.main.get(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_EQ(opened.size(), 1) << w.told.join(' ').toStdString();
    EXPECT_TRUE(opened[0].endsWith("/guide/guide.html"));
    const QByteArray page = readWholeFile(opened[0]);
    // one page to read beside the program, the pictures of the windows inside it
    EXPECT_TRUE(page.contains("Путь одного анализа"));
    // Counts pictures embedded as base64 data. A picture linked as a separate file would not
    // match, so the page has to carry at least seven within itself.
    EXPECT_GE(page.count("src=\"data:image/png;base64,"), 7);
    EXPECT_TRUE(w.told.isEmpty());
}

TEST(MainWindow, StartsFromTheSettingsAndWritesThemOnClose)
{
    Workspace w;
    w.start(false);
    EXPECT_TRUE(w.told.isEmpty()) << w.told.join(' ').toStdString();
    EXPECT_EQ(w.main->windowTitle(), QStringLiteral("Веланор-6б. ZE-6r 0.1"));
    EXPECT_EQ(w.p.helpTopic, 10);
    EXPECT_EQ(w.p.state.viewState, 0);
    EXPECT_FALSE(w.p.settings.russianNames);
    // The checked boxes mirror the files written by Workspace: "Eng" selects RadioButton2 and the
    // "jpg" line in pictfms ticks CheckBox2.
    EXPECT_TRUE(w.main->RadioButton2->isChecked());
    EXPECT_TRUE(w.main->CheckBox2->isChecked());
    EXPECT_GT(w.p.settings.printerDpiX, 0);
    EXPECT_EQ(w.main->Label1->text(), QStringLiteral("мин"));
    EXPECT_EQ(w.main->Label2->text(), QStringLiteral("мВ"));
    EXPECT_EQ(w.main->Label3->text(), QStringLiteral("гр"));
    EXPECT_EQ(w.main->Panel3->height(), 4);
    EXPECT_FALSE(w.main->Splitter1->handle(1)->isEnabled());
    const int widths[] = {38, 48, 58, 58, 48, 48, 148, 98};
    ASSERT_EQ(w.main->StringGrid1->columnCount(), 8);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(w.main->StringGrid1->columnWidth(c), widths[c]);
    // Workspace puts lab3.gif in doc and never creates vndoc, so finding the same bytes there
    // shows that starting the program made the folder and copied the picture.
    EXPECT_EQ(readWholeFile(w.p.documentsDir + "/lab3.gif"), QByteArray("GIF89a"));

    // picture formats: the check boxes are the setting; the language panel applies on closing
    w.main->N10->trigger();
    EXPECT_TRUE(w.main->Panel7->isVisible());
    w.main->CheckBox3->setChecked(true);
    w.main->CheckBox2->setChecked(false);
    w.main->SpeedButton13->click();
    EXPECT_FALSE(w.main->Panel7->isVisible());
    w.main->N11->trigger();
    EXPECT_TRUE(w.main->Panel8->isVisible());
    w.main->RadioButton1->setChecked(true);
    // Choosing the radio button alone leaves the setting as it was; the click on SpeedButton14
    // that closes the panel applies it.
    EXPECT_FALSE(w.p.settings.russianNames);
    w.main->SpeedButton14->click();
    EXPECT_TRUE(w.p.settings.russianNames);

    // The caption is derived from the file name and viewState, so both are set by hand and no
    // chromatogram has to exist at this path.
    w.p.chrom.fileName = w.dir.filePath("DATA/DEMO/h1.hrm");
    w.p.state.viewState = 1;
    w.main->refresh();
    EXPECT_EQ(w.main->windowTitle(), QStringLiteral("Веланор-6б.  Файл ") + w.p.chrom.fileName);

    w.main->close();
    EXPECT_EQ(readTextLines(w.dir.filePath("SPACE/pictfms")), QStringList({"gif"}));
    const QStringList treat = readTextLines(w.dir.filePath("SPACE/treat.dat"));
    ASSERT_EQ(treat.size(), kSettingsLineCount);
    // The folder is dropped when the last file is stored: DATA/DEMO/h1.hrm is kept as h1.hrm at
    // index 17.
    EXPECT_EQ(treat[17], QStringLiteral("h1.hrm"));
    EXPECT_EQ(treat[19], QStringLiteral("Rus"));
}

TEST(MainWindow, MissingSettingsAreToldAndTheWindowIsStillPrepared)
{
    Workspace w(false);
    w.start(false);
    // Both missing files are named in a single message, so the user is told once and not once per
    // file.
    ASSERT_EQ(w.told.size(), 1);
    EXPECT_TRUE(w.told.first().contains("pictfms"));
    EXPECT_TRUE(w.told.first().contains("treat.dat"));
    EXPECT_EQ(w.main->StringGrid1->columnWidth(6), 148);
    EXPECT_EQ(w.p.helpTopic, 10);
    w.main->close();
    EXPECT_TRUE(QFileInfo::exists(w.dir.filePath("SPACE/treat.dat")));
    EXPECT_TRUE(QFileInfo::exists(w.dir.filePath("SPACE/pictfms")));
}

// Closing writes the settings back. If the missing pictfms made the start skip treat.dat, the
// values in memory would replace the user's 240 and reference name, so they are checked in memory
// after the start and on disk after closing.
TEST(MainWindow, MissingPictfmsLeavesTreatDatReadAndUnchanged)
{
    Workspace w;
    QStringList lines = readTextLines(w.dir.filePath("SPACE/treat.dat"));
    lines[0] = lines[1] = "240";
    lines[9] = QStringLiteral("Толуол");
    writeTextLines(w.dir.filePath("SPACE/treat.dat"), lines);
    QFile::remove(w.dir.filePath("SPACE/pictfms"));
    w.start(false);
    ASSERT_EQ(w.told.size(), 1);
    EXPECT_TRUE(w.told.first().contains("pictfms"));
    EXPECT_EQ(w.p.method.filterTimeMs, 240);
    EXPECT_EQ(w.p.method.mainReferenceName, QStringLiteral("Толуол"));
    w.main->close();
    const QStringList after = readTextLines(w.dir.filePath("SPACE/treat.dat"));
    EXPECT_EQ(after.value(0), "240");
    EXPECT_EQ(after.value(9), QStringLiteral("Толуол"));
}

TEST(MainWindow, ShortcutsShowWindowsAndEscHidesThem)
{
    Workspace w;
    w.start();
    int opened = 0;
    // Replaces the handler after start() has connected the windows, so Ctrl+T is counted here and
    // no file is opened.
    w.main->onOpen = [&] { ++opened; };
    QTest::keyClick(w.main.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);

    QTest::keyClick(w.main.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(w.forms.form3->isVisible());
    QTest::keyClick(w.main.get(), Qt::Key_F1);
    ASSERT_TRUE(w.forms.form2->isVisible());
    EXPECT_FALSE(w.p.help.lines.isEmpty());

    // the first Esc hides the help alone, the second the parameters window
    w.main->activateWindow();
    // Calls the key handler directly to see its return value: true means that the key was used.
    // The help window was shown last and goes first, leaving the parameters window for the next
    // Esc.
    EXPECT_TRUE(w.main->dispatchKey(Qt::Key_Escape));
    EXPECT_FALSE(w.forms.form2->isVisible());
    EXPECT_TRUE(w.forms.form3->isVisible());
    QTest::keyClick(w.main.get(), Qt::Key_Escape);
    EXPECT_FALSE(w.forms.form3->isVisible());

    // other keys wait for a chromatogram
    int pressed = 0;
    // The same binding is tried twice: at viewState 0 the press is swallowed and the count stays
    // 0, at viewState 1 it runs and the count becomes 1.
    w.main->keyBindings.insert(Qt::Key_K, [&] { ++pressed; });
    QTest::keyClick(w.main.get(), Qt::Key_K);
    EXPECT_EQ(pressed, 0);
    w.p.state.viewState = 1;
    QTest::keyClick(w.main.get(), Qt::Key_K);
    EXPECT_EQ(pressed, 1);
}

TEST(MainWindow, ActivationAfterAPassportEditProcessesAgain)
{
    Workspace w;
    w.start();
    int runs = 0;
    // The handler clears passportChanged as part of its work. Left set, the flag would ask for
    // another run at the next activation and the count could pass 1.
    w.main->onReprocess = [&] { ++runs; w.p.state.passportChanged = false; };
    w.forms.form4->show();
    w.forms.form4->activateWindow();
    // Lets the passport window's activation events arrive before the flag is set, so that the
    // return to the main window is the activation that finds it.
    QTest::qWait(20);
    w.p.state.passportChanged = true;
    w.main->activateWindow();
    // Activation comes through the event loop some time after activateWindow(), so the count is
    // polled, not read once.
    QTRY_COMPARE(runs, 1);
}

// The shipped workspace, started as the program starts it: no complaint, and "Открыть" leads
// through the open-and-process road to a named chromatogram in the caption.
TEST(MainWindow, OpeningADemoChromatogramFromTheShippedWorkspace)
{
    QTemporaryDir home;
    Program p;
    QStringList told;
    p.ui.inform = [&](const QString& t) { told << t; };
    p.ui.confirm = [](const QString&) { return false; };
    p.programDir = findProgramDir(home.path(), home.path(), ZE6R_SOURCE_DIR "/data/workspace");
    p.documentsDir = home.filePath("vndoc");
    QString offered;
    // Accepts whatever file the program preselects, as a user pressing Open at once would. The
    // name is kept in offered, which shows that the preselection came out as H2a.hrm.
    p.ui.chooseFiles = [&](const FileChoice& c) {
        offered = c.selected;
        return QStringList{c.selected};
    };
    Forms forms;
    std::unique_ptr<TForm1> main = createWindows(p, forms);
    connectWindows(p, forms);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    EXPECT_TRUE(told.isEmpty()) << told.join(' ').toStdString();
    EXPECT_TRUE(main->Image1->isVisible());

    main->N2->trigger();
    EXPECT_TRUE(offered.endsWith("/DEMO/H2a.hrm")) << offered.toStdString();
    EXPECT_GE(p.state.viewState, 1);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Веланор-6б.  Файл ") + p.chrom.fileName);
    EXPECT_FALSE(main->Image1->isVisible());
    main->close();
    EXPECT_EQ(readTextLines(p.programDir + "/SPACE/treat.dat").value(17), QStringLiteral("H2a.hrm"));
}

// The dialogs Qt draws itself (open dialogs, message box buttons) speak Russian too.
TEST(Startup, QtOwnDialogTextsAreRussian)
{
    QTranslator texts;
    ASSERT_TRUE(loadQtRussianTexts(texts)) << "Qt's Russian translations are not installed";
    QCoreApplication::installTranslator(&texts);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Перейти к:"));
    // The application object is shared by the tests in this process, so the translator is taken
    // out before the local variable dies and later tests see the texts they expect.
    QCoreApplication::removeTranslator(&texts);
}

// The labels of the parameters window read whole: none is cut short with an ellipsis.
TEST(ParametersWindowTexts, LabelsFitTheirColumn)
{
    Program p;
    TForm3 form(p);
    QTableWidget* grid = form.StringGrid1;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QString label = grid->item(r, 0)->text();
        // Six pixels are allowed for the cell's padding: a label 150 pixels wide needs a column of
        // at least 156.
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(label) + 6, grid->columnWidth(0)) << label.toStdString();
    }
    EXPECT_LE(grid->geometry().right(), form.width());
    EXPECT_LE(form.SpeedButton1->geometry().right(), form.width());
}

// Every "?" button of the windows says what it does when the pointer rests on it.
TEST(WindowTexts, EveryHelpButtonCarriesItsHint)
{
    Workspace w;
    w.start();
    const QWidget* windows[] = {w.forms.form3, w.forms.form4, w.forms.form5, w.forms.form6,
                                w.forms.form7, w.forms.form8, w.forms.form9, w.forms.form10,
                                w.forms.form11, w.forms.form12};
    const QStringList hints = {QStringLiteral("Подсказка"), QStringLiteral("Подсказка (F1)"),
                               QStringLiteral("Помощь (F1)")};
    for (const QWidget* win : windows) {
        int found = 0;
        for (const QAbstractButton* b : win->findChildren<QAbstractButton*>()) {
            if (b->text() != QStringLiteral("?")) continue;
            ++found;
            EXPECT_TRUE(hints.contains(b->toolTip())) << win->windowTitle().toStdString() << ": \""
                                                      << b->toolTip().toStdString() << "\"";
        }
        // A window without a "?" button would pass the loop above with nothing checked, so at
        // least one must have been found.
        EXPECT_GE(found, 1) << win->windowTitle().toStdString();
    }
}

TEST(WindowTexts, NoGridElidesOrWrapsItsTexts)
{
    Workspace w;
    w.start();
    int grids = 0;
    for (Window win : {Window::Main, Window::Parameters, Window::Passport, Window::Library, Window::Base,
                       Window::References, Window::Possible, Window::Groups, Window::Boiling}) {
        // The search goes through nested children, and QTableWidget derives from QTableView, so
        // both kinds of grid are covered. The total checked after the loops keeps the test from
        // passing on windows that hold no grids.
        for (QTableView* grid : windowOf(w.forms, win)->findChildren<QTableView*>()) {
            ++grids;
            EXPECT_EQ(grid->textElideMode(), Qt::ElideNone) << grid->objectName().toStdString();
            EXPECT_FALSE(grid->wordWrap()) << grid->objectName().toStdString();
        }
    }
    EXPECT_GE(grids, 9);
}

TEST(MainWindow, RecentChromatogramsAndWindowPlacesOutliveTheSession)
{
    QTemporaryDir home;
    const QString ws = findProgramDir(home.path(), home.path(), ZE6R_SOURCE_DIR "/data/workspace");
    const QString demo = ws + "/DATA/DEMO/";
    // One run of the program from start to close. Each call builds a new Program and new windows
    // on the same directory, so whatever the second session knows must have come from disk. Window
    // places are restored before show(), and close() ends the session by saving.
    auto session = [&](const std::function<void(Program&, TForm1&, Forms&)>& work) {
        Program p;
        p.ui.confirm = [](const QString&) { return false; };
        p.programDir = ws;
        p.documentsDir = home.filePath("vndoc");
        Forms forms;
        std::unique_ptr<TForm1> main = createWindows(p, forms);
        connectWindows(p, forms);
        main->restoreWindowPlaces();
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        work(p, *main, forms);
        main->close();
    };
    auto listed = [](const TForm1& m) {
        QStringList l;
        for (QAction* a : m.recentItems) l << plain(a->text());
        return l;
    };
    session([&](Program& p, TForm1& m, Forms&) {
        EXPECT_TRUE(m.recentItems.isEmpty());
        openChosenChromatogram(p, demo + "H1a.hrm");
        openChosenChromatogram(p, demo + "H2a.hrm");
        // Opening H1a again moves it to the front without listing it twice: H1a, H2a, H1a gives "1
        // H1a.hrm", "2 H2a.hrm". The number in the caption is the position, so it changes as
        // entries move.
        openChosenChromatogram(p, demo + "H1a.hrm");
        EXPECT_EQ(listed(m), QStringList({"1 H1a.hrm", "2 H2a.hrm"}));
        m.move(40, 30);
        m.resize(700, 500);
        p.ui.show(Window::Parameters);
        windowOf(*m.forms(), Window::Parameters)->move(321, 234);
    });
    session([&](Program& p, TForm1& m, Forms& f) {
        EXPECT_EQ(listed(m), QStringList({"1 H1a.hrm", "2 H2a.hrm"}));
        EXPECT_EQ(m.recentItems[1]->toolTip(), demo + "H2a.hrm");
        // a listed chromatogram opens as if chosen in the open dialog
        m.recentItems[1]->trigger();
        EXPECT_EQ(p.chrom.fileName, demo + "H2a.hrm");
        EXPECT_GE(p.state.viewState, 1);
        EXPECT_EQ(listed(m), QStringList({"1 H2a.hrm", "2 H1a.hrm"}));
        EXPECT_EQ(m.size(), QSize(700, 500));
        EXPECT_EQ(m.pos(), QPoint(40, 30));
        p.ui.show(Window::Parameters);
        EXPECT_EQ(windowOf(f, Window::Parameters)->pos(), QPoint(321, 234));
    });
    // the list is kept beside the settings, not in them
    EXPECT_FALSE(readWholeFile(ws + "/SPACE/treat.dat").contains("H1a.hrm\r\nH2a"));
    // The newest file comes right after "recent=", with its full path. H2a stands there because
    // the second session reopened it from the list.
    EXPECT_TRUE(readWholeFile(ws + "/SPACE/ze6r.ini").contains(("recent=" + demo + "H2a.hrm").toUtf8()));
}

// The group composition, boiling curves and results printouts go to the printer chosen with
// "Установки" -> "Принтер", as the main window's own do, without asking for one again.
TEST(MainWindow, EveryPrintoutGoesToTheChosenPrinterWithoutAskingAgain)
{
    Workspace w;
    w.start();
    w.told.clear();  // the bare workspace's missing labels and pictures
    QPrinter* chosen = chosenPrinterOf(w.main.get());
    ASSERT_NE(chosen, nullptr);
    // Printing to a PDF file needs no real printer, and the file shows whether a printout reached
    // this very QPrinter object: one sent to another printer would leave the path empty.
    chosen->setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = w.dir.filePath(QStringLiteral("chosen.pdf"));
    chosen->setOutputFileName(pdf);
    QStringList tablr;
    for (int n = 1; n <= 22; ++n) tablr << QStringLiteral("строка %1").arg(n);
    writeTextLines(w.dir.filePath(QStringLiteral("tablr.txt")), tablr);

    int dialogs = 0;
    QTimer closer;
    // A modal dialog runs its own event loop inside click() and would hold the test there. The
    // timer still fires in that loop, counts the dialog and closes it, so an unwanted dialog ends
    // as a failed count and not as a hang.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++dialogs;
            modal->close();
        }
    });
    closer.start(20);
    const struct {
        const char* what;
        QAbstractButton* button;
    } printouts[] = {
        {"group composition", w.forms.form8->SpeedButton3},
        {"boiling curves", w.forms.form11->SpeedButton22},
        {"results", w.forms.form9->SpeedButton16},
    };
    for (const auto& print : printouts) {
        // Removing the file first makes each button produce its own output; otherwise the PDF of
        // the printout before it would satisfy the check. A file that does not exist has size 0.
        QFile::remove(pdf);
        print.button->click();
        EXPECT_GT(QFileInfo(pdf).size(), 0) << print.what;
    }
    closer.stop();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(w.told.isEmpty()) << w.told.join('\n').toStdString();
}

TEST(MainWindow, StatusBarNamesTheOpenFileAndTellsTheLastActionsResult)
{
    QTemporaryDir home;
    Program p;
    p.ui.confirm = [](const QString&) { return false; };
    p.programDir = findProgramDir(home.path(), home.path(), ZE6R_SOURCE_DIR "/data/workspace");
    p.documentsDir = home.filePath("vndoc");
    Forms forms;
    std::unique_ptr<TForm1> main = createWindows(p, forms);
    connectWindows(p, forms);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    EXPECT_TRUE(main->FileLine->text().isEmpty());
    const QString file = p.programDir + "/DATA/DEMO/H3a.hrm";
    ASSERT_TRUE(openChosenChromatogram(p, file));
    main->refresh();
    EXPECT_EQ(main->FileLine->text(), QDir::toNativeSeparators(file));
    // The counts are taken from the Program after opening, so the test checks that the message
    // agrees with the detected peaks and references without fixing their numbers.
    EXPECT_EQ(main->StatusLine->text(), QStringLiteral("Открыт файл H3a.hrm: пиков %1, реперов %2")
                                            .arg(p.peaks.peakCount)
                                            .arg(p.refs.referenceCount));
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(p.state.viewState, 4);
    // Only the start is compared, since the number of identified peaks follows it. Enter replaces
    // the message in StatusLine, while FileLine goes on naming the same file.
    EXPECT_TRUE(main->StatusLine->text().startsWith(QStringLiteral("Таблица пиков: пиков %1, опознано ").arg(p.peaks.peakCount)))
        << main->StatusLine->text().toStdString();
    EXPECT_EQ(main->FileLine->text(), QDir::toNativeSeparators(file));
}
