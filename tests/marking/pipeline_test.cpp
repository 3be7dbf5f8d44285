#include "chromatogram/hrm_file.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "groups/group_composition.h"
#include "identification/peak_table.h"
#include "identification/standard_conversion.h"
#include "marking/pipeline.h"
#include "marking_workspace.h"
#include "view/comment_edit.h"
#include "view/marking_editor.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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

namespace {

// 5000 bytes of noise under a chromatogram's name, as a damaged copy or a stray file would be.
QString randomBytesFile(const MarkingWorkspace& w, const QString& rel, unsigned seed)
{
    QByteArray bytes(5000, '\0');
    unsigned x = seed;
    for (char& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>((x >> 16) & 0xFF);
    }
    const QString path = w.data(rel);
    replaceFile(path, bytes);
    return path;
}

}  // namespace

// A chosen file that cannot be loaded is refused with a message naming it, the chromatogram shown
// before stays the current one under its own name, and the next choice loads as ever.
TEST(Pipeline, ARefusedChoiceLeavesThePreviousChromatogramAndBlocksNothing)
{
    MarkingWorkspace w;
    const QString first = w.write("SERIES1/H1a.hrm", separatedPeaks({20, 45, 70, 95}));
    const QString second = w.write("SERIES1/H2a.hrm", separatedPeaks({30}));
    ASSERT_TRUE(openChosenChromatogram(w.p, second));
    ASSERT_EQ(w.p.peaks.peakCount, 1);
    const auto samples = w.p.chrom.samples;

    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const QString noise = randomBytesFile(w, "SERIES1/x.hrm", seed);
        w.told.clear();
        EXPECT_FALSE(openChosenChromatogram(w.p, noise)) << seed;
        ASSERT_EQ(w.told.size(), 1) << seed;
        EXPECT_TRUE(w.told[0].startsWith(QStringLiteral("Файл x.hrm не загружен: "))) << w.told[0].toStdString();
        EXPECT_EQ(w.p.chrom.fileName, second) << seed;
        EXPECT_EQ(w.p.chrom.comment, QStringLiteral("проба 1 пиков")) << seed;
        EXPECT_EQ(w.p.state.processingBlocked, 0) << seed;
        EXPECT_FALSE(w.p.state.signalStale) << seed;
        EXPECT_EQ(w.p.state.viewState, 1) << seed;
        EXPECT_EQ(w.p.chrom.samples, samples) << seed;
    }
    // An empty file, and a file that is gone before it is read, are refused alike.
    const QString empty = w.data("SERIES1/H5a.hrm");
    writeTextLines(empty, {"short"});
    EXPECT_FALSE(openChosenChromatogram(w.p, empty));
    EXPECT_EQ(w.told.last(), QStringLiteral("Файл пустой"));
    EXPECT_THROW(openChosenChromatogram(w.p, w.data("SERIES1/H9a.hrm")), IoError);
    EXPECT_EQ(w.p.chrom.fileName, second);
    EXPECT_FALSE(w.p.state.signalStale);

    // A block of the earlier file (references not found) does not stop an explicit choice.
    w.p.state.processingBlocked = 2;
    ASSERT_TRUE(openChosenChromatogram(w.p, first));
    EXPECT_EQ(w.p.chrom.fileName, first);
    EXPECT_EQ(w.p.chrom.comment, QStringLiteral("проба 4 пиков"));
    EXPECT_EQ(w.p.peaks.peakCount, 4);
}

// Once a reading of the file on screen was refused (the file was damaged after it was opened),
// the signal in memory is no longer that file's: no road saves for it, each says so, and no
// file changes. An explicit open of a good file makes every road work again.
TEST(Pipeline, NothingIsSavedForASignalTheNamedFileNoLongerHolds)
{
    MarkingWorkspace w;
    const QString path = w.write("SERIES1/H1a.hrm", separatedPeaks({20, 45, 70, 95}));
    ASSERT_TRUE(openChosenChromatogram(w.p, path));
    const QByteArray damaged(300, '\x7f');  // frequency word 32639: a decimation far above 255
    replaceFile(path, damaged);
    w.p.state.viewState = 1;
    processChromatogram(w.p);  // as leaving the parameters window does
    ASSERT_TRUE(w.p.state.signalStale);
    const QString pp = joinCi(w.p.programDir, {"SPACE", "pp"});
    const QByteArray ppBefore = readWholeFile(pp);

    struct Road {
        const char* what;
        std::function<void()> run;
    };
    const Road roads[] = {
        {"Таблица пиков не построена", [&] { buildPeakTable(w.p); }},
        {"Комментарий не сохранен", [&] { saveComment(w.p, QStringLiteral("новый")); }},
        {"Паспорт не сохранен", [&] { saveWithPassport(w.p, passportValuesOf(w.p.chrom)); }},
        {"Исправление разметки недоступно", [&] { toggleMarkingEditor(w.p); }},
    };
    for (const Road& r : roads) {
        w.told.clear();
        r.run();
        ASSERT_EQ(w.told.size(), 1) << r.what;
        EXPECT_EQ(w.told[0], QString::fromUtf8(r.what) +
                                 QStringLiteral(": сигнал в памяти не прочитан из файла H1a.hrm. Откройте файл заново."));
    }
    EXPECT_EQ(w.p.state.viewState, 1);
    EXPECT_EQ(readWholeFile(path), damaged);
    EXPECT_EQ(readWholeFile(pp), ppBefore);
    EXPECT_FALSE(QFileInfo::exists(w.data("SERIES1/H2a.hrm")));  // no passport copy

    const QString good = w.write("SERIES1/H3a.hrm", separatedPeaks({20, 45}));
    ASSERT_TRUE(openChosenChromatogram(w.p, good));
    w.told.clear();
    saveComment(w.p, QStringLiteral("новый"));
    EXPECT_TRUE(w.told.isEmpty()) << w.told.join('|').toStdString();
    EXPECT_EQ(readComment(good), QStringLiteral("новый"));
}

// An Enter that fails on the way leaves tabl.txt another table's: the group composition and the
// conversion to a standard, which read it, refuse to go on and write nothing.
TEST(Pipeline, AfterAFailedPeakTableNeitherRNorStReadTheTableOfAnotherRun)
{
    MarkingWorkspace w;
    const QString path = w.write("SERIES1/H1a.hrm", separatedPeaks({20, 45, 70, 95}));
    ASSERT_TRUE(openChosenChromatogram(w.p, path));
    const QString library = findCi(w.p.programDir, "piano.dat");
    const QByteArray libraryBytes = readWholeFile(library);
    writeTextLines(w.dir.path() + "/tabl.txt", {"Пики хроматограммы DEMO/H7a.hrm"});
    ASSERT_TRUE(QFile::rename(library, library + ".away"));
    EXPECT_THROW(buildPeakTable(w.p), IoError);
    ASSERT_TRUE(QFile::rename(library + ".away", library));
    ASSERT_EQ(w.p.state.viewState, 4);

    w.told.clear();
    computeGroupComposition(w.p);
    convertToStandard(w.p);
    const QString tail = QStringLiteral(": таблица пиков хроматограммы H1a.hrm не построена до конца. Откройте файл заново и нажмите Enter.");
    EXPECT_EQ(w.told, QStringList({QStringLiteral("Групповой состав не рассчитан") + tail, QStringLiteral("Стандарт не записан") + tail}));
    EXPECT_FALSE(QFileInfo::exists(findCi(w.p.programDir, "tablr.txt")));
    EXPECT_EQ(readWholeFile(library), libraryBytes);
}
