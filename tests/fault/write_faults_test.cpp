// Every write fault survived: with the preloaded fault library, the N-th open, write, flush,
// rename or close on the workspace fails with ENOSPC or EIO, for every N that an Enter, an R, an
// "St" and a `ze6r-batch --table --groups --boiling --convert` run reach. After each, every file
// of the workspace holds its old bytes or its complete new bytes, a failure before the renames
// changed no file at all, no temporary is left, and the failure was reported with its cause.
//
// ZE6R_FAULT_FULL=1 makes the batch sweep longer (scripts/fault-sweep).
#include "app/program.h"
#include "app/settings.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/text_file.h"
#include "fixtures/copy_tree.h"
#include "fixtures/workspace_files.h"
#include "groups/group_composition.h"
#include "identification/peak_table.h"
#include "identification/standard_conversion.h"
#include "marking/parameters.h"
#include "marking/pipeline.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <memory>

using namespace ze6r;
using ze6r::testing::FileSnapshot;

namespace {

constexpr int kOps = 5;
const char* const kOpNames[kOps] = {"open", "write", "fsync", "rename", "close"};
constexpr int kRename = 3;

struct Shim {
    void (*arm)(const char*, int, long, int) = nullptr;
    long (*count)(int) = nullptr;
    int (*fired)() = nullptr;
    void (*order)(long*, long*) = nullptr;
    bool present() const { return arm && count && fired && order; }
    void disarm() const { arm(nullptr, -1, 0, 0); }
};

Shim shim()
{
    Shim s;
    s.arm = reinterpret_cast<void (*)(const char*, int, long, int)>(dlsym(RTLD_DEFAULT, "ze6r_fault_arm"));
    s.count = reinterpret_cast<long (*)(int)>(dlsym(RTLD_DEFAULT, "ze6r_fault_count"));
    s.fired = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "ze6r_fault_fired"));
    s.order = reinterpret_cast<void (*)(long*, long*)>(dlsym(RTLD_DEFAULT, "ze6r_fault_order"));
    return s;
}

QString causeText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// What a fault left: each file old or new, all old or all new when the fault came before the
// renames (or after them, at the folder flush), no temporary; sameAs lists further whole states
// an action may rightly end in.
void expectOldOrNew(const FileSnapshot& before, const FileSnapshot& after, const FileSnapshot& now, int op,
                    const std::string& where, const QList<FileSnapshot>& alsoWhole = {},
                    const QStringList& ownAction = {})
{
    QStringList names = before.keys() + after.keys() + now.keys();
    names.removeDuplicates();
    for (const QString& name : names) {
        EXPECT_FALSE(isReplacementTemporary(QFileInfo(name).fileName())) << where << ": left " << name.toStdString();
        if (ownAction.contains(name)) {
            // Written by its own action from whatever state the run reached: it must be whole.
            EXPECT_TRUE(now.value(name).endsWith("\r\n")) << where << ": " << name.toStdString() << " cut short";
            continue;
        }
        const bool old = before.contains(name) == now.contains(name) && before.value(name) == now.value(name);
        const bool neu = after.contains(name) == now.contains(name) && after.value(name) == now.value(name);
        bool other = false;
        for (const FileSnapshot& s : alsoWhole)
            other = other || (s.contains(name) == now.contains(name) && s.value(name) == now.value(name));
        EXPECT_TRUE(old || neu || other) << where << ": " << name.toStdString() << " holds neither its old nor its new bytes";
    }
    // Files another action writes (ze6r-batch's settings at the end of the run) are left out of
    // the all-or-nothing comparison.
    auto without = [&ownAction](FileSnapshot f) {
        for (const QString& name : ownAction) f.remove(name);
        return f;
    };
    if (op != kRename) {
        const FileSnapshot n = without(now);
        bool whole = n == without(before) || n == without(after);
        for (const FileSnapshot& s : alsoWhole) whole = whole || n == without(s);
        EXPECT_TRUE(whole) << where << ": part of the action written";
    }
}

