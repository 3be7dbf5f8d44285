// A preloaded library that makes the N-th file operation of one kind on a workspace fail, as a
// full disk or a failing drive would: open, write, fsync/fdatasync, rename or close of a file
// under one folder returns -1 with ENOSPC or EIO. The tests drive it in their own process through
// ze6r_fault_arm (found with dlsym) and in a child process through the environment:
//   ZE6R_FAULT_DIR  folder whose files are watched
//   ZE6R_FAULT_OP   open | write | fsync (fsync, fdatasync, waiting sync_file_range) | rename | close
//   ZE6R_FAULT_AT   the call that fails (1 = the first); 0 or absent: count only
//   ZE6R_FAULT_ERRNO ENOSPC | EIO
//   ZE6R_FAULT_REPORT file that gets the counts "open write fsync rename close fired" at exit,
//                    then "unsynced unflushed" (below)
// A failing close closes the descriptor all the same, as the system does.
//
// It also watches the order that makes a replacement durable: a rename while a temporary
// (".ze6r-*") written so far is not flushed (fsync or fdatasync on its descriptor) counts as
// unsynced, and a folder that received a rename and got no fsync of its own after the last one
// counts as unflushed.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

enum Op { kOpen, kWrite, kFsync, kRename, kClose, kOps };

char watched[4096];
size_t watchedLength = 0;
int armedOp = -1;
long armedAt = 0;
int armedErrno = EIO;
std::atomic<long> counts[kOps];
std::atomic<int> fired{0};

// What was opened under the folder, by descriptor, and whether it was flushed; folders that
// received a rename since their last fsync. Flushes come from several threads at once.
struct Opened {
    int fd = -1;
    std::string path;
    bool live = false;
    bool synced = false;
    bool temporary = false;  // a replacement's temporary, opened for writing
};
std::mutex orderMutex;
std::vector<Opened> opened;
std::vector<std::string> dirtyFolders;
long unsyncedRenames = 0;

std::string absolute(const char* path)
{
    if (path[0] == '/') return path;
    char cwd[4096];
    return std::string(getcwd(cwd, sizeof cwd) ? cwd : "") + "/" + path;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

void noteOpen(int fd, const char* path, int dirfd, bool at, int flags)
{
    if (fd < 0 || !path) return;
    std::string full;
    if (path[0] == '/' || !at || dirfd == AT_FDCWD) {
        full = absolute(path);
    } else {
        const std::lock_guard<std::mutex> lock(orderMutex);
        for (const Opened& o : opened)
            if (o.live && o.fd == dirfd) full = o.path + "/" + path;
    }
    while (full.size() > 1 && full.back() == '/') full.pop_back();
    const std::lock_guard<std::mutex> lock(orderMutex);
    for (Opened& o : opened)
        if (o.live && o.fd == fd) o.live = false;
    const bool writer = (flags & (O_WRONLY | O_RDWR)) != 0;
    const bool temporary = writer && full.find("/.ze6r-", full.find_last_of('/')) != std::string::npos;
    opened.push_back(Opened{fd, full, true, false, temporary});
}

void noteSync(int fd)
{
    const std::lock_guard<std::mutex> lock(orderMutex);
    for (Opened& o : opened) {
        if (!o.live || o.fd != fd) continue;
        o.synced = true;
        for (std::size_t i = 0; i < dirtyFolders.size(); ++i) {
            if (dirtyFolders[i] == o.path) {
                dirtyFolders.erase(dirtyFolders.begin() + long(i));
                break;
            }
        }
    }
}

void noteClose(int fd)
{
    const std::lock_guard<std::mutex> lock(orderMutex);
    for (Opened& o : opened)
        if (o.live && o.fd == fd) o.live = false;
}

void noteRename(const char* from, const char* to)
{
    const std::string source = absolute(from);
    const std::string folder = folderOf(absolute(to));
    const std::lock_guard<std::mutex> lock(orderMutex);
    bool synced = false;
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        if (it->path == source) {
            synced = it->synced;
            break;
        }
    }
    // Every temporary written so far, not only this one, must be on the disk before a name changes.
    for (const Opened& o : opened) synced = synced && (!o.temporary || o.synced);
    if (!synced) ++unsyncedRenames;
    for (const std::string& d : dirtyFolders)
        if (d == folder) return;
    dirtyFolders.push_back(folder);
}
constexpr int kMaxFd = 65536;
unsigned char tracked[kMaxFd];  // 1: read-only, 2: opened for writing

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool under(const char* path)
{
    if (!path || watchedLength == 0) return false;
    if (path[0] == '/') return std::strncmp(path, watched, watchedLength) == 0 && (path[watchedLength] == '/' || path[watchedLength] == 0);
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return false;
    char full[8192];
    std::snprintf(full, sizeof full, "%s/%s", cwd, path);
    return under(full);
}

// Counts the call; true when it is the one that must fail (errno is then set).
bool failsNow(Op op)
{
    const long n = ++counts[op];
    if (op == armedOp && n == armedAt) {
        ++fired;
        errno = armedErrno;
        return true;
    }
    return false;
}

void track(int fd, int flags)
{
    if (fd >= 0 && fd < kMaxFd) tracked[fd] = (flags & (O_WRONLY | O_RDWR)) ? 2 : 1;
}

bool isTracked(int fd) { return fd >= 0 && fd < kMaxFd && tracked[fd]; }

