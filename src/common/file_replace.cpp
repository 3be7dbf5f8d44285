#include "common/file_replace.h"

#include "common/io_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ze6r {

namespace {

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Writes all bytes to a new file and flushes it to disk; on failure removes what it made.
void writeDurably(const QString& tempPath, const QByteArray& bytes, const QString& forFile)
{
    const QByteArray native = QFile::encodeName(tempPath);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throwIoError(forFile, systemError());
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            const QString err = systemError();
            ::close(fd);
            ::unlink(native.constData());
            throwIoError(forFile, err);
        }
        done += n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const QString err = systemError();
        ::unlink(native.constData());
        throwIoError(forFile, err);
    }
}

// The rename itself need not reach the disk at once: before and after it the name holds a
// complete file, the old one or the new one.
void renameOver(const QString& tempPath, const QString& path)
{
    if (::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString err = systemError();
        ::unlink(QFile::encodeName(tempPath).constData());
        throwIoError(path, err);
    }
}

// True when path already holds exactly these bytes: the replacement would change nothing on disk,
// and reprocessing writes the same passport, standard and references again and again.
bool alreadyHolds(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.size() != bytes.size() || !f.open(QIODevice::ReadOnly)) return false;
    return f.readAll() == bytes;
}

}  // namespace

void replaceFileVia(const QString& tempPath, const QString& path, const QByteArray& bytes)
{
    if (alreadyHolds(path, bytes)) return;
    writeDurably(tempPath, bytes, path);
    renameOver(tempPath, path);
}

void replaceFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QString temp = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".new");
    replaceFileVia(temp, path, bytes);  // a file that already holds the bytes is left alone
}

void replaceFileKeepingTime(const QString& path, const QByteArray& bytes, const QDateTime& mtime)
{
    if (alreadyHolds(path, bytes)) {
        setModificationTime(path, mtime);
        return;
    }
    const QFileInfo info(path);
    const QString temp = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".new");
    writeDurably(temp, bytes, path);
    try {
        setModificationTime(temp, mtime);
    } catch (...) {
        ::unlink(QFile::encodeName(temp).constData());
        throw;
    }
    renameOver(temp, path);
}

QByteArray readWholeFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throwIoError(path, f.errorString());
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throwIoError(path, f.errorString());
    return bytes;
}

QDateTime modificationTime(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) throwIoError(path, QStringLiteral("файл не найден"));
    return info.lastModified();
}

void setModificationTime(const QString& path, const QDateTime& mtime)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) throwIoError(path, f.errorString());
    if (!f.setFileTime(mtime, QFileDevice::FileModificationTime)) throwIoError(path, f.errorString());
}

void removeIfExists(const QString& path)
{
    if (!QFileInfo::exists(path)) return;
    QFile f(path);
    if (!f.remove()) throwIoError(path, f.errorString());
}

}  // namespace ze6r