// R without its octane line: a bins file that cannot be read is told, and the tables computed
// are still written.
FileSnapshot withoutOctaneLine(FileSnapshot files)
{
    QByteArray& tablr = files[QStringLiteral("tablr.txt")];
    tablr.truncate(tablr.lastIndexOf("\r\n", tablr.size() - 3) + 2);
    return files;
}

enum class Action { Enter, R, St };

struct ActionCase {
    Action action;
    const char* name;
    // The order in which the action's files must take their names: the chromatogram first, the
    // backup before the library, the archive before stt, which names a section of it, the
    // derived tables last.
    QStringList renameOrder;
};

// The road up to the action, as the window goes it: settings, the parameters window's start,
// the demo standard mixture opened and processed (and its peak table for R and "St").
std::unique_ptr<Program> prepared(const QString& ws, Action a, QStringList& said)
{
    // Files remembered from the run before would spare opens the sweep counts on.
    forgetTextFiles();
    auto p = std::make_unique<Program>();
    p->programDir = ws;
    p->ui.inform = [&said](const QString& t) { said << t; };
    readSettings(*p);
    if (p->chrom.adcFrequency < 16) p->chrom.adcFrequency = 16.0L;
    showParameters(*p);
    takeChosenChromatogram(*p, ws + QStringLiteral("/DATA/DEMO/H1a.hrm"));
    processChromatogram(*p);
    if (a != Action::Enter) buildPeakTable(*p);
    return p;
}

// Runs the action; returns what it reported (the error it threw and what it told).
QString act(Program& p, Action a, QStringList& said)
{
    QString reported;
    try {
        if (a == Action::Enter) buildPeakTable(p);
        if (a == Action::R) computeGroupComposition(p);
        if (a == Action::St) convertToStandard(p);
    } catch (const IoError& e) {
        reported = e.message();
    } catch (const std::exception& e) {
        reported = QString::fromLocal8Bit(e.what());
    }
    return reported + QLatin1Char('\n') + said.join(QLatin1Char('\n'));
}

class ActionFaults : public ::testing::TestWithParam<ActionCase> {
protected:
    // The fault library found and counting nothing, and a fresh copy of the demo workspace.
    void SetUp() override
    {
        s = shim();
        ASSERT_TRUE(s.present()) << "run with LD_PRELOAD of the fault library";
        s.disarm();
        ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
    }

    Shim s;
    QTemporaryDir dir;
    const QString ws = dir.path() + QStringLiteral("/ws");
};

}  // namespace

TEST_P(ActionFaults, EveryFailingCallLeavesOldOrNewFilesAndIsReported)
{
    const Action a = GetParam().action;

    QStringList said;
    auto p = prepared(ws, a, said);
    const FileSnapshot before = ze6r::testing::snapshotFiles(ws);
    s.arm(ws.toLocal8Bit().constData(), -1, 0, 0);  // count only
    said.clear();
    act(*p, a, said);
    long calls[kOps];
    for (int op = 0; op < kOps; ++op) calls[op] = s.count(op);
    s.disarm();
    const FileSnapshot after = ze6r::testing::snapshotFiles(ws);
    ASSERT_NE(before, after) << "the action wrote nothing";
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value()) {
            EXPECT_TRUE(GetParam().renameOrder.contains(it.key())) << "unexpected file " << it.key().toStdString();
        }
    }
    ASSERT_GT(calls[kRename], 0);

    QList<FileSnapshot> alsoWhole;
    if (a == Action::R) alsoWhole << withoutOctaneLine(after);

    int runs = 0;
    for (int op = 0; op < kOps; ++op) {
        for (long n = 1; n <= calls[op]; ++n) {
            const int err = (n % 2) ? ENOSPC : EIO;
            ze6r::testing::restoreFiles(ws, before);
            said.clear();
            p = prepared(ws, a, said);
            said.clear();
            s.arm(ws.toLocal8Bit().constData(), op, n, err);
            const QString reported = act(*p, a, said);
            const int fired = s.fired();
            s.disarm();
            const std::string where = std::string(GetParam().name) + " " + kOpNames[op] + " #" + std::to_string(n);
            ASSERT_EQ(fired, 1) << where << ": the call was not reached again";
            const FileSnapshot now = ze6r::testing::snapshotFiles(ws);
            // A call that could fail harmlessly (the look whether a file already holds its new
            // bytes) may pass unreported when the action still wrote everything.
            if (now != after) {
                EXPECT_TRUE(reported.contains(causeText(err))) << where << ": reported " << reported.toStdString();
            }
            expectOldOrNew(before, after, now, op, where, alsoWhole);
            if (op == kRename) {
                // The n-th rename failed: exactly the files before it in the order are new.
                QStringList changed;
                for (const QString& name : GetParam().renameOrder)
                    if (before.value(name) != after.value(name)) changed << name;
                for (int i = 0; i < changed.size(); ++i)
                    EXPECT_EQ(now.value(changed[i]), (i < n - 1 ? after : before).value(changed[i]))
                        << where << ": " << changed[i].toStdString();
            }
            ++runs;
        }
    }
    // An R reads the library and the tables the road before it read already: its calls are
    // those of oktan, tabl.txt and the replacement of tablr.txt.
    EXPECT_GT(runs, 5);
}

