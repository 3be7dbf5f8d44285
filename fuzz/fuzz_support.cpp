/*
 * Gives the harnesses their files and their starting state. The first use of a path copies the
 * shipped workspace into a temporary folder, and all later reads and writes go to that copy. What
 * a harness writes there stays for the following runs of the process until it is overwritten or
 * restored, while each program from freshProgram starts anew.
 */
#include "fuzz_support.h"

#include "app/settings.h"
#include "common/real6.h"
#include "marking/parameters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace ze6r::fuzz {

namespace {

QTemporaryDir& folder()
{
    // tmpfs when there is one: the readers' files are written at every run
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/ze6r-fuzz-XXXXXX")
                                                                        : QDir::tempPath() + QStringLiteral("/ze6r-fuzz-XXXXXX"));
    return dir;
}

// Relative paths carry the folder tree over to the target.
void copyWorkspace(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        // QFile::copy creates no folders, so each folder has to be made before its files are
        // copied.
        if (it.fileInfo().isDir()) QDir().mkpath(target);
        else QFile::copy(path, target);
    }
}

}  // namespace

const QString& workspace()
{
    // The initializer runs once per process; it must not call pathOf or putFile, which would enter
    // workspace again before path is set.
    static const QString path = [] {
        if (!folder().isValid()) finding("no temporary folder for the workspace");
        copyWorkspace(QStringLiteral(ZE6R_WORKSPACE), folder().path());
        return folder().path();
    }();
    return path;
}

QString pathOf(const QString& relative) { return workspace() + QLatin1Char('/') + relative; }

void putFile(const QString& relative, const std::uint8_t* data, std::size_t size)
{
    putFile(relative, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}

void putFile(const QString& relative, const QByteArray& bytes)
{
    // Old content is dropped on opening, so a short input keeps no tail of a longer one before it.
    QFile f(pathOf(relative));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        finding("cannot write the file under test", f.fileName());
}

// A file that cannot be opened and an empty one both give an empty array.
QByteArray fileBytes(const QString& relative)
{
    QFile f(pathOf(relative));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

void restoreFile(const QString& relative)
{
    static QHash<QString, QByteArray> shipped;
    auto it = shipped.find(relative);
    if (it == shipped.end()) {
        // Read from the shipped folder, because the copy may already hold a harness's bytes; the
        // cache then spares this read on later runs.
        QFile f(QStringLiteral(ZE6R_WORKSPACE "/") + relative);
        it = shipped.insert(relative, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    putFile(relative, *it);
}

std::unique_ptr<Program> freshProgram()
{
    auto p = std::make_unique<Program>();
    p->programDir = workspace();
    p->documentsDir = workspace() + QStringLiteral("/vndoc");
    p->method.filterTimeMs = 240;
    // the shipped method, its reals rounded as every stored real is
    p->method.minPeakMv = toReal6(0.3L);
    p->method.retentionTolerancePct = toReal6(0.5L);
    p->method.mainReferenceName = QStringLiteral("Толуол");
    p->chrom.adcFrequency = 16;
    return p;
}

void finding(const char* what, const QString& detail)
{
    // The message is flushed first, since abort runs no destructors and need not flush streams. No
    // catch block in a harness can stop an abort.
    std::fprintf(stderr, "FINDING: %s %s\n", what, detail.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

}  // namespace ze6r::fuzz
