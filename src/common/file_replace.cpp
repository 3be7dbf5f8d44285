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

// True when path already holds exactly these bytes: the replacement would change nothing on disk,
// and reprocessing writes the same passport, standard and references again and again.
bool alreadyHolds(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.size() != bytes.size() || !f.open(QIODevice::ReadOnly)) return false;
    return f.readAll() == bytes;
}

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
        t.name = nativeName(dir + QStringLiteral("/.ze6r-%1-%2.tmp").arg(::getpid()).arg(++sequence));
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
    // The writes of all temporaries then go to the device side by side, not one after another.
    ::sync_file_range(t.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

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

// Everything of one commit that must go when it fails: temporaries not yet renamed and open
// descriptors.
struct CommitWork {
    std::vector<Temporary> temps;
    std::vector<std::pair<QString, int>> folders;  // each folder once, with its descriptor
    std::vector<int> replaced;                     // see closeReplaced
    std::size_t renamed = 0;

    ~CommitWork()
    {
        for (Temporary& t : temps)
            if (t.flush) t.flush->finish();
        closeReplaced(replaced);
        for (std::size_t i = renamed; i < temps.size(); ++i) {
            if (temps[i].fd >= 0) ::close(temps[i].fd);
            ::unlink(temps[i].name.constData());
        }
        for (const auto& f : folders)
            if (f.second >= 0) ::close(f.second);
    }
};

void openFolders(CommitWork& w)
{
    for (const Temporary& t : w.temps) {
        const QString dir = QFileInfo(t.file->path).absolutePath();
        bool known = false;
        for (const auto& f : w.folders) known = known || f.first == dir;
        if (known) continue;
        const int fd = ::open(nativeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) throw IoError(dir, systemError(errno));
        w.folders.emplace_back(dir, fd);
    }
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

// Writes the changed files: all temporaries first, flushed together, then the renames in rank order,
// then one flush of each folder. Temporaries are made before any name changes, so a full disk,
// a write error or a failed flush leaves every file as it was.
void applyTime(const QString& path, const QDateTime& mtime)
{
    checkWritable(keyOf(path), path);
    const timespec times[2] = {{0, UTIME_OMIT}, timespecOf(mtime)};
    if (::utimensat(AT_FDCWD, nativeName(path).constData(), times, 0) != 0) throwIoError(path, systemError(errno));
}

void replaceTogether(std::vector<HeldFile>& files)
{
    std::vector<HeldFile*> changed;
    std::vector<const HeldFile*> retimed;
    for (HeldFile& f : files) {
        if (f.early) {
            // Found to differ from the disk when it was held, and written then.
            checkWritable(f.key, f.path);
            changed.push_back(&f);
        } else if (!alreadyHolds(f.path, f.bytes)) {
            checkWritable(f.key, f.path);
            changed.push_back(&f);
        } else if (f.mtime && !sameTime(QFileInfo(f.path).lastModified(), *f.mtime)) {
            checkWritable(f.key, f.path);
            retimed.push_back(&f);
        }
    }

    std::stable_sort(changed.begin(), changed.end(),
                     [](const HeldFile* x, const HeldFile* y) { return renameRank(x->path) < renameRank(y->path); });

    CommitWork w;
    w.temps.reserve(changed.size());
    for (HeldFile* f : changed) {
        if (f->early) {
            // The commit takes the written temporary over, with its flush under way.
            Temporary t;
            t.file = f;
            t.name = std::exchange(f->early->name, QByteArray());
            t.fd = std::exchange(f->early->fd, -1);
            t.flush = std::move(f->early->flush);
            w.temps.push_back(t);
            continue;
        }
        w.temps.push_back(createTemporary(*f));
        writeAll(w.temps.back());
    }
    // Every temporary's data and size are on the disk before any name changes: one fdatasync
    // each, all issued before the first rename. A file system without a journal (ext4 without
    // one, as on some work disks) keeps no order between files, so none may be left out.
    std::vector<int> fds;
    std::vector<std::size_t> waiting;  // the temporaries whose flush is issued here
    for (std::size_t i = 0; i < w.temps.size(); ++i) {
        if (w.temps[i].flush) continue;
        fds.push_back(w.temps[i].fd);
        waiting.push_back(i);
    }
    std::vector<int> dataErrors(w.temps.size(), 0);
    const std::vector<int> issued = syncSideBySide(fds, dataSync);
    for (std::size_t j = 0; j < waiting.size(); ++j) dataErrors[waiting[j]] = issued[j];
    for (std::size_t i = 0; i < w.temps.size(); ++i)
        if (w.temps[i].flush) dataErrors[i] = std::exchange(w.temps[i].flush, nullptr)->finish();
    for (std::size_t i = 0; i < w.temps.size(); ++i)
        if (dataErrors[i] != 0) throw IoError(w.temps[i].file->path, systemError(dataErrors[i]));
    for (Temporary& t : w.temps) {
        const int fd = std::exchange(t.fd, -1);
        if (::close(fd) != 0) throw IoError(t.file->path, systemError(errno));
    }
    openFolders(w);
    for (const Temporary& t : w.temps) {
        const QByteArray target = nativeName(t.file->path);
        // Not there yet, or not to be opened (a name that is no file): renamed all the same.
        const int old = ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (old >= 0) w.replaced.push_back(old);
        if (::rename(t.name.constData(), target.constData()) != 0) throw IoError(t.file->path, systemError(errno));
        ++w.renamed;
    }
    // Then each folder once, side by side: its new names are durable.
    std::vector<int> folderFds;
    folderFds.reserve(w.folders.size());
    for (const auto& folder : w.folders) folderFds.push_back(folder.second);
    const std::vector<int> folderErrors = syncSideBySide(folderFds, fullSync);
    int failed = -1;
    for (std::size_t i = 0; i < w.folders.size(); ++i) {
        ::close(std::exchange(w.folders[i].second, -1));
        if (failed < 0 && folderErrors[i] != 0) failed = int(i);
    }
    if (failed >= 0) throw IoError(w.folders[std::size_t(failed)].first, systemError(folderErrors[std::size_t(failed)]));
    // Not setModificationTime: this may run on the thread of a BackgroundCommit, which that
    // would wait for.
    for (const HeldFile* f : retimed) applyTime(f->path, *f->mtime);
}

}  // namespace

struct HeldFiles {
    std::vector<HeldFile> files;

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
            if (alreadyHolds(f.path, f.bytes)) return;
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
// What a BackgroundCommit is writing, until its wait(): the other thread only reads it.
const HeldFiles* writtenHeld = nullptr;

}  // namespace

// One background commit. Whoever comes first writes it: the thread started for it, or this
// thread when it needs the files written before that thread got a processor, so that a busy
// machine never makes the program wait for a thread that has not run yet.
struct BackgroundCommit::Work {
    std::unique_ptr<HeldFiles> held;
    std::exception_ptr failure;
    std::atomic<bool> claimed = false;
    std::atomic<bool> done = false;

    void write()
    {
        try {
            replaceTogether(held->files);
        } catch (...) {
            failure = std::current_exception();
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
    if (!openHeld && !writtenHeld) return nullptr;
    const QString key = keyOf(path);
    if (const HeldFile* f = openHeld ? openHeld->find(key) : nullptr) return f;
    return writtenHeld ? writtenHeld->find(key) : nullptr;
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
    replaceTogether(files);
}

void replaceFile(const QString& path, const QByteArray& bytes) { hold(path, bytes, std::nullopt); }

void replaceFileKeepingTime(const QString& path, const QByteArray& bytes, const QDateTime& mtime)
{
    hold(path, bytes, mtime);
}

QByteArray readWholeFile(const QString& path)
{
    if (const HeldFile* f = heldFile(path)) return f->bytes;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throwIoError(path, f.errorString());
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throwIoError(path, f.errorString());
    return bytes;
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
}

void BackgroundCommit::start(ActionFiles& action)
{
    if (!action.held_ || openHeld != action.held_.get()) return;
    wait();
    openHeld = nullptr;
    letBackgroundFinish();
    work_ = std::make_shared<Work>();
    work_->held = std::move(action.held_);
    writtenHeld = work_->held.get();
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

void BackgroundCommit::wait()
{
    if (!work_) return;
    const std::shared_ptr<Work> w = std::move(work_);
    w->finish();
    if (writingWork == w) writingWork.reset();
    if (writtenHeld == w->held.get()) writtenHeld = nullptr;
    if (w->failure) std::rethrow_exception(w->failure);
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
