#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace ze6r;

namespace {

QStringList entries(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// The number of a process that has ended: a child that exited and was reaped.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace

TEST(ActionFiles, HeldFilesAreSeenByReadersAndReachTheDiskOnlyAtCommit)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("pp"), b = dir.filePath("tabl.txt");
    replaceFile(a, "old pp");
    {
        ActionFiles action;
        replaceFile(a, "new pp");
        writeTextLines(b, {QStringLiteral("строка")});
        {
            ActionFiles inner;  // joins the outer scope: its commit writes nothing yet
            replaceFile(a, "newer pp");
            inner.commit();
        }
        EXPECT_EQ(readWholeFile(a), QByteArray("newer pp"));
        EXPECT_EQ(readTextLines(b), QStringList{QStringLiteral("строка")});
        EXPECT_TRUE(fileExists(b));
        QFile onDisk(a);
        ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly));
        EXPECT_EQ(onDisk.readAll(), QByteArray("old pp"));
        EXPECT_FALSE(QFile::exists(b));
        action.commit();
    }
    EXPECT_EQ(readWholeFile(a), QByteArray("newer pp"));
    EXPECT_EQ(readWholeFile(b), QByteArray("\xf1\xf2\xf0\xee\xea\xe0\r\n"));
    EXPECT_EQ(entries(dir.path()), (QStringList{"pp", "tabl.txt"}));  // no temporary left
}

TEST(ActionFiles, AScopeLeftWithoutCommitChangesNothing)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("H1a.hrm");
    replaceFile(a, "measured");
    try {
        ActionFiles action;
        replaceFile(a, "marked");
        replaceFile(dir.filePath("stt"), "key");
        throw IoError(dir.filePath("piano.dat"), QStringLiteral("stoi"));
    } catch (const IoError&) {
    }
    EXPECT_EQ(readWholeFile(a), QByteArray("measured"));
    EXPECT_EQ(entries(dir.path()), QStringList{"H1a.hrm"});
}

// A chromatogram held by an action goes to its temporary at once, so that its bytes travel to
// the disk while the action computes the rest; the name changes only at the commit, and a
// temporary the action no longer needs is gone.
TEST(ActionFiles, AChromatogramIsWrittenAheadAndItsTemporaryGoesWithTheScope)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("H1a.hrm");
    const QByteArray measured(200000, 'm'), marked(200000, 'k'), remarked(200001, 'r');
    replaceFile(a, measured);
    auto onDisk = [&a] {
        QFile f(a);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        ActionFiles action;
        replaceFile(a, marked);
        EXPECT_EQ(entries(dir.path()).size(), 2);  // the file and its temporary
        EXPECT_EQ(onDisk(), measured);
    }  // dropped
    EXPECT_EQ(onDisk(), measured);
    EXPECT_EQ(entries(dir.path()), QStringList{"H1a.hrm"});
    {
        ActionFiles action;
        replaceFile(a, marked);
        replaceFile(a, remarked);  // held again: one temporary, the last content's
        EXPECT_EQ(entries(dir.path()).size(), 2);
        replaceFile(a, measured);  // what the disk holds already: nothing to write
        EXPECT_EQ(entries(dir.path()), QStringList{"H1a.hrm"});
        replaceFile(a, remarked);
        EXPECT_EQ(onDisk(), measured);
        action.commit();
    }
    EXPECT_EQ(onDisk(), remarked);
    EXPECT_EQ(entries(dir.path()), QStringList{"H1a.hrm"});
}

TEST(ActionFiles, AFailedCommitLeavesEveryFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("pp");
    replaceFile(a, "old");
    ActionFiles action;
    replaceFile(a, "new");
    replaceFile(dir.filePath("missing/tabl.txt"), "table");  // its folder does not exist
    try {
        action.commit();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(dir.filePath("missing/tabl.txt")));
        EXPECT_TRUE(e.message().contains(QString::fromLocal8Bit(strerror(ENOENT))));
    }
    EXPECT_EQ(readWholeFile(a), QByteArray("old"));
    EXPECT_EQ(entries(dir.path()), QStringList{"pp"});
}

TEST(FileReplace, KeepsTheGivenTimeAlsoForUnchangedBytes)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("a.hrm");
    replaceFile(p, "old content");
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1000000000);
    replaceFileKeepingTime(p, "old content", t);
    EXPECT_EQ(modificationTime(p).toSecsSinceEpoch(), t.toSecsSinceEpoch());
    ActionFiles action;
    replaceFileKeepingTime(p, "new", t.addSecs(60));
    EXPECT_EQ(modificationTime(p).toSecsSinceEpoch(), t.toSecsSinceEpoch() + 60);  // the held time, before the commit
    action.commit();
    EXPECT_EQ(QFileInfo(p).lastModified().toSecsSinceEpoch(), t.toSecsSinceEpoch() + 60);
    EXPECT_EQ(readWholeFile(p), QByteArray("new"));
}

