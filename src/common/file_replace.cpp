#include "common/file_replace.h"

#include "common/io_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <system_error>
#include <thread>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ze6r {

namespace {

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString keyOf(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QByteArray nativeName(const QString& path) { return QFile::encodeName(path); }

// One piece of waiting work handed to the flush threads (a flush, the closing of a replaced
// file). Whoever comes first runs it: a flush thread, or the thread that needs its result and
// finds it not started, so that a busy machine never makes a commit wait for a thread that has
// not got a processor yet.
struct SyncJob {
    std::function<int()> work;  // returns errno, 0 when it succeeded
    int error = 0;
    std::atomic<bool> claimed = false;
    std::atomic<bool> done = false;

    void runIfUnclaimed()
    {
        if (claimed.exchange(true)) return;
        error = work();
        work = nullptr;
        done.store(true);
        done.notify_all();
    }
    // Returns the job's errno once it has run.
    int finish()
    {
        runIfUnclaimed();
        done.wait(false);
        return error;
    }
};

// A few threads kept for the program's life that run the flushes of a commit side by side:
// starting a thread for each flush cost as much as the flush of a small file. Never destroyed,
// so that a thread still waiting at the program's end waits on something that exists.
class SyncThreads {
public:
    static SyncThreads& instance()
    {
        static SyncThreads* threads = new SyncThreads;
        return *threads;
    }

    // Hands the job to a thread; false when no thread could take it (none could be started),
    // and then it runs at the caller's finish().
    bool post(std::shared_ptr<SyncJob> job)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
        if (idle_ > signalled_) {
            // A thread waits and has not been woken for another job yet.
            ++signalled_;
            lock.unlock();
            wake_.notify_one();
            return true;
        }
        if (threads_ >= kMaxThreads) return true;  // the next thread free takes it
        try {
            std::thread([this] { serve(); }).detach();
            ++threads_;
            return true;
        } catch (const std::system_error&) {
            return threads_ > 0;
        }
    }

private:
    static constexpr int kMaxThreads = 16;

    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            while (queue_.empty()) {
                ++idle_;
                wake_.wait(lock);
                --idle_;
                if (signalled_ > 0) --signalled_;
            }
            std::shared_ptr<SyncJob> job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            job->runIfUnclaimed();
            job.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<SyncJob>> queue_;
    int idle_ = 0;       // threads waiting for a job
    int signalled_ = 0;  // of them, woken for a job they have not taken yet
    int threads_ = 0;
};

std::shared_ptr<SyncJob> postSync(std::function<int()> work)
{
    auto job = std::make_shared<SyncJob>();
    job->work = std::move(work);
    SyncThreads::instance().post(job);
    return job;
}

// Files on a file system in memory have nothing to wait for: a flush is a call, no thread.
bool inMemory(int fd)
{
    struct statfs fs {};
    constexpr decltype(fs.f_type) kTmpfs = 0x01021994, kRamfs = static_cast<decltype(fs.f_type)>(0x858458f6);
    return ::fstatfs(fd, &fs) == 0 && (fs.f_type == kTmpfs || fs.f_type == kRamfs);
}

int dataSyncErrno(int fd) { return ::fdatasync(fd) != 0 ? errno : 0; }

// A temporary written while its action goes on, before the commit: a chromatogram's bytes then
// travel to the device while the action computes the rest. Removed unless the commit takes it.
struct EarlyTemporary {
    QByteArray name;
    int fd = -1;
    std::shared_ptr<SyncJob> flush;  // its fdatasync, issued when it was written
    EarlyTemporary() = default;
    EarlyTemporary(const EarlyTemporary&) = delete;
    EarlyTemporary& operator=(const EarlyTemporary&) = delete;
    ~EarlyTemporary()
    {
        // The descriptor stays open until its flush has run: a number closed under a waiting
        // flush could be given to another file.
        if (flush) flush->finish();
        if (fd >= 0) ::close(fd);
        if (!name.isEmpty()) ::unlink(name.constData());
    }
};

struct HeldFile {
    QString path;  // as the writer named it
    QString key;   // absolute and clean, for the readers' look-up
    QByteArray bytes;
    std::optional<QDateTime> mtime;
    std::unique_ptr<EarlyTemporary> early;  // bytes (and mtime) already in a temporary
};

// Folders this process must not write into, each with the reason given to the user.
std::vector<std::pair<QString, QString>>& refusedFolders()
{
    static std::vector<std::pair<QString, QString>> folders;
    return folders;
}

void checkWritable(const QString& key, const QString& path)
{
    for (const auto& [dir, cause] : refusedFolders())
        if (key == dir || key.startsWith(dir + QLatin1Char('/'))) throw IoError(path, cause);
}

// Reads the whole file at name: its bytes, or the errno of the failing call. One open, one
// look at the size and the reads, where a file object would look at the file three times more.
int readAllOf(const QByteArray& name, QByteArray& bytes)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    // A file that grows while it is read is read to its end, as far as it goes then.
    bytes.resize(S_ISREG(st.st_mode) && st.st_size > 0 ? qsizetype(st.st_size) + 1 : 4096);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            bytes.clear();
            return err;
        }
        if (n == 0) break;
        done += n;
    }
    ::close(fd);
    bytes.resize(done);
    return 0;
}

