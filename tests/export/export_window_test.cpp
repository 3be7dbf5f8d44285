// The main window's Z key and printer item reach the export and the printer choice.
#include "app/app_windows.h"
#include "app/program.h"
#include "app/settings.h"
#include "app/vn600u2.h"
#include "common/file_replace.h"
#include "common/text_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace ze6r {
namespace {

struct WindowFixture {
    QTemporaryDir dir;
    std::unique_ptr<Program> program = std::make_unique<Program>();
    Program& p = *program;
    QStringList told;
    // Declared after program and so destroyed before it: the window never outlives the Program it
    // was built on.
    std::unique_ptr<TForm1> main;
    Forms forms;

    WindowFixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("SPACE"));
        QDir(dir.path()).mkpath(QStringLiteral("doc"));
        QDir(dir.path()).mkpath(QStringLiteral("vndoc"));
        QStringList lines;
        // The loop includes its upper bound, so treat.dat gets exactly kSettingsLineCount lines.
        for (int i = 1; i <= kSettingsLineCount; ++i) lines << QStringLiteral("1");
        writeTextLines(dir.filePath(QStringLiteral("SPACE/treat.dat")), lines);
        writeTextLines(dir.filePath(QStringLiteral("SPACE/pictfms")), {QStringLiteral("bmp")});
        // The first export reads 41 and writes picture 42, the number the tests look for.
        writeTextLines(dir.filePath(QStringLiteral("doc/npict")), {QStringLiteral("41")});
        p.programDir = dir.path();
        p.documentsDir = dir.filePath(QStringLiteral("vndoc"));
        // The lambda keeps this, so the fixture must stay where it was built. Collecting the texts
        // also means no message box can hold up a test.
        p.ui.inform = [this](const QString& t) { told << t; };
        main = std::make_unique<TForm1>(p);
        forms.form1 = main.get();
        connectWindows(p, forms);
        main->resize(700, 500);
        main->show();
        // ASSERT_ macros return from the function and do not compile in a constructor, so a window
        // that never appears is only recorded here and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        // Set once the window is exposed, so these values replace whatever showing it left in the
        // view. The picture is then 60 - 10 = 50 rows high.
        p.view.pictureTop = 10;
        p.view.pictureBottom = 60;
    }
    // Gives null when no button has this name, so callers assert on the result before clicking.
    QAbstractButton* button(const QString& name) const { return main->findChild<QAbstractButton*>(name); }
    QString counter() const { return readTextLines(dir.filePath(QStringLiteral("doc/npict"))).value(0); }
};

TEST(ExportWindow, KeyZExportsOnlyWithAChromatogramLoaded)
{
    WindowFixture f;
    // A new Program's stage counts as nothing loaded: the key must neither move the counter nor
    // write a file.
    f.main->dispatchKey(Qt::Key_Z);
    EXPECT_EQ(f.counter(), QStringLiteral("41"));
    EXPECT_FALSE(QFileInfo::exists(f.p.documentsDir + QStringLiteral("/42.bmp")));

    f.p.state.viewState = 1;
    EXPECT_TRUE(f.main->dispatchKey(Qt::Key_Z));
    EXPECT_EQ(f.counter(), QStringLiteral("42"));
    EXPECT_TRUE(QFileInfo::exists(f.p.documentsDir + QStringLiteral("/42.bmp"))) << f.told.join('\n').toStdString();
    // Success goes to the status line alone; inform is left for failures and for prints.
    EXPECT_TRUE(f.told.isEmpty()) << f.told.join('\n').toStdString();
    // the status line says where the picture went until the next key in the window
    const QString written = QStringLiteral("Изображение записано в файл ")
                            + QDir::toNativeSeparators(f.p.documentsDir + QStringLiteral("/42.bmp"));
    EXPECT_EQ(f.main->StatusLine->text(), written);
    // Sent as a real key event to the window, not by calling dispatchKey, because clearing the
    // line is part of how the window handles keys.
    QTest::keyClick(f.main.get(), Qt::Key_M);
    EXPECT_EQ(f.main->StatusLine->text(), QString());
}

