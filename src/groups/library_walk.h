#pragma once
// The forward walks of the group analysis through piano.dat compare a peak's name with every
// line they pass; this does it without building each line's name. The fields a walk reads of a
// line (group, carbon number, index, density, boiling point) are read once per line and kept
// with the lines, so that R, the РМ step and the boiling curves read them once between them.
#include <QString>
#include <QStringList>
#include <QStringView>

#include "common/text_file.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ze6r {

// libraryName(line, russian) == name, for a name without blanks: the name field of the line
// begins with the name, and a blank or the field's end follows it.
inline bool hasLibraryName(const QString& line, bool russian, QStringView name)
{
    const qsizetype start = russian ? 32 : 0;
    const qsizetype n = name.size();
    if (n > 32) return false;
    if (n == 0) {
        // A line without its name field (an empty line read as a null text) begins with no name.
        const QStringView field = QStringView(line).mid(std::min(start, line.size()), 32);
        if (!field.startsWith(name)) return false;
        return field.isEmpty() || field[0] == QLatin1Char(' ');
    }
    // Compared in place: every walk passes hundreds of lines for each peak.
    const qsizetype length = std::min<qsizetype>(std::max<qsizetype>(line.size() - start, 0), 32);
    if (length < n) return false;
    const QChar* field = line.constData() + start;
    const QChar* wanted = name.data();
    if (field[0] != wanted[0]) return false;
    for (qsizetype i = 1; i < n; ++i)
        if (field[i] != wanted[i]) return false;
    return length == n || field[n] == QLatin1Char(' ');
}

// The lines of the library in one language with the walks' fields of each line, read from the
// reduced line once when the library is read, and each line's name told by its length and its
// first and last characters: a walk passes a line that cannot hold the peak's name by one
// comparison of numbers.
class LibraryFields {
public:
    struct Fields {
        int group = 0;   // groupNumber of the group letter; 0 for no group of the tables
        int carbon = 0;  // carbonNumber
        long double retentionIndex = 0;
        long double density = 0;
        long double boilingPoint = 0;
    };

    LibraryFields(QStringList lines, bool russian);

    const QStringList& lines() const { return lines_; }
    bool russian() const { return russian_; }
    qsizetype size() const { return lines_.size(); }
    const QString& line(qsizetype i) const { return lines_[i]; }
    // The fields of line i (0-based), as the readers of a reduced line give them.
    const Fields& fields(qsizetype i) const { return fields_[std::size_t(i)]; }
    // The first line at or after from (0-based) for which hasLibraryName holds; -1 when the
    // library ends first.
    qsizetype findName(QStringView name, qsizetype from) const;

private:
    QStringList lines_;
    bool russian_;
    std::vector<Fields> fields_;
    // The name field up to its first blank, told by its length and its first and last
    // characters (0 for a line without a name field).
    std::vector<std::uint64_t> names_;
};

// Same lines: the text files gave the very list that was read before (readTextLines gives the
// list it keeps while the file is unchanged). A list decoded anew (the file changed, or an open
// action holds new content) is another list.
bool sameLines(const QStringList& a, const QStringList& b);

// What was decoded from one text file, given again while the text files give the same lines
// for it under the same key (the file's path, and whatever else the decoding depended on).
// The value is kept only when the file gave the same list before and after the decoding: a
// file changed in between is decoded again next time. A decoding that throws keeps nothing.
template <class T>
class DecodedTextFile {
public:
    template <class Decode>
    T get(const QString& path, const QString& key, Decode decode)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const QStringList lines = readTextLines(path);
        if (kept_ && key == key_ && sameLines(lines, lines_)) return value_;
        T fresh = decode();
        kept_ = sameLines(readTextLines(path), lines);
        if (kept_) {
            key_ = key;
            lines_ = lines;
            value_ = fresh;
        }
        return fresh;
    }

private:
    std::mutex mutex_;
    bool kept_ = false;
    QString key_;
    QStringList lines_;  // the text files' list the value was decoded from
    T value_{};
};

// piano.dat of programDir as readLibraryLines reads it, with its fields in the chosen language.
// The same object is given again while the text files give the same lines for the file (it has
// not changed on disk, and no open action holds new content for it); otherwise the file is read
// and checked anew. Throws IoError as readLibraryLines.
std::shared_ptr<const LibraryFields> groupLibrary(const QString& programDir, bool russian);

}  // namespace ze6r
