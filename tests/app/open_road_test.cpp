// The road of one analysis through the real windows on a copy of the demo workspace, with a
// damaged file chosen on the way: what the user sees and what is written at each step.
#include "app/app_windows.h"
#include "app/program.h"
#include "app/vn600u2.h"
#include "chromatogram/hrm_file.h"
#include "common/file_replace.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "fixtures/copy_tree.h"
#include "marking/detection.h"
#include "view/paint_box.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

struct DemoRoad : ::testing::Test {
    QTemporaryDir dir;
    Program p;
    QStringList told;
    QString next;  // what the open dialog gives
    Forms forms;
    std::unique_ptr<TForm1> main;

    void SetUp() override
    {
        ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), dir.path()));
        p.programDir = dir.path();
        p.documentsDir = dir.filePath(QStringLiteral("vndoc"));
        p.ui.inform = [this](const QString& t) { told << t; };
        p.ui.confirm = [](const QString&) { return false; };
        p.ui.chooseFiles = [this](const FileChoice&) { return QStringList{next}; };
        main = createWindows(p, forms);
        connectWindows(p, forms);
        p.ui.inform = [this](const QString& t) { told << t; };
        p.ui.confirm = [](const QString&) { return false; };
        p.ui.chooseFiles = [this](const FileChoice&) { return QStringList{next}; };
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    QString demo(const QString& name) const { return dir.filePath(QStringLiteral("DATA/DEMO/") + name); }
    void open(const QString& path)
    {
        next = path;
        main->N2->trigger();
    }
    QImage picture() const { return static_cast<TPaintBox*>(main->PaintBox1)->picture(); }
    QString caption(const QString& path) const { return QStringLiteral("Веланор-6б.  Файл ") + path; }
};

// The marks a file gets when it is opened on its own: its stored marks' place in the file after
// the table, as detection on its own signal gives them.
struct Marks {
    std::vector<std::array<int, 3>> list;
    bool operator==(const Marks&) const = default;
};
Marks storedMarks(const QString& path)
{
    const std::vector<std::int16_t> words = hrmWords(readWholeFile(path));
    Marks m;
    const int M = words[18] & 0xFF;
    const std::size_t at = words.size() - 3 * static_cast<std::size_t>(M) - 1;
    for (int k = 0; k < M; ++k)
        m.list.push_back({words[at + 3 * k], words[at + 3 * k + 1], words[at + 3 * k + 2] & 0xFF});
    return m;
}
Marks detectedMarks(const Program& p)
{
    Marks m;
    for (int k = 1; k <= p.peaks.peakCount; ++k)
        m.list.push_back({p.peaks.peakStart[k], p.peaks.peakEnd[k], static_cast<unsigned char>(p.peaks.peakKind[k])});
    return m;
}

}  // namespace

// H2a, then 5000 random bytes named x.hrm, then H1a and Enter: the refused file is told and H2a
// stays on screen under its own name; H1a then shows its own curve, and Enter writes H1a's marks
// into H1a.hrm. The failed step changes neither pp nor H2a.hrm.
TEST_F(DemoRoad, ARefusedFileBetweenTwoChromatogramsLeavesNoTraceOnScreenOrInTheFiles)
{
    const QString h1 = demo(QStringLiteral("H1a.hrm"));
    const QString h2 = demo(QStringLiteral("H2a.hrm"));
    const QString noise = demo(QStringLiteral("x.hrm"));
    QByteArray bytes(5000, '\0');
    unsigned x = 19;
    for (char& b : bytes) b = static_cast<char>(((x = x * 1103515245u + 12345u) >> 16) & 0xFF);
    replaceFile(noise, bytes);

    // What H1a's marks are: its signal marked on its own, in a program of its own.
    Program alone;
    alone.programDir = p.programDir;
    alone.method = p.method;
    alone.chrom.fileName = h1;
    alone.chrom.dataFolder = QStringLiteral("DEMO");
    alone.state.viewState = 1;
    loadChromatogram(alone);
    detectPeaks(alone);
    const Marks h1Marks = detectedMarks(alone);
    ASSERT_GT(h1Marks.list.size(), 10u);

    open(h2);
    ASSERT_EQ(main->windowTitle(), caption(h2));
    const QImage h2Picture = picture();
    const QByteArray h2Bytes = readWholeFile(h2);
    const QString pp = joinCi(p.programDir, {QStringLiteral("SPACE"), QStringLiteral("pp")});
    const QByteArray ppBefore = readWholeFile(pp);
    const QString h2Comment = main->Edit1->text();
    told.clear();

    open(noise);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Файл x.hrm не загружен: "))) << told[0].toStdString();
    EXPECT_EQ(main->windowTitle(), caption(h2));
    EXPECT_EQ(main->Edit1->text(), h2Comment);
    EXPECT_EQ(picture(), h2Picture);
    EXPECT_EQ(readWholeFile(pp), ppBefore);
    EXPECT_EQ(p.state.processingBlocked, 0);

    open(h1);
    EXPECT_EQ(main->windowTitle(), caption(h1));
    EXPECT_NE(main->Edit1->text(), h2Comment);
    EXPECT_NE(picture(), h2Picture);
    EXPECT_EQ(p.chrom.samples, alone.chrom.samples);

    told.clear();
    QTest::keyClick(main.get(), Qt::Key_Return);
    EXPECT_EQ(p.state.viewState, 4);
    EXPECT_EQ(storedMarks(h1), h1Marks);
    EXPECT_EQ(readWholeFile(h2), h2Bytes);
}