// The order that makes the replacement durable: every temporary of the action is flushed before
// the first name changes, and every folder that received a name is flushed after the last one.
TEST_P(ActionFaults, EveryTemporaryIsFlushedBeforeTheRenamesAndEveryFolderAfterThem)
{
    const Action a = GetParam().action;
    QStringList said;
    auto p = prepared(ws, a, said);
    s.arm(ws.toLocal8Bit().constData(), -1, 0, 0);  // count only
    act(*p, a, said);
    long unsynced = -1, unflushed = -1;
    s.order(&unsynced, &unflushed);
    const long renames = s.count(kRename);
    s.disarm();
    ASSERT_GT(renames, 0);
    EXPECT_EQ(unsynced, 0) << renames << " renames";
    EXPECT_EQ(unflushed, 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionFaults,
                         ::testing::Values(ActionCase{Action::Enter, "Enter",
                                                      {"DATA/DEMO/H1a.hrm", "SPACE/pp", "stt", "tabl.txt"}},
                                           ActionCase{Action::R, "R", {"tablr.txt"}},
                                           ActionCase{Action::St, "St", {"piano.bak", "piano.dat"}}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The counts the fault library wrote at the end of a run: the calls, fired, renames unsynced,
// folders unflushed. False when the report is missing or short.
bool readFaultReport(const QString& path, long (&counts)[kOps + 3])
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> words = f.readAll().simplified().split(' ');
    for (int i = 0; i < kOps + 3 && i < words.size(); ++i) counts[i] = words[i].toLong();
    return words.size() == kOps + 3;
}

struct BatchResult {
    int exitCode = -1;
    QString err;
    long counts[kOps + 3] = {};  // the calls, fired, renames unsynced, folders unflushed
};

BatchResult runBatch(const QString& ws, const QString& file, const QString& report, int op, long at, int err)
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZE6R_FAULT_SHIM));
    env.insert(QStringLiteral("ZE6R_FAULT_DIR"), ws);
    env.insert(QStringLiteral("ZE6R_FAULT_OP"), op >= 0 ? QString::fromLatin1(kOpNames[op]) : QString());
    env.insert(QStringLiteral("ZE6R_FAULT_AT"), QString::number(at));
    env.insert(QStringLiteral("ZE6R_FAULT_ERRNO"), err == ENOSPC ? QStringLiteral("ENOSPC") : QStringLiteral("EIO"));
    env.insert(QStringLiteral("ZE6R_FAULT_REPORT"), report);
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(ZE6R_BATCH_EXE),
               {QStringLiteral("--workspace"), ws, QStringLiteral("--table"), QStringLiteral("--groups"),
                QStringLiteral("--boiling"), QStringLiteral("--convert"), ws + QStringLiteral("/DATA/DEMO/") + file});
    BatchResult r;
    EXPECT_TRUE(proc.waitForFinished(60000));
    r.exitCode = proc.exitCode();
    r.err = QString::fromLocal8Bit(proc.readAllStandardError());
    readFaultReport(report, r.counts);
    return r;
}

}  // namespace