int openCommon(const char* path, int flags, mode_t mode, int dirfd, bool at, const char* realName)
{
    const bool mine = under(path) || (at && dirfd >= 0 && path && path[0] != '/' && isTracked(dirfd));
    if (mine && failsNow(kOpen)) return -1;
    int fd;
    if (at) fd = real<int (*)(int, const char*, int, ...)>(realName)(dirfd, path, flags, mode);
    else fd = real<int (*)(const char*, int, ...)>(realName)(path, flags, mode);
    if (mine) {
        track(fd, flags);
        noteOpen(fd, path, dirfd, at, flags);
    }
    return fd;
}

mode_t modeArg(int flags, va_list ap)
{
    return (flags & O_CREAT) || (flags & __O_TMPFILE) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

void armFrom(const char* dir, int op, long at, int err)
{
    watchedLength = 0;
    if (dir) {
        std::strncpy(watched, dir, sizeof watched - 1);
        watchedLength = std::strlen(watched);
        while (watchedLength > 1 && watched[watchedLength - 1] == '/') watched[--watchedLength] = 0;
    }
    armedOp = op;
    armedAt = at;
    armedErrno = err;
    for (auto& c : counts) c = 0;
    fired = 0;
    const std::lock_guard<std::mutex> lock(orderMutex);
    opened.clear();
    dirtyFolders.clear();
    unsyncedRenames = 0;
}

int opNamed(const char* name)
{
    static const char* names[kOps] = {"open", "write", "fsync", "rename", "close"};
    for (int i = 0; name && i < kOps; ++i)
        if (std::strcmp(name, names[i]) == 0) return i;
    return -1;
}

__attribute__((constructor)) void fromEnvironment()
{
    const char* dir = std::getenv("ZE6R_FAULT_DIR");
    if (!dir) return;
    const char* at = std::getenv("ZE6R_FAULT_AT");
    const char* err = std::getenv("ZE6R_FAULT_ERRNO");
    armFrom(dir, opNamed(std::getenv("ZE6R_FAULT_OP")), at ? std::atol(at) : 0,
            err && std::strcmp(err, "ENOSPC") == 0 ? ENOSPC : EIO);
}

__attribute__((destructor)) void report()
{
    const char* path = std::getenv("ZE6R_FAULT_REPORT");
    if (!path) return;
    watchedLength = 0;  // the report itself is not watched
    if (FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "%ld %ld %ld %ld %ld %d %ld %ld\n", counts[0].load(), counts[1].load(), counts[2].load(),
                     counts[3].load(), counts[4].load(), fired.load(), unsyncedRenames, long(dirtyFolders.size()));
        std::fclose(f);
    }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void ze6r_fault_arm(const char* dir, int op, long at, int err)
{
    armFrom(dir, op, at, err);
}
__attribute__((visibility("default"))) long ze6r_fault_count(int op) { return op >= 0 && op < kOps ? counts[op].load() : 0L; }
__attribute__((visibility("default"))) int ze6r_fault_fired() { return fired; }
// Renames of sources not flushed before, and folders not flushed after their last rename.
__attribute__((visibility("default"))) void ze6r_fault_order(long* unsynced, long* unflushed)
{
    const std::lock_guard<std::mutex> lock(orderMutex);
    *unsynced = unsyncedRenames;
    *unflushed = long(dirtyFolders.size());
}

int open(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(path, flags, mode, -1, false, "open");
}
int open64(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(path, flags, mode, -1, false, "open64");
}
int openat(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(path, flags, mode, dirfd, true, "openat");
}
int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    return openCommon(path, flags, mode, dirfd, true, "openat64");
}

ssize_t write(int fd, const void* buf, size_t n)
{
    if (isTracked(fd) && failsNow(kWrite)) return -1;
    return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, n);
}

int fsync(int fd)
{
    if (isTracked(fd) && failsNow(kFsync)) return -1;
    const int r = real<int (*)(int)>("fsync")(fd);
    if (r == 0 && isTracked(fd)) noteSync(fd);
    return r;
}

int fdatasync(int fd)
{
    if (isTracked(fd) && failsNow(kFsync)) return -1;
    const int r = real<int (*)(int)>("fdatasync")(fd);
    if (r == 0 && isTracked(fd)) noteSync(fd);
    return r;
}

// The wait for a file's data to reach the device is a flush as well: it reports a failing write.
int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags)
{
    if ((flags & SYNC_FILE_RANGE_WAIT_AFTER) && isTracked(fd) && failsNow(kFsync)) return -1;
    return real<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range")(fd, offset, count, flags);
}

int rename(const char* from, const char* to) noexcept
{
    const bool mine = under(from) || under(to);
    if (mine && failsNow(kRename)) return -1;
    const int r = real<int (*)(const char*, const char*)>("rename")(from, to);
    if (r == 0 && mine) noteRename(from, to);
    return r;
}

// A new folder is a new name in the folder above it, which must be flushed after it as after a
// rename.
int mkdir(const char* path, mode_t mode) noexcept
{
    const int r = real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
    if (r == 0 && under(path)) {
        std::string full = absolute(path);
        while (full.size() > 1 && full.back() == '/') full.pop_back();
        const std::string folder = folderOf(full);
        const std::lock_guard<std::mutex> lock(orderMutex);
        bool known = false;
        for (const std::string& d : dirtyFolders) known = known || d == folder;
        if (!known) dirtyFolders.push_back(folder);
    }
    return r;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    if ((under(from) || under(to)) && failsNow(kRename)) return -1;
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int close(int fd)
{
    const bool writer = fd >= 0 && fd < kMaxFd && tracked[fd] == 2;
    if (isTracked(fd)) noteClose(fd);
    if (fd >= 0 && fd < kMaxFd) tracked[fd] = 0;
    const int r = real<int (*)(int)>("close")(fd);
    if (writer && failsNow(kClose)) return -1;
    return r;
}

}  // extern "C"
