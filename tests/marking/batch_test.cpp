#include "app/settings.h"
#include "common/file_replace.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "fixtures/tool_run.h"
#include "marking_workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ze6r;
using ze6r::testing::BatchRun;
using ze6r::testing::MarkingWorkspace;
using ze6r::testing::runBatch;
using ze6r::testing::separatedPeaks;

namespace {

struct BatchWorkspace : MarkingWorkspace {
    QString out;
    BatchWorkspace()
    {
        out = dir.path() + QStringLiteral("/out");
        p.method.minPeakMv = 0.5L;
        p.method.filterTimeMs = 200;
        p.chrom.dataFolder = QStringLiteral("SERIES1");
        writeTextLines(settingsPath(p), settingsLines(p));
        writeTextLines(pictureFormatsPath(p), {QStringLiteral("bmp")});
    }
};

}  // namespace

TEST(Batch, EachFileGivesItsPeaksAndPassport)
{
    BatchWorkspace w;
    const double times[] = {20, 45, 70, 95};
    const QString a = w.write("SERIES1/H1a.hrm", separatedPeaks({20, 45, 70, 95}));
    const QString b = w.write("SERIES1/H2a.hrm", separatedPeaks({60}));

    const BatchRun r = runBatch({"--workspace", w.dir.path(), "--out", w.out, a, b});
    EXPECT_EQ(r.exitCode, 0) << r.errLines.join('\n').toStdString();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("[1/2] H1a.hrm: 4 peaks"))) << r.errLines.join('\n').toStdString();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("[2/2] H2a.hrm: 1 peaks")));

    const QStringList lines = readTextLines(w.out + QStringLiteral("/H1a/peaks.txt"));
    ASSERT_EQ(lines.size(), 4);
    const long double sampleSec = 2 / 12.5L;  // w = nearest(12.5 × 0.2) = 2
    for (int k = 1; k <= 4; ++k) {
        const QString& line = lines[k - 1];
        EXPECT_EQ(field(line, 1, 3).trimmed().toInt(), k);
        const int start = field(line, 4, 6).trimmed().toInt();
        const int apex = field(line, 10, 6).trimmed().toInt();
        const int end = field(line, 16, 6).trimmed().toInt();
        EXPECT_LT(start, apex);
        EXPECT_LT(apex, end);
        EXPECT_NEAR(static_cast<double>(apex * sampleSec), times[k - 1], 0.5);
        EXPECT_EQ(field(line, 22, 2), QStringLiteral(" M"));
        EXPECT_GT(field(line, 31, 7).trimmed().toInt(), 1000);  // apex level of a 2000-count peak
        EXPECT_EQ(fieldFrom(line, 45), QStringLiteral(" ?"));
    }
    // The passport of the last file is the program directory's pasp.txt.
    EXPECT_EQ(readWholeFile(w.out + QStringLiteral("/H2a/pasp.txt")), readWholeFile(findCi(w.dir.path(), "pasp.txt")));
    EXPECT_EQ(readTextLines(w.out + QStringLiteral("/H2a/peaks.txt")).size(), 1);

    // The settings are written back with the last file remembered.
    const QStringList settings = readTextLines(settingsPath(w.p));
    ASSERT_GE(settings.size(), 18);
    EXPECT_EQ(settings[10], QStringLiteral("SERIES1"));
    EXPECT_EQ(settings[17], QStringLiteral("H2a.hrm"));
}

TEST(Batch, BlockedOrFailedFilesAreReportedAndTheOthersStillRun)
{
    BatchWorkspace w;
    const QString empty = w.data("SERIES1/H1a.hrm");
    writeTextLines(empty, {"short"});
    const QString missing = w.data("SERIES1/H7a.hrm");
    const QString good = w.write("SERIES1/H2a.hrm", separatedPeaks({30, 60}));

    const BatchRun r = runBatch({"--workspace", w.dir.path(), "--out", w.out, empty, missing, good});
    EXPECT_EQ(r.exitCode, 1);
    const QString err = r.errLines.join('\n');
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("message: Файл пустой"))) << err.toStdString();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("[1/3] H1a.hrm: blocked"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QRegularExpression(QStringLiteral("error: .*H7a.hrm")))) << err.toStdString();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("[3/3] H2a.hrm: 2 peaks"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(w.out + QStringLiteral("/H1a")));
    EXPECT_EQ(readTextLines(w.out + QStringLiteral("/H2a/peaks.txt")).size(), 2);
}

TEST(Batch, UsageErrorsExitWithTwo)
{
    for (const QStringList& args : {QStringList{}, QStringList{"--bogus", "x.hrm"}, QStringList{"--out"}}) {
        const BatchRun r = runBatch(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.errLines.join('\n').contains(QStringLiteral("usage: ze6r-batch")));
    }
}

TEST(Batch, UnreadableSettingsAreToldAndOnlyWhatWasReadIsWrittenBack)
{
    // A missing pictfms does not keep treat.dat from being read: the run's method is the
    // workspace's, and treat.dat gets back its own settings with the last file.
    BatchWorkspace w;
    removeIfExists(pictureFormatsPath(w.p));
    const QStringList before = readTextLines(settingsPath(w.p));
    const QString good = w.write("SERIES1/H2a.hrm", separatedPeaks({30}));
    BatchRun r = runBatch({"--workspace", w.dir.path(), good});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errLines.join('\n').contains(QStringLiteral("pictfms")));
    const QStringList after = readTextLines(settingsPath(w.p));
    EXPECT_EQ(after.mid(0, 10), before.mid(0, 10));
    EXPECT_EQ(after.value(17), QStringLiteral("H2a.hrm"));

    // treat.dat there but not readable as a file: told, and never written over.
    removeIfExists(settingsPath(w.p));
    ASSERT_TRUE(QDir().mkpath(settingsPath(w.p) + QStringLiteral("/keep")));
    r = runBatch({"--workspace", w.dir.path(), good});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.errLines.join('\n').contains(QStringLiteral("treat.dat")));
    EXPECT_TRUE(QFileInfo(settingsPath(w.p) + QStringLiteral("/keep")).isDir());
}

