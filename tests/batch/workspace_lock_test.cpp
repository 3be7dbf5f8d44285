// One workspace, one writer: ze6r-batch refuses a workspace another process holds, naming it,
// takes over the lock of a process that has ended, and two runs started together never mix
// one chromatogram's data into another's file.
#include "common/file_replace.h"
#include "common/workspace_lock.h"
#include "fixtures/copy_tree.h"
#include "fixtures/workspace_files.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace ze6r;
using ze6r::testing::FileSnapshot;

namespace {

struct BatchRun {
    int exitCode = -1;
    QString err;
};

QStringList demoFiles(const QString& ws, bool reverse)
{
    QStringList files;
    for (int k = 1; k <= 7; ++k) files << ws + QStringLiteral("/DATA/DEMO/H%1a.hrm").arg(k);
    if (reverse) std::reverse(files.begin(), files.end());
    return files;
}

QStringList batchArgs(const QString& ws, const QStringList& files)
{
    return QStringList{QStringLiteral("--workspace"), ws, QStringLiteral("--table"), QStringLiteral("--groups")} + files;
}

BatchRun finish(QProcess& proc)
{
    EXPECT_TRUE(proc.waitForFinished(120000));
    return {proc.exitCode(), QString::fromLocal8Bit(proc.readAllStandardError())};
}

BatchRun runBatchOn(const QStringList& args)
{
    QProcess proc;
    proc.start(QStringLiteral(ZE6R_BATCH_EXE), args);
    return finish(proc);
}

struct Workspace {
    QTemporaryDir dir;
    QString ws = dir.path() + QStringLiteral("/ws");
    Workspace() { EXPECT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws)); }
};

// The part of a chromatogram file the batch never changes: header words 0-17 and the raw words
// with the comment (the marking save changes words 18-19 and what follows the comment).
QByteArray measured(const QByteArray& hrm)
{
    const auto* w = reinterpret_cast<const std::int16_t*>(hrm.constData());
    const qsizetype words = hrm.size() / 2;
    const qsizetype marks = static_cast<std::uint8_t>(w[18] & 0xFF);
    const qsizetype keep = words - 3 * marks - 1;
    return hrm.left(36) + hrm.mid(40, 2 * (keep - 20));
}

}  // namespace

TEST(WorkspaceLock, ABatchBesideAHolderIsRefusedNamingItAndWritesNothing)
{
    Workspace w;
    const FileSnapshot before = ze6r::testing::snapshotFiles(w.ws);
    WorkspaceLock lock;
    WorkspaceHolder holder;
    ASSERT_TRUE(lock.take(w.ws, QStringLiteral("ze6r"), holder));

    const BatchRun refused = runBatchOn(batchArgs(w.ws, demoFiles(w.ws, false)));
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("процесс %1 (ze6r)").arg(::getpid()))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(w.ws));
    FileSnapshot now = ze6r::testing::snapshotFiles(w.ws);
    now.remove(QStringLiteral(".ze6r.lock"));
    EXPECT_EQ(now, before);

    // A second holder in this process is refused as well and told who holds the folder.
    WorkspaceLock second;
    EXPECT_FALSE(second.take(w.ws, QStringLiteral("ze6r-batch"), holder));
    EXPECT_EQ(holder.pid, ::getpid());
    EXPECT_EQ(holder.program, QStringLiteral("ze6r"));

    lock.release();
    EXPECT_EQ(runBatchOn(batchArgs(w.ws, demoFiles(w.ws, false))).exitCode, 0);
}

TEST(WorkspaceLock, TheLockAndTheTemporariesOfAProcessThatEndedAreTakenOver)
{
    Workspace w;
    // A process that held the workspace and was killed: its lock file names it, its temporary
    // lies beside pp.
    const pid_t child = ::fork();
    if (child == 0) {
        WorkspaceLock lock;
        WorkspaceHolder h;
        lock.take(w.ws, QStringLiteral("ze6r-batch"), h);
        replaceFile(w.ws + QStringLiteral("/SPACE/.ze6r-%1-1.tmp").arg(::getpid()), "half a pp");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(QFile::exists(w.ws + QStringLiteral("/SPACE/.ze6r-%1-1.tmp").arg(child)));

    const BatchRun run = runBatchOn(batchArgs(w.ws, demoFiles(w.ws, false).mid(0, 1)));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(w.ws + QStringLiteral("/SPACE/.ze6r-%1-1.tmp").arg(child)));
    for (const QString& name : ze6r::testing::snapshotFiles(w.ws).keys())
        EXPECT_FALSE(isReplacementTemporary(QFileInfo(name).fileName())) << name.toStdString();
}

TEST(WorkspaceLock, TwoRunsStartedTogetherNeverMixChromatograms)
{
    Workspace w;
    QMap<QString, QByteArray> original;
    for (const QString& f : demoFiles(w.ws, false)) original[f] = measured(readWholeFile(f));
    for (int round = 0; round < 5; ++round) {
        QProcess forward, backward;
        forward.start(QStringLiteral(ZE6R_BATCH_EXE), batchArgs(w.ws, demoFiles(w.ws, false)));
        backward.start(QStringLiteral(ZE6R_BATCH_EXE), batchArgs(w.ws, demoFiles(w.ws, true)));
        const BatchRun a = finish(forward), b = finish(backward);
        // Each run either did its work or was refused whole; at least one did it.
        for (const BatchRun& r : {a, b}) {
            EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.err.toStdString();
            if (r.exitCode == 3) {
                EXPECT_TRUE(r.err.contains(QStringLiteral("занята"))) << r.err.toStdString();
            }
        }
        EXPECT_TRUE(a.exitCode == 0 || b.exitCode == 0);
        for (const QString& f : demoFiles(w.ws, false))
            EXPECT_EQ(measured(readWholeFile(f)), original[f]) << f.toStdString() << " round " << round;
    }
}
