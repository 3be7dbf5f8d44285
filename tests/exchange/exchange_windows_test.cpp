// The windows' roads beside the analysis: "Файл" -> "Импорт…" writes the next file of the data
// folder and opens it as "Открыть" does, a refused source leaves the open chromatogram as it
// was, and the CSV items and buttons beside the printouts write their tables.
#include "andi_fixture.h"

#include "app/app_windows.h"
#include "app/program.h"
#include "app/vn600u2.h"
#include "common/file_replace.h"
#include "fixtures/copy_tree.h"
#include "groups/group_composition.h"
#include "groups/grsost.h"
#include "groups/vikip.h"
#include "identification/peak_table.h"
#include "marking/pipeline.h"
#include "results/base.h"
#include "results/themes.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

using namespace ze6r;

namespace {

// Members are destroyed in reverse order, so main goes before the forms, the program and the
// temporary folder they work in. The callbacks set in the constructor capture this, so the object
// has to stay where it was built.
struct Program12 {
    QTemporaryDir dir;
    Program p;
    Forms forms;
    std::unique_ptr<TForm1> main;
    QStringList told;
    QStringList choose;  // what the next file dialog returns

    Program12()
    {
        const QString ws = dir.filePath(QStringLiteral("ws"));
        // The tests write into DATA/DEMO, so they work on a copy and the source tree keeps its
        // files.
        EXPECT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
        p.programDir = ws;
        p.documentsDir = dir.filePath(QStringLiteral("vndoc"));
        p.ui.inform = [this](const QString& t) { told << t; };
        p.ui.confirm = [](const QString&) { return false; };
        // The answer is whatever the test last put into choose, whatever filter or title the
        // dialog asked for; an empty list stands for a cancelled dialog.
        p.ui.chooseFiles = [this](const FileChoice&) { return choose; };
        main = createWindows(p, forms);
        connectWindows(p, forms);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    QString demo(const QString& name) const { return p.programDir + QStringLiteral("/DATA/DEMO/") + name; }
    QStringList demoFiles() const { return QDir(p.programDir + QStringLiteral("/DATA/DEMO")).entryList(QDir::Files, QDir::Name); }
};

// Whether a button overlaps any other visible control of its window.
bool overlapsASibling(const QWidget* b)
{
    // Both geometries are in the parent's coordinates, so they compare directly. Only direct
    // children of the same parent are looked at, and rectangles that merely touch do not count,
    // since intersects needs a common pixel.
    for (const QObject* o : b->parentWidget()->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w && w != b && w->isVisible() && w->geometry().intersects(b->geometry())) return true;
    }
    return false;
}

}  // namespace

// The refused import runs first, on a window that already shows H1a, so the folder listing, the
// open name, the title and the file's bytes can each be compared with their state before it. The
// good import then runs in the same session.
TEST(ImportWindow, FileMenuImportWritesTheNextFileAndOpensItARefusedOneChangesNothing)
{
    Program12 w;
    openChosenChromatogram(w.p, w.demo(QStringLiteral("H1a.hrm")));
    const QStringList before = w.demoFiles();
    const QByteArray h1 = readWholeFile(w.demo(QStringLiteral("H1a.hrm")));

    ze6r::testing::AndiContent bad;
    // The 500 points still set the length of point_number; only the variable that would hold them
    // is absent, so the message has to name ordinate_values.
    bad.withOrdinate = false;
    bad.values = std::vector<float>(500, 1.0f);
    const QString badFile = w.dir.filePath(QStringLiteral("bad.cdf"));
    ASSERT_TRUE(ze6r::testing::writeAndi(badFile, bad));
    w.choose = {badFile};
    w.told.clear();
    w.main->importItem->trigger();
    ASSERT_EQ(w.told.size(), 1);
    EXPECT_TRUE(w.told[0].contains(QStringLiteral("bad.cdf не импортирован: нет переменной ordinate_values")))
        << w.told[0].toStdString();
    EXPECT_EQ(w.demoFiles(), before);
    EXPECT_TRUE(w.p.chrom.fileName.endsWith(QStringLiteral("H1a.hrm")));
    EXPECT_TRUE(w.main->windowTitle().contains(QStringLiteral("H1a.hrm")));
    EXPECT_EQ(readWholeFile(w.demo(QStringLiteral("H1a.hrm"))), h1);

    ze6r::testing::AndiContent good;
    // 9000 points 0.2 s apart reach 1799.8 s, with one peak of 50000 µV (50 mV) at 600 s on a
    // level of 300 µV.
    for (int k = 0; k < 9000; ++k) {
        const double t = k * 0.2;
        good.values.push_back(float(300 + 50000 * std::exp(-0.5 * std::pow((t - 600) / 3, 2))));
    }
    const QString goodFile = w.dir.filePath(QStringLiteral("run.cdf"));
    ASSERT_TRUE(ze6r::testing::writeAndi(goodFile, good));
    w.choose = {goodFile};
    w.told.clear();
    w.main->importItem->trigger();
    ASSERT_FALSE(w.told.isEmpty());
    // The name H8a follows from the files already in the copied DATA/DEMO, so changing that data
    // can change the number expected here.
    EXPECT_TRUE(w.told[0].startsWith(QStringLiteral("run.cdf:\nФайл H8a.hrm записан"))) << w.told[0].toStdString();
    EXPECT_TRUE(w.told[0].contains(QStringLiteral("Не заполнено: газ-носитель")));
    EXPECT_EQ(w.demoFiles().size(), before.size() + 1);
    EXPECT_TRUE(w.p.chrom.fileName.endsWith(QStringLiteral("H8a.hrm")));
    EXPECT_TRUE(w.main->windowTitle().contains(QStringLiteral("H8a.hrm")));
    EXPECT_EQ(w.p.chrom.comment, QStringLiteral("Бензин АИ-95 партия 7 14.03.2025 10:22"));
    EXPECT_EQ(w.p.state.viewState, 1);
    // More than 8000 samples out of 9000 points means the points were not thinned: a decimation of
    // 2 would leave about 4500.
    EXPECT_GT(w.p.chrom.sampleCount, 8000);
}