TEST(Batch, FileWhoseReferencesAreNotFoundGivesItsPeaksAndCountsAsNotProcessed)
{
    BatchWorkspace w;
    // Enough peaks for the reference search, and a main reference the list does not hold.
    w.p.method.mainReferenceName = QStringLiteral("нет такого вещества");
    writeTextLines(settingsPath(w.p), settingsLines(w.p));
    std::vector<double> times;
    for (int k = 0; k < 60; ++k) times.push_back(20 + 10 * k);
    const QString a = w.write("SERIES1/H1a.hrm", separatedPeaks(times, 2000, 640));

    const BatchRun r = runBatch({"--workspace", w.dir.path(), "--out", w.out, a});
    const QString err = r.errLines.join('\n');
    EXPECT_TRUE(err.contains(QStringLiteral("message: Уточните имя главного репера"))) << err.toStdString();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("[1/1] H1a.hrm: 60 peaks, references not found"))) << err.toStdString();
    EXPECT_EQ(r.exitCode, 1) << err.toStdString();
    // Its marking is complete: peaks and passport are given.
    EXPECT_EQ(readTextLines(w.out + QStringLiteral("/H1a/peaks.txt")).size(), 60);
    EXPECT_TRUE(QFileInfo::exists(w.out + QStringLiteral("/H1a/pasp.txt")));
}

TEST(Batch, ArithmeticFailureOnOneFileIsToldAndTheNextStillRuns)
{
    BatchWorkspace w;
    // A reference time no real can hold, in every section of the reference archive.
    const QString pp = joinCi(w.dir.path(), {QStringLiteral("SPACE"), QStringLiteral("pp")});
    QStringList lines = readTextLines(pp);
    for (QString& line : lines)
        if (!line.startsWith(QLatin1Char('#')) && line.size() > 11) line.replace(4, 7, QStringLiteral("9e99999"));
    writeTextLines(pp, lines);
    std::vector<double> times;
    for (int k = 0; k < 60; ++k) times.push_back(20 + 10 * k);
    const QString many = w.write("SERIES1/H1a.hrm", separatedPeaks(times, 2000, 640));
    const QString few = w.write("SERIES1/H2a.hrm", separatedPeaks({30}));

    const BatchRun r = runBatch({"--workspace", w.dir.path(), "--out", w.out, many, few});
    const QString err = r.errLines.join('\n');
    EXPECT_EQ(r.exitCode, 1) << err.toStdString();
    // The archive is named with its line, not the chromatogram with "Real6 overflow".
    EXPECT_TRUE(err.contains(QRegularExpression(QStringLiteral("message: Невозможно найти реперы: .*строка 2: число \"9e99999\".*SPACE/pp"))))
        << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Real6"))) << err.toStdString();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("[1/2] H1a.hrm: 60 peaks, references not found"))) << err.toStdString();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("[2/2] H2a.hrm: 1 peaks"))) << err.toStdString();
    EXPECT_EQ(readTextLines(pp), lines);
}

TEST(Batch, WorkspaceWithoutStandardOrReferenceArchiveStillGivesEveryTableOutput)
{
    // A new installation has neither stt nor SPACE/pp. A record with few peaks never looks its
    // references up, so nothing writes them: its table, groups and boiling curves are built all
    // the same. A record whose references are looked up writes both on its road, and their
    // copies go beside its table.
    BatchWorkspace w;
    const QString stt = w.dir.path() + QStringLiteral("/stt");
    const QString pp = joinCi(w.dir.path(), {QStringLiteral("SPACE"), QStringLiteral("pp")});
    ASSERT_TRUE(QFile::remove(stt));
    ASSERT_TRUE(QFile::remove(pp));
    const QString few = w.write("SERIES1/H1a.hrm", separatedPeaks({20, 45, 70, 95}));
    std::vector<double> times;
    for (int k = 0; k < 60; ++k) times.push_back(20 + 10 * k);
    const QString many = w.write("SERIES1/H2a.hrm", separatedPeaks(times, 2000, 640));

    const BatchRun r =
        runBatch({"--workspace", w.dir.path(), "--out", w.out, "--table", "--groups", "--boiling", few, many});
    const QString err = r.errLines.join('\n');
    // H2a's main reference is not among the references its new conditions start from: it
    // counts as not processed, and still gets every output.
    EXPECT_EQ(r.exitCode, 1) << err.toStdString();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("[2/2] H2a.hrm: 60 peaks, references not found"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("error:"))) << err.toStdString();
    for (const char* base : {"/H1a/", "/H2a/"})
        for (const char* name : {"peaks.txt", "tabl.txt", "tablr.txt", "boiling.txt"})
            EXPECT_TRUE(QFileInfo::exists(w.out + QLatin1String(base) + QLatin1String(name))) << base << name;
    EXPECT_FALSE(QFileInfo::exists(w.out + QStringLiteral("/H1a/stt")));
    EXPECT_FALSE(QFileInfo::exists(w.out + QStringLiteral("/H1a/SPACE/pp")));
    ASSERT_TRUE(QFileInfo::exists(stt));
    ASSERT_TRUE(QFileInfo::exists(pp));
    EXPECT_EQ(readWholeFile(w.out + QStringLiteral("/H2a/stt")), readWholeFile(stt));
    EXPECT_EQ(readWholeFile(w.out + QStringLiteral("/H2a/SPACE/pp")), readWholeFile(pp));
}