// H3a's table under the picture, then H2a opened: the bottom panel goes back to its few pixels
// and holds no row of H3a; the stage is the picture's again.
TEST_F(DemoRoad, OpeningAnotherChromatogramLeavesThePeakTableStage)
{
    open(demo(QStringLiteral("H3a.hrm")));
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(p.state.viewState, 4);
    ASSERT_GT(main->StringGrid1->rowCount(), 1);
    ASSERT_EQ(main->Splitter1->sizes().value(1), 120);
    const QLabel* file = main->Panel3->findChild<QLabel*>(QStringLiteral("Label5"));
    ASSERT_TRUE(file && file->text().contains(QStringLiteral("H3a")));

    open(demo(QStringLiteral("H2a.hrm")));
    EXPECT_EQ(p.state.viewState, 1);
    EXPECT_EQ(main->Splitter1->sizes().value(1), 4);
    EXPECT_EQ(main->StringGrid1->rowCount(), 0);
    EXPECT_TRUE(file->text().isEmpty());

    // A refused file in the table stage leaves the table where it was, under its chromatogram.
    open(demo(QStringLiteral("H3a.hrm")));
    QTest::keyClick(main.get(), Qt::Key_Return);
    const int rows = main->StringGrid1->rowCount();
    writeTextLines(demo(QStringLiteral("H9a.hrm")), {QStringLiteral("short")});
    open(demo(QStringLiteral("H9a.hrm")));
    EXPECT_EQ(told.last(), QStringLiteral("Файл пустой"));
    EXPECT_EQ(p.state.viewState, 4);
    EXPECT_EQ(main->StringGrid1->rowCount(), rows);
    EXPECT_EQ(main->Splitter1->sizes().value(1), 120);
    EXPECT_EQ(main->windowTitle(), caption(demo(QStringLiteral("H3a.hrm"))));
}

// The file on screen damaged after it was opened, and processed again (as leaving the parameters
// window does): its reading is refused, and Enter then builds no table from the signal in memory
// and writes nothing; the window stays in the picture's stage.
TEST_F(DemoRoad, EnterWritesNothingForASignalTheFileNoLongerHolds)
{
    const QString h2 = demo(QStringLiteral("H2a.hrm"));
    open(h2);
    ASSERT_EQ(p.state.viewState, 1);
    const QByteArray damaged(300, '\x7f');
    replaceFile(h2, damaged);
    told.clear();
    main->onReprocess();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Файл H2a.hrm не загружен: "))) << told[0].toStdString();
    const QString pp = joinCi(p.programDir, {QStringLiteral("SPACE"), QStringLiteral("pp")});
    const QByteArray ppBefore = readWholeFile(pp);

    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[1], QStringLiteral("Таблица пиков не построена: сигнал в памяти не прочитан из файла H2a.hrm. "
                                      "Откройте файл заново."));
    EXPECT_EQ(p.state.viewState, 1);
    EXPECT_EQ(main->StringGrid1->rowCount(), 0);
    EXPECT_EQ(main->Splitter1->sizes().value(1), 4);
    EXPECT_EQ(readWholeFile(h2), damaged);
    EXPECT_EQ(readWholeFile(pp), ppBefore);
}