TEST(BatchFaults, EveryFailingCallOfAFileLeavesOldOrNewFilesAndIsReported)
{
    // ./run-tests: the standard mixture, each call with one of the two causes; the long sweep
    // (ZE6R_FAULT_FULL=1) adds a gasoline with an ethanol peak and takes both causes at each call.
    const bool full = qEnvironmentVariableIntValue("ZE6R_FAULT_FULL") == 1;
    const QStringList files = full ? QStringList{QStringLiteral("H1a.hrm"), QStringLiteral("H6a.hrm")}
                                   : QStringList{QStringLiteral("H1a.hrm")};
    int runs = 0;
    for (const QString& file : files) {
        QTemporaryDir dir;
        const QString ws = dir.path() + QStringLiteral("/ws");
        const QString report = dir.path() + QStringLiteral("/counts");
        ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
        const FileSnapshot before = ze6r::testing::snapshotFiles(ws);
        const BatchResult clean = runBatch(ws, file, report, -1, 0, EIO);
        ASSERT_EQ(clean.exitCode, 0) << clean.err.toStdString();
        // Every temporary flushed before the renames, every folder after them.
        EXPECT_EQ(clean.counts[kOps + 1], 0) << file.toStdString() << ": renames before the temporaries were flushed";
        EXPECT_EQ(clean.counts[kOps + 2], 0) << file.toStdString() << ": folders not flushed after their renames";
        FileSnapshot after = ze6r::testing::snapshotFiles(ws);
        after.remove(QStringLiteral(".ze6r.lock"));
        ASSERT_NE(before, after);
        const FileSnapshot octaneLost = withoutOctaneLine(after);

        for (int op = 0; op < kOps; ++op) {
            for (long n = 1; n <= clean.counts[op]; ++n) {
                for (const int err : {ENOSPC, EIO}) {
                    if (!full && err != ((n % 2) ? ENOSPC : EIO)) continue;
                    ze6r::testing::restoreFiles(ws, before);
                    const BatchResult r = runBatch(ws, file, report, op, n, err);
                    const std::string where = file.toStdString() + " batch " + kOpNames[op] + " #" + std::to_string(n);
                    ASSERT_EQ(r.counts[kOps], 1) << where << ": the call was not reached";
                    FileSnapshot now = ze6r::testing::snapshotFiles(ws);
                    now.remove(QStringLiteral(".ze6r.lock"));
                    // An archive that cannot be read places no references: the road goes on
                    // without them, as for references not found, and pp stays as it was.
                    if (r.err.contains(QStringLiteral("Невозможно найти реперы: ") + causeText(err))) {
                        EXPECT_EQ(now.value(QStringLiteral("SPACE/pp")), before.value(QStringLiteral("SPACE/pp"))) << where;
                        for (const QString& name : now.keys())
                            EXPECT_FALSE(isReplacementTemporary(QFileInfo(name).fileName())) << where << ": left " << name.toStdString();
                        ++runs;
                        continue;
                    }
                    if (now != after) {
                        if (now != octaneLost) {
                            EXPECT_NE(r.exitCode, 0) << where << ": failure reported as success";
                        }
                        EXPECT_TRUE(r.err.contains(causeText(err))) << where << ": " << r.err.toStdString();
                    }
                    expectOldOrNew(before, after, now, op, where, {octaneLost},
                                   {QStringLiteral("SPACE/treat.dat"), QStringLiteral("SPACE/pictfms")});
                    ++runs;
                }
            }
        }
    }
    EXPECT_GT(runs, 20);
}

