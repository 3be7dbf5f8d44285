#include "common/io_error.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "marking/pipeline.h"
#include "marking_workspace.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>

using namespace ze6r;
using ze6r::testing::MarkingWorkspace;
using ze6r::testing::separatedPeaks;

TEST(Pipeline, DataFolderIsTheFolderAfterData)
{
    struct Case { const char* path; const char* folder; };
    const Case cases[] = {
        {"/ws/DATA/SERIES1/H17a.hrm", "SERIES1"},
        {"/ws/data/s2/H1a.hrm", "s2"},
        {"/ws/DATA/averylongfolder/H1a.hrm", "averylon"},
        {"/ws/DATA/A/B/H1a.hrm", "A"},
        {"/ws/DATA/H1a.hrm", ""},         // in DATA itself
        {"/home/u/runs/H2a.hrm", "runs"},  // outside DATA
        // a program directory below a folder that is also called data
        {"/home/u/data/ze6r/DATA/benz/H17a.hrm", "benz"},
        {"/srv/Data/ws/DATA/H1a.hrm", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dataFolderFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
}

TEST(Pipeline, OpeningThroughTheDialogMarksTheChosenFile)
{
    MarkingWorkspace w;
    const QString first = w.write("SERIES1/H1a.hrm", separatedPeaks({20, 45, 70, 95}));
    const QString second = w.write("SERIES1/H2a.hrm", separatedPeaks({30}));
    w.p.chrom.dataFolder = QStringLiteral("SERIES1");
    w.p.chrom.fileName = second;
    FileChoice asked;
    QString described;
    w.p.ui.chooseFiles = [&](const FileChoice& c) {
        asked = c;
        described = c.describe ? c.describe(first) : QString();
        return QStringList{first, second};  // several chosen: the first is opened
    };

    ASSERT_TRUE(openChromatogram(w.p));
    EXPECT_EQ(asked.title, QStringLiteral("Загрузка хроматограмм"));
    EXPECT_EQ(asked.filter, QStringLiteral("*.hrm |*.hrm"));
    EXPECT_TRUE(asked.multiple);
    EXPECT_EQ(asked.selected, second);
    EXPECT_EQ(QFileInfo(asked.directory).canonicalFilePath(), QFileInfo(w.data("SERIES1")).canonicalFilePath());
    EXPECT_EQ(described, QStringLiteral("проба 4 пиков"));
    EXPECT_TRUE(w.told.isEmpty()) << w.told.join('|').toStdString();

    EXPECT_EQ(w.p.chrom.fileName, first);
    EXPECT_EQ(w.p.chrom.dataFolder, QStringLiteral("SERIES1"));
    EXPECT_EQ(w.p.chrom.comment, QStringLiteral("проба 4 пиков"));
    EXPECT_EQ(w.p.state.viewState, 1);
    EXPECT_EQ(w.p.helpTopic, 12);
    EXPECT_EQ(w.p.chrom.totalSeconds, 120);
    ASSERT_EQ(w.p.peaks.peakCount, 4);
    const double expected[] = {20, 45, 70, 95};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NEAR(static_cast<double>(sampleTimeSec(w.p.chrom, w.p.peaks.peakApex[k])), expected[k - 1], 0.5) << k;
        EXPECT_EQ(w.p.peaks.peakKind[k], 'M');
        EXPECT_EQ(w.p.peaks.peakName[k], QStringLiteral("?"));
    }
    EXPECT_EQ(w.redraws, 1);
    EXPECT_TRUE(QFileInfo::exists(findCi(w.dir.path(), "pasp.txt")));
    EXPECT_GT(w.p.temp.tempProgramLast, 0);  // the temperature program of code 1 was parsed
}

TEST(Pipeline, MissingRememberedFolderIsToldAndTheDialogStartsInData)
{
    MarkingWorkspace w;
    w.p.chrom.dataFolder = QStringLiteral("GONE");
    QString directory;
    w.p.ui.chooseFiles = [&](const FileChoice& c) {
        directory = c.directory;
        return QStringList();
    };
    EXPECT_FALSE(openChromatogram(w.p));
    EXPECT_EQ(w.told, QStringList{QStringLiteral("Нет папки GONE")});
    EXPECT_EQ(QFileInfo(directory).canonicalFilePath(), QFileInfo(w.data("")).canonicalFilePath());
    EXPECT_EQ(w.p.state.viewState, 0);  // cancelled: nothing changes
}

TEST(Pipeline, StoredMarksAreKeptInFileModeAndReplacedInAutoMode)
{
    MarkingWorkspace w;
    HrmSpec gen = separatedPeaks({20, 45, 70});
    gen.marks = {{100, 140, 'B'}, {141, 170, 'E'}};
    gen.lastWord = 200;
    const QString path = w.write("SERIES1/H3a.hrm", gen);

    struct Case { std::int16_t mode; int count; char firstKind; };
    for (const Case& c : {Case{2, 2, 'B'}, Case{0, 3, 'M'}}) {
        w.p.method.markingMode = c.mode;
        takeChosenChromatogram(w.p, path);
        processChromatogram(w.p);
        ASSERT_EQ(w.p.peaks.peakCount, c.count) << c.mode;
        EXPECT_EQ(w.p.peaks.peakKind[1], c.firstKind) << c.mode;
    }
}

TEST(Pipeline, EmptyFileBlocksAndLeavesThePreviousMarking)
{
    MarkingWorkspace w;
    const QString good = w.write("SERIES1/H4a.hrm", separatedPeaks({20, 45}));
    const QString empty = w.data("SERIES1/H5a.hrm");
    writeTextLines(empty, {"short"});
    takeChosenChromatogram(w.p, good);
    processChromatogram(w.p);
    ASSERT_EQ(w.p.peaks.peakCount, 2);
    const int redrawsBefore = w.redraws;

    takeChosenChromatogram(w.p, empty);
    processChromatogram(w.p);
    EXPECT_EQ(w.told.last(), QStringLiteral("Файл пустой"));
    EXPECT_EQ(w.p.state.processingBlocked, 1);
    EXPECT_EQ(w.p.peaks.peakCount, 2);
    EXPECT_EQ(w.redraws, redrawsBefore);

    // Blocked: the next run does nothing until the flag is cleared.
    takeChosenChromatogram(w.p, good);
    w.p.peaks.peakCount = 0;
    processChromatogram(w.p);
    EXPECT_EQ(w.p.peaks.peakCount, 0);
    w.p.state.processingBlocked = 0;
    processChromatogram(w.p);
    EXPECT_EQ(w.p.peaks.peakCount, 2);
}

TEST(Pipeline, MissingFileFailsNamingIt)
{
    MarkingWorkspace w;
    w.p.chrom.fileName = w.data("SERIES1/H9a.hrm");
    w.p.chrom.dataFolder = QStringLiteral("SERIES1");
    w.p.state.viewState = 1;
    try {
        processChromatogram(w.p);
        FAIL() << "a missing file was processed";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("H9a.hrm"))) << e.message().toStdString();
    }
}
