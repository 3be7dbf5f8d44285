#include "common/text_file.h"

#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/real6.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <time.h>


namespace ze6r {

QStringList decodeTextLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last) end = n;
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.append(fromCp1251(bytes.mid(start, std::min<qsizetype>(stop - start, kMaxLineLength))));
        start = end + 1;
    }
    return lines;
}

long double readStoredReal(const QString& text, const QString& path, int lineNo)
{
    try {
        return toReal6(readReal(text));
    } catch (const Real6Overflow&) {
        throw IoError(path, QStringLiteral("строка %1: число \"%2\" слишком велико").arg(lineNo).arg(text.trimmed()));
    }
}

int firstBinaryLine(const QByteArray& bytes)
{
    int line = 1;
    const qsizetype n = bytes.size();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = b[i];
        if (c == '\n') {
            ++line;
        } else if (c == '\r') {
            // a line end, or the file's last byte
            if (i + 1 < n && b[i + 1] != '\n') return line;
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            return line;
        }
    }
    return 0;
}

namespace {

// What tells that a file on disk is still the one that was read: a file replaced through a
// temporary is another inode, a file rewritten in place has another size or times.
struct DiskIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const DiskIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<DiskIdentity> identityOf(const QByteArray& nativePath)
{
    struct stat st {};
    if (::stat(nativePath.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return DiskIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The system clock as the file system stamps change times with it (the coarse clock; a
// finer stamp is never earlier).
timespec stampClockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

bool earlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

struct CachedText {
    DiskIdentity identity;
    // Replaced by this program since it was read: until the replacement is on disk (a new
    // identity), the file is read again each time, as an open action may hold its new content.
    std::optional<DiskIdentity> replacedFrom;
    QByteArray bytes;
    QStringList lines;
    // Changed no earlier than the clock stood when it was read: a write later within the same
    // tick of the clock would leave size and times as they are, so the identity cannot tell,
    // and the file is read again (and decoded only when its bytes differ).
    bool racy = true;
};

// The text files read so far, by absolute path. The workspace's library, archive, dictionaries
// and tables are read by several steps of every action; each is decoded once and read again
// only when it changed.
class TextFileCache {
public:
    QStringList lines(const QString& path) { return content(path).lines; }

    TextFileContent content(const QString& path)
    {
        const QString key = keyOf(path);
        const QByteArray native = QFile::encodeName(path);
        const std::lock_guard<std::mutex> lock(mutex_);
        const timespec readStart = stampClockNow();
        const std::optional<DiskIdentity> id = identityOf(native);
        auto it = entries_.find(key);
        if (it != entries_.end() && it->replacedFrom && (!id || !(*id == *it->replacedFrom))) it->replacedFrom.reset();
        if (it != entries_.end() && !it->replacedFrom && !it->racy && id && it->identity == *id) return {it->bytes, it->lines};

        // The bytes remembered are compared with the file as it is read, and kept when it holds
        // them still; otherwise it is read whole. Held content of an open action included.
        const bool unchanged = it != entries_.end() && id && id->size == it->bytes.size() && holdsBytes(path, it->bytes);
        const QByteArray bytes = unchanged ? it->bytes : readWholeFile(path);
        if (!id) {
            // Not on disk (yet): what an open action holds is no file to remember.
            if (it != entries_.end()) entries_.erase(it);
            return {bytes, decodeTextLines(bytes)};
        }
        if (it == entries_.end()) {
            if (total_ + bytes.size() > kMaxCachedBytes) clear();
            it = entries_.insert(key, CachedText{});
        } else {
            total_ -= it->bytes.size();
        }
        if (!unchanged && it->bytes != bytes) {
            it->lines = decodeTextLines(bytes);
            it->bytes = bytes;
        }
        total_ += bytes.size();
        it->identity = *id;
        it->racy = !earlier(id->changed, readStart);
        return {it->bytes, it->lines};
    }

    // The file at path was given these bytes, on disk at once or held by an open action.
    void replaced(const QString& path, const std::optional<DiskIdentity>& before, const QByteArray& bytes)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const QString key = keyOf(path);
        auto it = entries_.find(key);
        // The bytes it already had: every reader sees them, held or not.
        if (it != entries_.end() && before && it->identity == *before && it->bytes == bytes) return;
        if (it != entries_.end()) {
            total_ -= it->bytes.size();
            entries_.erase(it);
        }
        // A file that was not on disk is not remembered until it is; one that was is read again
        // until its replacement is there.
        if (before) entries_.insert(key, CachedText{*before, before, {}, {}});
    }

    // Every file is read again at its next look-up; its lines stay those decoded before while
    // its bytes are the same, so what was learnt from them (the decoded library) stays too.
    void forgetAll()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (CachedText& entry : entries_) entry.racy = true;
    }

private:
    static constexpr qsizetype kMaxCachedBytes = 64 * 1024 * 1024;
    static QString keyOf(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }
    void clear()
    {
        entries_.clear();
        total_ = 0;
    }

    std::mutex mutex_;
    QHash<QString, CachedText> entries_;
    qsizetype total_ = 0;
};

TextFileCache& textFileCache()
{
    static TextFileCache cache;
    return cache;
}

}  // namespace

QStringList readTextLines(const QString& path) { return textFileCache().lines(path); }

TextFileContent readTextFile(const QString& path) { return textFileCache().content(path); }

void forgetTextFiles() { textFileCache().forgetAll(); }

void replaceTextFile(const QString& path, const QByteArray& bytes)
{
    const std::optional<DiskIdentity> before = identityOf(QFile::encodeName(path));
    replaceFile(path, bytes);
    textFileCache().replaced(path, before, bytes);
}

QString readFirstLine(const QString& path)
{
    const QStringList lines = readTextLines(path);
    return lines.isEmpty() ? QString() : lines.first();
}

namespace {

char* encodeInto(char* o, const QChar* c, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        *o++ = static_cast<char>(u < 0x80 ? static_cast<unsigned char>(u) : unicodeToCp1251(u));
    }
    return o;
}

}  // namespace

QByteArray encodeTextLines(const QStringList& lines)
{
    // Sized once and filled in place: a table of a few hundred lines was copied as it grew.
    qsizetype total = 0;
    for (const QString& l : lines) total += std::min<qsizetype>(l.size(), kMaxLineLength) + 2;
    QByteArray out(total, Qt::Uninitialized);
    char* o = out.data();
    for (const QString& l : lines) {
        o = encodeInto(o, l.constData(), std::min<qsizetype>(l.size(), kMaxLineLength));
        *o++ = '\r';
        *o++ = '\n';
    }
    return out;
}

void appendEncoded(TextBytes& out, QStringView text)
{
    char* const start = out.room(text.size());
    out.commit(encodeInto(start, text.data(), text.size()) - start);
}

void endTextLine(TextBytes& out, qsizetype lineStart)
{
    // Every character is one byte in the code page: the cut at 255 characters is one at 255 bytes.
    if (out.size() - lineStart > kMaxLineLength) out.truncate(lineStart + kMaxLineLength);
    out.append("\r\n", 2);
}

void appendTextLine(TextBytes& out, QStringView line)
{
    const qsizetype at = out.size();
    appendEncoded(out, line.left(std::min<qsizetype>(line.size(), kMaxLineLength)));
    endTextLine(out, at);
}

void writeTextLines(const QString& path, const QStringList& lines)
{
    replaceTextFile(path, encodeTextLines(lines));
}

QString field(const QString& line, int pos, int len)
{
    if (pos < 1 || pos > line.size() || len <= 0) return QString();
    return line.mid(pos - 1, len);
}

QStringView fieldView(const QString& line, int pos, int len)
{
    if (pos < 1 || pos > line.size() || len <= 0) return {};
    return QStringView(line).mid(pos - 1, len);
}

QString fieldFrom(const QString& line, int pos)
{
    if (pos < 1 || pos > line.size()) return QString();
    return line.mid(pos - 1);
}

QString cut(const QString& text, int maxLen)
{
    return text.size() > maxLen ? text.left(maxLen) : text;
}

QString padRight(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

}  // namespace ze6r