namespace {

struct FilesRun {
    int exitCode = -1;
    QString err;
};

// ze6r-batch --table --groups --boiling --convert --out over files of ws/DATA/DEMO, the op-th
// call of kind op under ws failing with EIO (op -1: none).
FilesRun runFiles(const QString& ws, const QString& out, const QStringList& files, int op, long at,
                  const QString& watched = QString(), const QString& report = QString())
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZE6R_FAULT_SHIM));
    env.insert(QStringLiteral("ZE6R_FAULT_DIR"), watched.isEmpty() ? ws : watched);
    env.insert(QStringLiteral("ZE6R_FAULT_OP"), op >= 0 ? QString::fromLatin1(kOpNames[op]) : QString());
    env.insert(QStringLiteral("ZE6R_FAULT_AT"), QString::number(at));
    env.insert(QStringLiteral("ZE6R_FAULT_ERRNO"), QStringLiteral("EIO"));
    if (report.isEmpty()) env.remove(QStringLiteral("ZE6R_FAULT_REPORT"));
    else env.insert(QStringLiteral("ZE6R_FAULT_REPORT"), report);
    proc.setProcessEnvironment(env);
    QStringList args = {QStringLiteral("--workspace"), ws, QStringLiteral("--out"), out, QStringLiteral("--table"),
                        QStringLiteral("--groups"), QStringLiteral("--boiling"), QStringLiteral("--convert")};
    for (const QString& f : files) args << ws + QStringLiteral("/DATA/DEMO/") + f;
    proc.start(QStringLiteral(ZE6R_BATCH_EXE), args);
    FilesRun r;
    EXPECT_TRUE(proc.waitForFinished(60000));
    r.exitCode = proc.exitCode();
    r.err = QString::fromLocal8Bit(proc.readAllStandardError());
    return r;
}

void expectSameTrees(const QString& a, const QString& b, const std::string& what)
{
    for (const QString& sub : {QString(), QStringLiteral("-out")}) {
        FileSnapshot x = ze6r::testing::snapshotFiles(a + sub), y = ze6r::testing::snapshotFiles(b + sub);
        x.remove(QStringLiteral(".ze6r.lock"));
        y.remove(QStringLiteral(".ze6r.lock"));
        ASSERT_EQ(x.keys(), y.keys()) << what;
        for (const QString& name : x.keys()) EXPECT_EQ(x[name], y[name]) << what << ": " << name.toStdString();
    }
}

}  // namespace

// A file's replacement is written while the next file is computed from what it holds. When the
// writing fails, the next file is computed again from the workspace as the failure left it: the
// run ends as the two files run one after the other, and only the first is told failed.
TEST(BatchFaults, TheFileAfterAFailedWritingIsComputedFromTheWorkspaceAsLeft)
{
    // --convert: the library column the first file writes names the second file's peaks.
    struct Case {
        int op;
        long at;
        const char* what;
    };
    const Case cases[] = {
        {2, 1, "the first flush: nothing of the first file renamed"},
        {kRename, 1, "its chromatogram's rename"},
        {kRename, 3, "after the chromatogram and piano.bak were renamed"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString together = dir.path() + QStringLiteral("/together"), apart = dir.path() + QStringLiteral("/apart");
        ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), together));
        ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), apart));
        const QString h1 = QStringLiteral("H1a.hrm"), h2 = QStringLiteral("H2a.hrm");

        const FilesRun both = runFiles(together, together + QStringLiteral("-out"), {h1, h2}, c.op, c.at);
        EXPECT_EQ(both.exitCode, 1) << c.what;
        EXPECT_TRUE(both.err.contains(QStringLiteral("[1/2] H1a.hrm: failed"))) << c.what << ": " << both.err.toStdString();
        EXPECT_TRUE(both.err.contains(causeText(EIO))) << c.what;
        EXPECT_TRUE(both.err.contains(QStringLiteral("[2/2] H2a.hrm: 156 peaks"))) << c.what << ": " << both.err.toStdString();

        const FilesRun first = runFiles(apart, apart + QStringLiteral("-out"), {h1}, c.op, c.at);
        EXPECT_TRUE(first.err.contains(QStringLiteral("[1/1] H1a.hrm: failed"))) << c.what;
        const FilesRun second = runFiles(apart, apart + QStringLiteral("-out"), {h2}, -1, 0);
        EXPECT_EQ(second.exitCode, 0) << c.what << ": " << second.err.toStdString();

        for (const QString& sub : {QString(), QStringLiteral("-out")}) {
            FileSnapshot a = ze6r::testing::snapshotFiles(together + sub), b = ze6r::testing::snapshotFiles(apart + sub);
            a.remove(QStringLiteral(".ze6r.lock"));
            b.remove(QStringLiteral(".ze6r.lock"));
            ASSERT_EQ(a.keys(), b.keys()) << c.what;
            for (const QString& name : a.keys()) EXPECT_EQ(a[name], b[name]) << c.what << ": " << name.toStdString();
        }
    }
}