TEST(ExportWindow, ButtonExportsWhateverTheStage)
{
    WindowFixture f;
    QAbstractButton* b = f.button(QStringLiteral("SpeedButton27"));
    ASSERT_NE(b, nullptr);
    // The stage is still the initial one, in which the Z key does nothing; the button exports all
    // the same.
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(f.counter(), QStringLiteral("42"));
    EXPECT_TRUE(QFileInfo::exists(f.p.documentsDir + QStringLiteral("/42.bmp")));
    EXPECT_TRUE(f.main->StatusLine->text().endsWith(QStringLiteral("42.bmp"))) << f.main->StatusLine->text().toStdString();
    // with no format chosen only the counter advances, and the line says so
    f.main->CheckBox1->setChecked(false);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(f.counter(), QStringLiteral("43"));
    EXPECT_EQ(f.main->StatusLine->text(),
              QStringLiteral("Изображение не записано: не выбран ни один формат (Установки → Картинка)"));
}

TEST(ExportWindow, PrintButtonsPrintIntoTheDocumentsDirectoryWithoutAPrinter)
{
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: nothing is printed on it";
    WindowFixture f;
    // The table print needs both tabl.txt and pasp.txt and ends with an IoError if either is
    // missing, so each gets one line.
    writeTextLines(f.dir.filePath(QStringLiteral("tabl.txt")), {QStringLiteral("Пики хроматограммы DEMO/H1a.hrm")});
    writeTextLines(f.dir.filePath(QStringLiteral("pasp.txt")), {QStringLiteral("Детектор                    ПИД")});
    QAbstractButton* table = f.button(QStringLiteral("SpeedButton22"));
    QAbstractButton* strip = f.button(QStringLiteral("SpeedButton16"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(strip, nullptr);

    // click() does nothing on a disabled button, and without this the test would fail for the
    // wrong reason.
    table->setEnabled(true);  // the bottom panel's buttons are enabled with the peak table
    table->click();
    const QString tablePdf = f.p.documentsDir + QStringLiteral("/table.pdf");
    EXPECT_TRUE(QFileInfo::exists(tablePdf));
    // Comparing the whole list also proves that the user is told exactly once.
    EXPECT_EQ(f.told, QStringList{QStringLiteral("Напечатано в файл ") + QDir::toNativeSeparators(tablePdf)});

    // the strip only in the peak-table stage
    f.told.clear();
    // In stage 1 the strip button must stay silent: no file and no message. Stage 4 below is the
    // one that prints.
    f.p.state.viewState = 1;
    strip->setEnabled(true);
    strip->click();
    EXPECT_FALSE(QFileInfo::exists(f.p.documentsDir + QStringLiteral("/chromatogram.pdf")));
    EXPECT_TRUE(f.told.isEmpty());
    f.p.state.viewState = 4;
    f.p.view.viewEndSec = 60;
    f.p.chrom.sampleCount = 600;
    strip->click();
    EXPECT_TRUE(QFileInfo::exists(f.p.documentsDir + QStringLiteral("/chromatogram.pdf")));
}

TEST(ExportWindow, FailureIsToldWithTheFile)
{
    WindowFixture f;
    f.p.state.viewState = 1;
    QDir(f.p.documentsDir).removeRecursively();
    f.main->dispatchKey(Qt::Key_Z);
    // Must end the test on a mismatch, since told[0] is read next.
    ASSERT_EQ(f.told.size(), 1);
    EXPECT_TRUE(f.told[0].contains(f.p.documentsDir)) << f.told[0].toStdString();
}

TEST(ExportWindow, PrinterItemShowsThePrintDialogAndTakesItsResolution)
{
    WindowFixture f;
    // Starting from 96 shows that the 300 checked below was set by the printer item.
    f.p.settings.printerDpiX = f.p.settings.printerDpiY = 96;
    bool dialogSeen = false;
    QTimer closer;
    // trigger() does not return while the modal dialog runs its own event loop, so the dialog has
    // to be closed from a timer that is already running. The timer repeats because the dialog may
    // not be up yet at the first 20 ms tick.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogSeen = true;
            // The dialog is closed, not accepted, and the resolution is still expected to change.
            modal->close();
        }
    });
    closer.start(20);
    f.main->N9->trigger();
    closer.stop();
    EXPECT_TRUE(dialogSeen);
    // This machine has no printer: the dialog prints into a PDF file, made at 300 dpi.
    EXPECT_EQ(f.p.settings.printerDpiX, 300);
    EXPECT_EQ(f.p.settings.printerDpiY, 300);
}

}  // namespace
}  // namespace ze6r