TEST(Temporaries, HaveNamesNoListMatchesAndThoseOfEndedProcessesAreRemoved)
{
    QTemporaryDir dir;
    const pid_t ended = endedProcess();
    const QString dead = QStringLiteral(".ze6r-%1-7.tmp").arg(ended);
    const QString mine = QStringLiteral(".ze6r-%1-7.tmp").arg(::getpid());
    for (const QString& name : {dead, mine, QStringLiteral("z.hrm"), QStringLiteral("z")}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(isReplacementTemporary(dead));
    EXPECT_FALSE(isReplacementTemporary(QStringLiteral("z.hrm")));
    EXPECT_FALSE(isReplacementTemporary(QStringLiteral(".ze6r-12-3.tmp.hrm")));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.hrm")}, QDir::Files).contains(QStringLiteral("z.hrm")));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.hrm"), QStringLiteral("z")}, QDir::Files).size(), 2);

    EXPECT_EQ(removeDeadTemporaries(dir.path()), 1);
    // A running process's temporary stays, and so do files the program did not make.
    EXPECT_EQ(entries(dir.path()), (QStringList{mine, QStringLiteral("z"), QStringLiteral("z.hrm")}));
}

TEST(FileReplace, RefusedFolderIsNeverWritten)
{
    QTemporaryDir dir, other;
    const QString a = dir.filePath("SPACE/pp");
    QDir(dir.path()).mkpath("SPACE");
    replaceFile(a, "old");
    refuseWritesUnder(dir.path(), QStringLiteral("рабочую папку использует процесс 1"));
    try {
        replaceFile(a, "new");
        FAIL() << "written";
    } catch (const IoError& e) {
        EXPECT_EQ(e.cause(), QStringLiteral("рабочую папку использует процесс 1"));
    }
    replaceFile(a, "old");  // nothing to write: not refused
    EXPECT_EQ(readWholeFile(a), QByteArray("old"));
    replaceFile(other.filePath("x"), "y");  // another folder is not concerned
    EXPECT_EQ(readWholeFile(other.filePath("x")), QByteArray("y"));
}

// A commit written in the background: the next action reads the files it holds, and its own
// commit comes after it; a failure is thrown from wait() with the file and the cause.
TEST(BackgroundCommit, TheNextActionReadsWhatItHoldsAndCommitsAfterIt)
{
    QTemporaryDir dir;
    const QString pp = dir.filePath("pp"), tabl = dir.filePath("tabl.txt"), tablr = dir.filePath("tablr.txt");
    replaceFile(pp, "old pp");
    BackgroundCommit writing;
    {
        ActionFiles first;
        replaceFile(pp, "pp of the first file");
        writeTextLines(tabl, {QStringLiteral("first")});
        writing.add(first);
        writing.start();
    }
    {
        ActionFiles second;
        EXPECT_EQ(readWholeFile(pp), QByteArray("pp of the first file"));
        EXPECT_EQ(readTextLines(tabl), QStringList{QStringLiteral("first")});
        EXPECT_TRUE(fileExists(tabl));
        writeTextLines(tabl, {QStringLiteral("second")});
        replaceFile(tablr, "r");
        EXPECT_EQ(readTextLines(tabl), QStringList{QStringLiteral("second")});
        writing.wait();
        second.commit();
    }
    EXPECT_EQ(readWholeFile(pp), QByteArray("pp of the first file"));
    EXPECT_EQ(readTextLines(tabl), QStringList{QStringLiteral("second")});
    EXPECT_EQ(entries(dir.path()), (QStringList{"pp", "tabl.txt", "tablr.txt"}));

    {
        ActionFiles failing;
        replaceFile(pp, "never");
        replaceFile(dir.filePath("missing/stt"), "key");  // its folder does not exist
        writing.add(failing);
        writing.start();
    }
    EXPECT_EQ(readWholeFile(pp), QByteArray("never"));  // held until the writing is over
    try {
        writing.wait();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(dir.filePath("missing/stt")));
        EXPECT_TRUE(e.message().contains(QString::fromLocal8Bit(strerror(ENOENT))));
    }
    EXPECT_EQ(readWholeFile(pp), QByteArray("pp of the first file"));
    EXPECT_EQ(entries(dir.path()), (QStringList{"pp", "tabl.txt", "tablr.txt"}));
    writing.wait();  // nothing left to wait for
}

// Actions written together keep the order of their changes: a file that one action only gives
// its old time and the next action replaces ends with the next action's bytes and a time of its
// writing, not the older time set after it.
TEST(BackgroundCommit, ActionsWrittenTogetherEndAsWrittenOneAfterTheOther)
{
    QTemporaryDir dir;
    const QString hrm = dir.filePath("H1a.hrm"), pp = dir.filePath("pp");
    replaceFile(hrm, "marks");
    replaceFile(pp, "old pp");
    const QDateTime analysed = QDateTime::fromMSecsSinceEpoch(1500000000000);
    BackgroundCommit writing;
    {
        ActionFiles first;
        replaceFileKeepingTime(hrm, "marks", analysed);  // the same bytes, the analysis time
        replaceFile(pp, "pp of the first");
        writing.add(first);
    }
    {
        ActionFiles second;
        EXPECT_EQ(readWholeFile(pp), QByteArray("pp of the first"));
        replaceFile(hrm, "new marks");
        replaceFile(pp, "pp of the second");
        writing.add(second);
    }
    writing.start();
    const BackgroundCommit::Outcome o = writing.waitForParts();
    EXPECT_EQ(o.parts, 2u);
    EXPECT_FALSE(o.failure);
    EXPECT_EQ(readWholeFile(hrm), QByteArray("new marks"));
    EXPECT_EQ(readWholeFile(pp), QByteArray("pp of the second"));
    EXPECT_GT(QFileInfo(hrm).lastModified(), analysed.addDays(1));
}