// The files of a run are written a few together. A writing that fails in the middle of them
// leaves the files before it written and told, the failed one told failed, and the files after
// it computed again from the workspace as the failure left it: the run ends as the files run in
// three runs, before, the failing one, after.
TEST(BatchFaults, AFailureAmongFilesWrittenTogetherEndsAsTheFilesRunApart)
{
    const QStringList files = {QStringLiteral("H1a.hrm"), QStringLiteral("H2a.hrm"), QStringLiteral("H3a.hrm"),
                               QStringLiteral("H4a.hrm"), QStringLiteral("H5a.hrm")};
    QTemporaryDir dir;
    const QString together = dir.path() + QStringLiteral("/together"), apart = dir.path() + QStringLiteral("/apart");
    for (const QString& ws : {together, apart})
        ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
    // The first rename in the third file's output folder fails: its workspace files before it in
    // the order are new, the rest old.
    const QString third = QStringLiteral("-out/H3a");
    const FilesRun all = runFiles(together, together + QStringLiteral("-out"), files, kRename, 1, together + third);
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_TRUE(all.err.contains(causeText(EIO)));
    EXPECT_TRUE(all.err.contains(QStringLiteral("[3/5] H3a.hrm: failed"))) << all.err.toStdString();

    const QString out = apart + QStringLiteral("-out");
    const FilesRun first = runFiles(apart, out, files.mid(0, 2), -1, 0);
    const FilesRun failing = runFiles(apart, out, files.mid(2, 1), kRename, 1, apart + third);
    const FilesRun rest = runFiles(apart, out, files.mid(3), -1, 0);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(failing.exitCode, 1);
    EXPECT_EQ(rest.exitCode, 0);
    // The files' lines, without their places in the run, tell the same in the same order.
    const auto told = [](const QString& err) {
        QStringList lines;
        for (const QString& line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines << (line.startsWith(QLatin1Char('[')) ? line.section(QLatin1Char(' '), 1) : line);
        return lines;
    };
    QStringList expected = told(first.err) + told(failing.err) + told(rest.err);
    for (QString& line : expected) line.replace(apart, together);
    EXPECT_EQ(told(all.err), expected) << all.err.toStdString() << "--- apart:\n" << expected.join(QLatin1Char('\n')).toStdString();
    expectSameTrees(together, apart, "a failure in the third of five files");
}

// The output folders a run makes are names in the folders above them: they are flushed with the
// files written into them, so that a file told written does not lose its folder to a power cut.
TEST(BatchFaults, EveryFolderMadeForTheOutputIsFlushedInTheFolderAboveIt)
{
    QTemporaryDir dir;
    const QString ws = dir.path() + QStringLiteral("/ws"), report = dir.path() + QStringLiteral("/counts");
    ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
    // The output folder and the folders of both files are new.
    const FilesRun run = runFiles(ws, dir.path() + QStringLiteral("/out/run"), {QStringLiteral("H1a.hrm"), QStringLiteral("H2a.hrm")},
                                  -1, 0, dir.path(), report);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    long counts[kOps + 3] = {};
    ASSERT_TRUE(readFaultReport(report, counts));
    EXPECT_EQ(counts[kOps + 1], 0) << "renames before the temporaries were flushed";
    EXPECT_EQ(counts[kOps + 2], 0) << "folders not flushed after their new names";
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/out/run/H2a/SPACE/pp")).isFile());
}