// True when the regular file at name holds exactly these bytes, to its end. It is read a piece at
// a time into one small buffer and compared as it comes: a large file that did not change (a
// theme of many rows, read again at every user action) is then not copied into memory of its
// own to be compared and dropped. False as well when it cannot be read: the caller's full read
// tells why.
bool fileHoldsExactly(const QByteArray& name, const QByteArray& bytes)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == bytes.size();
    constexpr std::size_t kPiece = 64 * 1024;
    thread_local const std::unique_ptr<char[]> piece(new char[kPiece]);
    qsizetype done = 0;
    while (same) {
        // One byte more than is left: a file that grew while it is read is not the same.
        const std::size_t want = std::min<std::size_t>(kPiece, std::size_t(bytes.size() - done) + 1);
        const ssize_t n = ::read(fd, piece.get(), want);
        if (n < 0) {
            if (errno == EINTR) continue;
            same = false;
        } else if (n == 0) {
            same = done == bytes.size();
            break;
        } else {
            same = done + n <= bytes.size() && std::memcmp(piece.get(), bytes.constData() + done, std::size_t(n)) == 0;
            done += n;
        }
    }
    ::close(fd);
    return same;
}

// True when path already holds exactly these bytes: the replacement would change nothing on disk,
// and reprocessing writes the same passport, standard and references again and again.
bool alreadyHolds(const QString& path, const QByteArray& bytes) { return fileHoldsExactly(nativeName(path), bytes); }

bool sameTime(const QDateTime& a, const QDateTime& b) { return a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch(); }

timespec timespecOf(const QDateTime& t)
{
    const qint64 ms = t.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    if (ts.tv_nsec < 0) {
        ts.tv_nsec += 1000000000;
        --ts.tv_sec;
    }
    return ts;
}

// One temporary being written: its name, descriptor and the file it will become.
struct Temporary {
    const HeldFile* file = nullptr;
    QByteArray name;
    int fd = -1;
    std::shared_ptr<SyncJob> flush;  // its fdatasync once issued
};

// A name of this process's own beside target, created exclusively so that no other writer
// can share it.
Temporary createTemporary(const HeldFile& f)
{
    static std::atomic<unsigned> sequence = 0;
    const QString dir = QFileInfo(f.path).absolutePath();
    for (int attempt = 0;; ++attempt) {
        Temporary t;
        t.file = &f;
        static const pid_t pid = ::getpid();
        t.name = nativeName(dir + QStringLiteral("/.ze6r-%1-%2.tmp").arg(pid).arg(++sequence));
        t.fd = ::open(t.name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (t.fd >= 0) return t;
        const int err = errno;
        if (err != EEXIST || attempt > 100) throw IoError(f.path, systemError(err));
    }
}

void writeAll(const Temporary& t)
{
    const QByteArray& bytes = t.file->bytes;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(t.fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IoError(t.file->path, systemError(errno));
        }
        if (n == 0) throw IoError(t.file->path, systemError(EIO));
        done += n;
    }
    if (t.file->mtime) {
        const timespec times[2] = {{0, UTIME_OMIT}, timespecOf(*t.file->mtime)};
        if (::futimens(t.fd, times) != 0) throw IoError(t.file->path, systemError(errno));
    }
}

