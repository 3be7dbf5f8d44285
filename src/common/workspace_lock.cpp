/*
 * Takes an advisory lock on one file in a directory for as long as the lock object holds its
 * descriptor, and writes into that file who holds it. Taking opens the file, tries flock without
 * waiting and then either records this process or reads the recorded holder back, which the busy
 * message turns into text for the user. The descriptor is the only state: it is stored after both
 * lock and description have succeeded, and closing it gives the lock up.
 */
#include "common/workspace_lock.h"

#include "common/io_error.h"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ze6r {

namespace {

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// pread leaves the file offset alone and a read broken off by a signal is repeated. The size is
// tested after each block of up to 512 bytes, so a foreign large file yields at most 4608 bytes.
QByteArray readAllOf(int fd)
{
    QByteArray text;
    char buf[512];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, n);
        at += n;
        if (text.size() > 4096) break;
    }
    return text;
}

// Lines without "=" and unknown keys are skipped, and a number that does not parse gives pid 0,
// which the other functions take as an unknown holder.
WorkspaceHolder holderFrom(const QByteArray& text)
{
    WorkspaceHolder h;
    for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq), value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("pid")) h.pid = value.toLongLong();
        else if (key == QLatin1String("program")) h.program = value;
        else if (key == QLatin1String("host")) h.host = value;
        else if (key == QLatin1String("since")) h.since = QDateTime::fromString(value, Qt::ISODate);
    }
    return h;
}

QByteArray describeThisProcess(const QString& program)
{
    const QString text = QStringLiteral("pid=%1\nprogram=%2\nhost=%3\nsince=%4\n")
                             .arg(::getpid())
                             .arg(program, QSysInfo::machineHostName(),
                                  QDateTime::currentDateTime().toString(Qt::ISODate));
    return text.toUtf8();
}

// Where flock is not offered (some network file systems) the holder named in the file decides:
// a process of this machine that no longer runs holds nothing.
bool holderRuns(const WorkspaceHolder& h)
{
    // A pid on another host cannot be probed from here, so that holder counts as running. Signal 0
    // only tests for existence, and EPERM means that the process exists under another user.
    if (h.pid <= 0) return false;
    if (!h.host.isEmpty() && h.host != QSysInfo::machineHostName()) return true;
    return ::kill(static_cast<pid_t>(h.pid), 0) == 0 || errno == EPERM;
}

}  // namespace

QString workspaceLockPath(const QString& dir) { return dir + QStringLiteral("/.ze6r.lock"); }

WorkspaceLock::~WorkspaceLock() { release(); }

void WorkspaceLock::release()
{
    if (fd_ < 0) return;
    // The file stays: removing it would let a process that opened it just before lock a name
    // that no longer exists while a third one creates a new one.
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool WorkspaceLock::take(const QString& dir, const QString& program, WorkspaceHolder& holder)
{
    // flock belongs to the open file, so a second open of the same path would be refused by this
    // object's own earlier lock.
    release();
    const QString path = workspaceLockPath(dir);
    // There is no O_TRUNC, because opening must not wipe the current holder's description.
    // O_CLOEXEC keeps started programs from inheriting the descriptor and with it the lock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw IoError(path, systemError(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since reading the file may change errno.
        const int err = errno;
        holder = holderFrom(readAllOf(fd));
        if (err == EWOULDBLOCK || holderRuns(holder)) {
            ::close(fd);
            if (err != EWOULDBLOCK && err != ENOLCK && err != EOPNOTSUPP && err != ENOSYS)
                throw IoError(path, systemError(err));
            return false;
        }
    }
    const QByteArray me = describeThisProcess(program);
    // Emptied before writing, or the tail of a longer earlier description would remain.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, me.constData(), size_t(me.size()), 0) != me.size()) {
        const int err = errno;
        ::close(fd);
        throw IoError(path, systemError(err));
    }
    fd_ = fd;
    return true;
}

QString workspaceBusyText(const QString& dir, const WorkspaceHolder& h)
{
    QString who = h.pid > 0 ? QStringLiteral("процесс %1").arg(h.pid) : QStringLiteral("другой процесс");
    QStringList details;
    if (!h.program.isEmpty()) details << h.program;
    if (!h.host.isEmpty() && h.host != QSysInfo::machineHostName()) details << QStringLiteral("компьютер ") + h.host;
    if (!details.isEmpty()) who += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (h.since.isValid())
        who += QStringLiteral(", запущенный ") + QLocale(QLocale::Russian).toString(h.since, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return QStringLiteral("Рабочая папка %1 занята: её использует %2").arg(dir, who);
}

}  // namespace ze6r