TEST(CsvExportWindows, TheMenuItemAndTheButtonsBesideThePrintoutsWriteTheirTables)
{
    Program12 w;
    openChosenChromatogram(w.p, w.demo(QStringLiteral("H3a.hrm")));
    w.told.clear();
    w.main->csvItem->trigger();  // before the table: told what to do, nothing written
    ASSERT_EQ(w.told.size(), 1);
    EXPECT_TRUE(w.told[0].contains(QStringLiteral("Enter")));
    EXPECT_FALSE(QDir(w.p.documentsDir).exists(QStringLiteral("H3a-пики.csv")));

    // The Return key takes the window on to the peak table, view state 4, which the export refused
    // above was waiting for.
    QTest::keyClick(w.main.get(), Qt::Key_Return);
    ASSERT_EQ(w.p.state.viewState, 4);
    w.main->csvItem->trigger();
    const QString peaks = QDir(w.p.documentsDir).filePath(QStringLiteral("H3a-пики.csv"));
    ASSERT_TRUE(QFileInfo::exists(peaks)) << w.told.join(QLatin1Char('|')).toStdString();
    // Each row ends in CRLF, so counting them counts rows: one for the heading and one per peak.
    EXPECT_EQ(QString::fromUtf8(readWholeFile(peaks)).count(QStringLiteral("\r\n")), w.p.peaks.peakCount + 1);

    computeGroupComposition(w.p);
    auto* form8 = w.forms.form8;
    ASSERT_TRUE(form8->CsvButton->isVisible());
    EXPECT_FALSE(overlapsASibling(form8->CsvButton));
    QTest::mouseClick(form8->CsvButton, Qt::LeftButton);
    const QString groups = QDir(w.p.documentsDir).filePath(QStringLiteral("H3a-групповой.csv"));
    ASSERT_TRUE(QFileInfo::exists(groups));
    // The bare comma shows that the two texts stand in neighbouring fields; inside a single field
    // it would have forced quotes.
    EXPECT_TRUE(QString::fromUtf8(readWholeFile(groups)).contains(QStringLiteral("октановое число,ИМ")));

    w.p.ui.show(Window::Boiling);
    auto* form11 = w.forms.form11;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form11));
    EXPECT_FALSE(overlapsASibling(form11->CsvButton));
    QTest::mouseClick(form11->CsvButton, Qt::LeftButton);
    const QString boiling = QDir(w.p.documentsDir).filePath(QStringLiteral("H3a-выкипание.csv"));
    ASSERT_TRUE(QFileInfo::exists(boiling));
    EXPECT_EQ(QString::fromUtf8(readWholeFile(boiling)).count(QStringLiteral("\r\n")), 22);

    w.p.ui.show(Window::Base);
    auto* form9 = w.forms.form9;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form9));
    // The theme's name becomes part of the file name looked for below, so a different default
    // theme is caught here first.
    ASSERT_EQ(w.p.theme.themeName, QStringLiteral("AI95"));
    ASSERT_TRUE(form9->CsvButton->isVisible());
    EXPECT_FALSE(overlapsASibling(form9->CsvButton));
    QTest::mouseClick(form9->CsvButton, Qt::LeftButton);
    const QString theme = QDir(w.p.documentsDir).filePath(QStringLiteral("тема-AI95.csv"));
    ASSERT_TRUE(QFileInfo::exists(theme));
    EXPECT_EQ(QString::fromUtf8(readWholeFile(theme)).count(QStringLiteral("\r\n")), w.p.theme.rowCount + 1);
}