// Starts the temporary's bytes on their way to the device while the next ones are written, so
// that the writes of many temporaries go side by side; a commit of one temporary flushes at once.
void startWriting(const Temporary& t) { ::sync_file_range(t.fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

// Runs sync on every descriptor side by side (on the flush threads, the first here) and gives
// each one's errno (0 when it succeeded). Issued together, the flushes of one action reach the
// device together: a journalled file system commits them in one transaction, and the block
// layer serves flushes that wait at the same time with one flush of the device's cache.
std::vector<int> syncSideBySide(const std::vector<int>& fds, int (*sync)(int))
{
    std::vector<int> errors(fds.size(), 0);
    if (fds.empty()) return errors;
    const auto one = [sync](int fd) { return sync(fd) != 0 ? errno : 0; };
    if (fds.size() == 1 || inMemory(fds[0])) {
        for (std::size_t i = 0; i < fds.size(); ++i) errors[i] = one(fds[i]);
        return errors;
    }
    std::vector<std::shared_ptr<SyncJob>> jobs;
    jobs.reserve(fds.size() - 1);
    for (std::size_t i = 1; i < fds.size(); ++i) jobs.push_back(postSync([one, fd = fds[i]] { return one(fd); }));
    errors[0] = one(fds[0]);
    for (std::size_t i = 1; i < fds.size(); ++i) errors[i] = jobs[i - 1]->finish();
    return errors;
}

int dataSync(int fd) { return ::fdatasync(fd); }
int fullSync(int fd) { return ::fsync(fd); }

// The replaced files, each held open across its rename: the rename then only changes a name,
// and the old file's blocks are given back when it is closed, after the commit, on a flush
// thread, instead of while the action waits.
void closeReplaced(std::vector<int>& fds)
{
    if (fds.empty()) return;
    auto job = std::make_shared<SyncJob>();
    job->work = [list = std::exchange(fds, {})] {
        for (int fd : list) ::close(fd);
        return 0;
    };
    if (!SyncThreads::instance().post(job)) job->finish();
}

// The order in which one action's files take their names, so that a crash between two renames
// leaves a workspace the program can go on from: the chromatogram (the measurement and its marks)
// first; the library's backup before the library, so that the former library always exists
// under one of the two names; the archives and libraries before stt and base.dat, which name a
// section or a theme in them; results derived from all of these last.
int renameRank(const QString& path)
{
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.endsWith(QLatin1String(".hrm"))) return 0;
    if (name == QLatin1String("piano.bak")) return 1;
    if (name == QLatin1String("piano.dat") || name == QLatin1String("pp") || name == QLatin1String("tabl.obr") ||
        name.endsWith(QLatin1String(".db")) || name.endsWith(QLatin1String(".trp")))
        return 2;
    if (name == QLatin1String("stt") || name == QLatin1String("base.dat") || name == QLatin1String("treat.dat") ||
        name == QLatin1String("pictfms"))
        return 3;
    return 4;
}

void applyTime(const QString& path, const QDateTime& mtime)
{
    checkWritable(keyOf(path), path);
    const timespec times[2] = {{0, UTIME_OMIT}, timespecOf(mtime)};
    if (::utimensat(AT_FDCWD, nativeName(path).constData(), times, 0) != 0) throwIoError(path, systemError(errno));
}

// One action's files within a commit. ze6r-batch writes the actions of a few files together,
// each action whole or not at all and in their order; every other commit has one part.
struct CommitPart {
    std::vector<HeldFile>* files = nullptr;
    const std::vector<QString>* foldersMadeIn = nullptr;  // folders that got a new folder
    std::vector<Temporary> temps;          // its changed files, in rank order
    std::vector<const HeldFile*> retimed;  // files that only get their time
    std::size_t renamed = 0;
};

// How a commit of parts ended: the parts before `failed` are written, the part `failed` (when
// there is one) failed as a commit of it alone would have, with `failure`. The parts after it
// are not written, unless the failure was a folder's flush after their renames: they are then
// on disk, and the program does them again from the workspace as the failure left it.
struct CommitOutcome {
    std::size_t failed = 0;
    std::exception_ptr failure;
};

// Everything of one commit that must go at its end: temporaries not renamed, open descriptors.
struct CommitCleanup {
    std::vector<CommitPart>& parts;
    std::vector<std::pair<QString, int>> folders;  // each folder once, with its descriptor
    std::vector<std::size_t> firstRenamer;         // for each folder, the first part renamed into it
    std::vector<int> replaced;                     // see closeReplaced

    ~CommitCleanup()
    {
        for (CommitPart& part : parts) {
            for (Temporary& t : part.temps)
                if (t.flush) t.flush->finish();
            for (std::size_t i = part.renamed; i < part.temps.size(); ++i) {
                if (part.temps[i].fd >= 0) ::close(part.temps[i].fd);
                ::unlink(part.temps[i].name.constData());
            }
        }
        closeReplaced(replaced);
        for (const auto& f : folders)
            if (f.second >= 0) ::close(f.second);
    }

    std::size_t folderOf(const QString& path) { return folderAt(QFileInfo(path).absolutePath()); }
    std::size_t folderAt(const QString& dir)
    {
        for (std::size_t i = 0; i < folders.size(); ++i)
            if (folders[i].first == dir) return i;
        const int fd = ::open(nativeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) throw IoError(dir, systemError(errno));
        folders.emplace_back(dir, fd);
        firstRenamer.push_back(SIZE_MAX);
        return folders.size() - 1;
    }
};

// Writes the changed files of every part: all temporaries first, flushed together, then each
// part's renames in rank order, the parts one after another, then one flush of each folder.
// Temporaries are made before any name changes, so a full disk, a write error or a failed flush
// leaves every file of that part and of the parts after it as it was.
CommitOutcome replaceParts(std::vector<CommitPart>& parts)
{
    CommitOutcome outcome{parts.size(), nullptr};
    std::size_t& live = outcome.failed;  // the parts before it go on
    const auto fail = [&](std::size_t i, std::exception_ptr e) {
        if (i >= live) return;
        live = i;
        outcome.failure = std::move(e);
    };
    CommitCleanup w{parts, {}, {}, {}};

    // What the parts before give their files: a later part compares its content with that, not
    // with the disk, which does not hold it yet.
    QHash<QString, const QByteArray*> promised;
    for (std::size_t i = 0; i < live; ++i) {
        CommitPart& part = parts[i];
        try {
            std::vector<HeldFile*> changed;
            for (HeldFile& f : *part.files) {
                const QByteArray* before = promised.value(f.key, nullptr);
                // An early temporary was found to differ from the disk when it was held.
                const bool differs =
                    f.early || (before ? (*before != f.bytes || f.mtime.has_value()) : !alreadyHolds(f.path, f.bytes));
                if (differs) {
                    checkWritable(f.key, f.path);
                    changed.push_back(&f);
                } else if (f.mtime && !sameTime(QFileInfo(f.path).lastModified(), *f.mtime)) {
                    checkWritable(f.key, f.path);
                    part.retimed.push_back(&f);
                }
            }
            std::stable_sort(changed.begin(), changed.end(), [](const HeldFile* x, const HeldFile* y) {
                return renameRank(x->path) < renameRank(y->path);
            });
            part.temps.reserve(changed.size());
            for (HeldFile* f : changed) {
                if (f->early) {
                    // The commit takes the written temporary over, with its flush under way.
                    Temporary t;
                    t.file = f;
                    t.name = std::exchange(f->early->name, QByteArray());
                    t.fd = std::exchange(f->early->fd, -1);
                    t.flush = std::move(f->early->flush);
                    part.temps.push_back(t);
                    continue;
                }
                part.temps.push_back(createTemporary(*f));
                writeAll(part.temps.back());
                if (changed.size() > 1 || parts.size() > 1) startWriting(part.temps.back());
            }
            for (const HeldFile* f : changed) promised.insert(f->key, &f->bytes);
        } catch (...) {
            fail(i, std::current_exception());
        }
    }

    // Every temporary's data and size are on the disk before any name changes: one fdatasync
    // each, all issued before the first rename. A file system without a journal (ext4 without
    // one, as on some work disks) keeps no order between files, so none may be left out.
    std::vector<int> fds;
    for (std::size_t i = 0; i < live; ++i)
        for (const Temporary& t : parts[i].temps)
            if (!t.flush) fds.push_back(t.fd);
    const std::vector<int> issued = syncSideBySide(fds, dataSync);
    std::size_t next = 0;
    for (std::size_t i = 0; i < live; ++i) {
        for (Temporary& t : parts[i].temps) {
            const int err = t.flush ? std::exchange(t.flush, nullptr)->finish() : issued[next++];
            if (err != 0) fail(i, std::make_exception_ptr(IoError(t.file->path, systemError(err))));
        }
    }
    for (std::size_t i = 0; i < live; ++i) {
        for (Temporary& t : parts[i].temps) {
            const int fd = std::exchange(t.fd, -1);
            if (::close(fd) != 0) {
                fail(i, std::make_exception_ptr(IoError(t.file->path, systemError(errno))));
                break;
            }
        }
    }
    for (std::size_t i = 0; i < live; ++i) {
        CommitPart& part = parts[i];
        try {
            std::vector<std::size_t> into;
            into.reserve(part.temps.size());
            for (const Temporary& t : part.temps) into.push_back(w.folderOf(t.file->path));
            for (std::size_t k = 0; k < part.temps.size(); ++k) {
                const Temporary& t = part.temps[k];
                const QByteArray target = nativeName(t.file->path);
                // Not there yet, or not to be opened (a name that is no file): renamed all the same.
                const int old = ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
                if (old >= 0) w.replaced.push_back(old);
                if (w.firstRenamer[into[k]] == SIZE_MAX) w.firstRenamer[into[k]] = i;
                if (::rename(t.name.constData(), target.constData()) != 0) throw IoError(t.file->path, systemError(errno));
                ++part.renamed;
            }
            // A folder made for this action's files is a new name in the folder above it.
            if (part.foldersMadeIn)
                for (const QString& dir : *part.foldersMadeIn) {
                    const std::size_t k = w.folderAt(dir);
                    if (w.firstRenamer[k] == SIZE_MAX) w.firstRenamer[k] = i;
                }
        } catch (...) {
            fail(i, std::current_exception());
        }
    }
    // Then each folder that received a name once, side by side: its new names are durable.
    std::vector<int> folderFds;
    std::vector<std::size_t> flushed;
    for (std::size_t k = 0; k < w.folders.size(); ++k) {
        if (w.firstRenamer[k] == SIZE_MAX) continue;
        folderFds.push_back(w.folders[k].second);
        flushed.push_back(k);
    }
    const std::vector<int> folderErrors = syncSideBySide(folderFds, fullSync);
    for (std::size_t j = 0; j < flushed.size(); ++j) {
        const std::size_t k = flushed[j];
        if (folderErrors[j] != 0)
            fail(w.firstRenamer[k], std::make_exception_ptr(IoError(w.folders[k].first, systemError(folderErrors[j]))));
    }
    // A time is set after every rename; a file that a later part changes or sets again keeps
    // what that part gives it. Not setModificationTime: this may run on the thread of a
    // BackgroundCommit, which that would wait for.
    const auto touchedAfter = [&](std::size_t i, const QString& key) {
        for (std::size_t j = i + 1; j < live; ++j) {
            for (const Temporary& t : parts[j].temps)
                if (t.file->key == key) return true;
            for (const HeldFile* g : parts[j].retimed)
                if (g->key == key) return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < live; ++i) {
        try {
            for (const HeldFile* f : parts[i].retimed)
                if (!touchedAfter(i, f->key)) applyTime(f->path, *f->mtime);
        } catch (...) {
            fail(i, std::current_exception());
        }
    }
    return outcome;
}

// The commit of one action: throws what failed.
void replaceTogether(std::vector<HeldFile>& files, const std::vector<QString>& foldersMadeIn)
{
    std::vector<CommitPart> parts(1);
    parts[0].files = &files;
    parts[0].foldersMadeIn = &foldersMadeIn;
    const CommitOutcome outcome = replaceParts(parts);
    if (outcome.failure) std::rethrow_exception(outcome.failure);
}

// True when a file is held by an action that went to the background (written or gathered).
bool heldInBackground(const QString& key);

}  // namespace

struct HeldFiles {
    std::vector<HeldFile> files;
    std::vector<QString> foldersMadeIn;  // see makeFolders

    const HeldFile* find(const QString& key) const
    {
        for (const HeldFile& f : files)
            if (f.key == key) return &f;
        return nullptr;
    }

    // A file held twice in one action keeps its first place in the order and its last content.
    void hold(const QString& path, const QByteArray& bytes, std::optional<QDateTime> mtime)
    {
        const QString key = keyOf(path);
        HeldFile* held = nullptr;
        for (HeldFile& f : files) {
            if (f.key == key) {
                f.bytes = bytes;
                f.mtime = mtime;
                f.early.reset();
                held = &f;
                break;
            }
        }
        if (!held) {
            files.push_back(HeldFile{path, key, bytes, mtime, nullptr});
            held = &files.back();
        }
        if (bytes.size() >= kEarlyBytes) writeEarly(*held);
    }

private:
    // A file this large (a chromatogram) is written to its temporary as soon as it is held.
    static constexpr qsizetype kEarlyBytes = 64 * 1024;

    static void writeEarly(HeldFile& f)
    {
        try {
            checkWritable(f.key, f.path);
            // An action before this one gives the file its content when it is written: the disk
            // does not tell yet whether this content changes it.
            if (heldInBackground(f.key) || alreadyHolds(f.path, f.bytes)) return;
            auto early = std::make_unique<EarlyTemporary>();
            Temporary t = createTemporary(f);
            early->name = t.name;
            early->fd = t.fd;
            writeAll(t);
            // Its flush runs while the action computes the rest; the commit waits for it.
            const int fd = t.fd;
            if (!inMemory(fd)) early->flush = postSync([fd] { return dataSyncErrno(fd); });
            f.early = std::move(early);
        } catch (const IoError&) {
            // Left to the commit, which writes it again and tells a failure there.
        }
    }
};

namespace {

// What the outermost open scope holds; null when no action scope is open. Scopes are opened
// and read on the program's one thread, and the scope itself lives on the stack of the action
// that opened it.
HeldFiles* openHeld = nullptr;
// What a BackgroundCommit holds, oldest first: the parts it is writing, until its wait(), and
// those gathered for its next writing. Changed on the program's thread only; the writing thread
// only reads the parts it writes.
std::vector<const HeldFiles*> backgroundHeld;

bool heldInBackground(const QString& key)
{
    for (const HeldFiles* h : backgroundHeld)
        if (h->find(key)) return true;
    return false;
}

}  // namespace

// One background writing of a few actions. Whoever comes first writes it: the flush thread it
// was handed to, or this thread when it needs the files written before that thread got a
// processor, so that a busy machine never makes the program wait for a thread that has not run.
struct BackgroundCommit::Work {
    std::vector<std::unique_ptr<HeldFiles>> parts;
    CommitOutcome outcome;
    std::atomic<bool> claimed = false;
    std::atomic<bool> done = false;

    void write()
    {
        std::vector<CommitPart> commit(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            commit[i].files = &parts[i]->files;
            commit[i].foldersMadeIn = &parts[i]->foldersMadeIn;
        }
        try {
            outcome = replaceParts(commit);
        } catch (...) {
            outcome = CommitOutcome{0, std::current_exception()};
        }
        done.store(true);
        done.notify_all();
    }
    // Returns when the files are written (or failed), writing them here if nobody has started.
    void finish()
    {
        if (!claimed.exchange(true)) write();
        done.wait(false);
    }
};

namespace {

// The running BackgroundCommit, finished before any other replacement.
std::shared_ptr<BackgroundCommit::Work> writingWork;

void letBackgroundFinish()
{
    if (writingWork) writingWork->finish();
}

const HeldFile* heldFile(const QString& path)
{
    if (!openHeld && backgroundHeld.empty()) return nullptr;
    const QString key = keyOf(path);
    if (const HeldFile* f = openHeld ? openHeld->find(key) : nullptr) return f;
    for (auto it = backgroundHeld.rbegin(); it != backgroundHeld.rend(); ++it)
        if (const HeldFile* f = (*it)->find(key)) return f;
    return nullptr;
}

void hold(const QString& path, const QByteArray& bytes, std::optional<QDateTime> mtime)
{
    ActionFiles action;
    openHeld->hold(path, bytes, std::move(mtime));
    action.commit();
}

}  // namespace

ActionFiles::ActionFiles()
{
    if (!openHeld) {
        held_ = std::make_unique<HeldFiles>();
        openHeld = held_.get();
    }
}

ActionFiles::~ActionFiles()
{
    if (held_ && openHeld == held_.get()) openHeld = nullptr;
}

void ActionFiles::commit()
{
    if (!held_ || openHeld != held_.get()) return;
    // The scope closes first: whatever happens, its content is written once or not at all.
    openHeld = nullptr;
    letBackgroundFinish();
    std::vector<HeldFile> files = std::move(held_->files);
    held_->files.clear();
    replaceTogether(files, held_->foldersMadeIn);
}

void makeFolders(const QString& dir, const QString& failure)
{
    // The missing folders, the outermost first.
    QStringList missing;
    for (QString d = QDir::cleanPath(QFileInfo(dir).absoluteFilePath()); !QFileInfo(d).isDir();) {
        missing.prepend(d);
        const QString up = QFileInfo(d).absolutePath();
        if (up == d) break;
        d = up;
    }
    for (const QString& d : missing) {
        if (::mkdir(nativeName(d).constData(), 0777) != 0 && errno != EEXIST) throwIoError(dir, failure);
        const QString above = QFileInfo(d).absolutePath();
        if (openHeld) {
            auto& made = openHeld->foldersMadeIn;
            if (std::find(made.begin(), made.end(), above) == made.end()) made.push_back(above);
            continue;
        }
        const int fd = ::open(nativeName(above).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) throwIoError(above, systemError(errno));
        const int err = ::fsync(fd) != 0 ? errno : 0;
        ::close(fd);
        if (err != 0) throwIoError(above, systemError(err));
    }
}

void replaceFile(const QString& path, const QByteArray& bytes) { hold(path, bytes, std::nullopt); }

void replaceFileKeepingTime(const QString& path, const QByteArray& bytes, const QDateTime& mtime)
{
    hold(path, bytes, mtime);
}

QByteArray readWholeFile(const QString& path)
{
    if (const HeldFile* f = heldFile(path)) return f->bytes;
    QByteArray bytes;
    if (const int err = readAllOf(nativeName(path), bytes)) throwIoError(path, systemError(err));
    return bytes;
}

bool holdsBytes(const QString& path, const QByteArray& bytes)
{
    if (const HeldFile* f = heldFile(path)) return f->bytes == bytes;
    return fileHoldsExactly(nativeName(path), bytes);
}

bool fileExists(const QString& path) { return heldFile(path) || QFileInfo::exists(path); }

QDateTime modificationTime(const QString& path)
{
    if (const HeldFile* f = heldFile(path)) return f->mtime ? *f->mtime : QDateTime::currentDateTime();
    const QFileInfo info(path);
    if (!info.exists()) throwIoError(path, QStringLiteral("файл не найден"));
    return info.lastModified();
}

void setModificationTime(const QString& path, const QDateTime& mtime)
{
    letBackgroundFinish();
    applyTime(path, mtime);
}

void removeIfExists(const QString& path)
{
    letBackgroundFinish();
    if (!QFileInfo::exists(path)) return;
    checkWritable(keyOf(path), path);
    QFile f(path);
    if (!f.remove()) throwIoError(path, f.errorString());
}

BackgroundCommit::BackgroundCommit() = default;

BackgroundCommit::~BackgroundCommit()
{
    try {
        wait();
    } catch (...) {
    }
    dropGathered();
}

void BackgroundCommit::add(ActionFiles& action)
{
    if (!action.held_ || openHeld != action.held_.get()) return;
    openHeld = nullptr;
    gathered_.push_back(std::move(action.held_));
    backgroundHeld.push_back(gathered_.back().get());
}

void BackgroundCommit::start()
{
    if (gathered_.empty()) return;
    // Written after the writing before: its renames come first.
    letBackgroundFinish();
    work_ = std::make_shared<Work>();
    work_->parts = std::move(gathered_);
    gathered_.clear();
    writingWork = work_;
    // The job keeps the work alive: a flush thread may take it only after the work was done
    // here. Without a thread to take it (none could be made) the work is done at wait().
    auto job = std::make_shared<SyncJob>();
    job->work = [w = work_] {
        if (!w->claimed.exchange(true)) w->write();
        return 0;
    };
    SyncThreads::instance().post(std::move(job));
}

BackgroundCommit::Outcome BackgroundCommit::waitForParts()
{
    if (!work_) return {};
    const std::shared_ptr<Work> w = std::move(work_);
    w->finish();
    if (writingWork == w) writingWork.reset();
    // Its parts are the oldest held in the background.
    const std::size_t n = std::min(w->parts.size(), backgroundHeld.size());
    backgroundHeld.erase(backgroundHeld.begin(), backgroundHeld.begin() + qsizetype(n));
    return Outcome{w->parts.size(), w->outcome.failed, w->outcome.failure};
}

void BackgroundCommit::wait()
{
    const Outcome o = waitForParts();
    if (o.failure) std::rethrow_exception(o.failure);
}

void BackgroundCommit::dropGathered()
{
    for (const auto& part : gathered_) {
        const auto it = std::find(backgroundHeld.begin(), backgroundHeld.end(), part.get());
        if (it != backgroundHeld.end()) backgroundHeld.erase(it);
    }
    gathered_.clear();
}

namespace {

const QRegularExpression& temporaryPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\.ze6r-(\\d+)-\\d+\\.tmp$"));
    return pattern;
}

}  // namespace

bool isReplacementTemporary(const QString& fileName) { return temporaryPattern().match(fileName).hasMatch(); }

int removeDeadTemporaries(const QString& dir)
{
    const QRegularExpression& pattern = temporaryPattern();
    int removed = 0;
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch()) continue;
        const pid_t pid = static_cast<pid_t>(m.captured(1).toLongLong());
        // A process that still runs may be writing it (EPERM: it runs under another user).
        const bool alive = pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
        if (alive) continue;
        if (::unlink(nativeName(dir + QLatin1Char('/') + name).constData()) == 0) ++removed;
    }
    return removed;
}

void refuseWritesUnder(const QString& dir, const QString& cause)
{
    refusedFolders().emplace_back(keyOf(dir), cause);
}

}  // namespace ze6r
