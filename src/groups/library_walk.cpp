#include "groups/library_walk.h"

#include "common/paths.h"
#include "common/text_file.h"
#include "groups/group_sums.h"
#include "identification/library.h"

#include <cstring>

namespace ze6r {

namespace {

// A name of 1 to 32 characters told by its length and its first and last characters; 0 for none.
std::uint64_t nameKey(QStringView name)
{
    if (name.isEmpty()) return 0;
    return std::uint64_t(name.size()) | std::uint64_t(name.front().unicode()) << 8 |
           std::uint64_t(name.back().unicode()) << 24;
}

}  // namespace

LibraryFields::LibraryFields(QStringList lines, bool russian)
    : lines_(std::move(lines)), russian_(russian), fields_(std::size_t(lines_.size())), names_(std::size_t(lines_.size()))
{
    const qsizetype start = russian_ ? 32 : 0;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QString& line = lines_.at(i);
        const QString reduced = reduceLine(line, russian_);
        Fields& f = fields_[std::size_t(i)];
        f.group = groupNumber(groupLetter(reduced).toLatin1());
        f.carbon = carbonNumber(reduced);
        f.retentionIndex = retentionIndex(reduced);
        f.density = density(reduced);
        f.boilingPoint = boilingPoint(reduced);
        if (start >= line.size()) continue;
        QStringView name = QStringView(line).mid(start, 32);
        const qsizetype blank = name.indexOf(QLatin1Char(' '));
        if (blank >= 0) name = name.left(blank);
        names_[std::size_t(i)] = nameKey(name);
    }
}

qsizetype LibraryFields::findName(QStringView name, qsizetype from) const
{
    const qsizetype n = name.size();
    if (n > 32) return -1;
    from = std::max<qsizetype>(from, 0);
    const char16_t* const wanted = name.utf16();
    // For a name of one to 32 characters without a blank, hasLibraryName holds exactly for the
    // lines whose name field is the name up to a blank or the field's end: only a line whose
    // name has the length and the first and last characters of this one is compared.
    if (n > 0 && std::find(wanted, wanted + n, u' ') == wanted + n) {
        const std::uint64_t key = nameKey(name);
        const qsizetype start = russian_ ? 32 : 0;
        for (qsizetype i = from; i < lines_.size(); ++i) {
            if (names_[std::size_t(i)] != key) continue;
            if (std::memcmp(lines_.at(i).constData() + start, wanted, std::size_t(n) * sizeof(char16_t)) == 0) return i;
        }
        return -1;
    }
    for (qsizetype i = from; i < lines_.size(); ++i)
        if (hasLibraryName(lines_.at(i), russian_, name)) return i;
    return -1;
}

bool sameLines(const QStringList& a, const QStringList& b)
{
    return !a.isEmpty() && a.size() == b.size() && a.constData() == b.constData();
}

std::shared_ptr<const LibraryFields> groupLibrary(const QString& programDir, bool russian)
{
    static DecodedTextFile<std::shared_ptr<const LibraryFields>> kept;
    const QString path = findCi(programDir, QStringLiteral("piano.dat"));
    return kept.get(path, path + (russian ? QStringLiteral("\nrus") : QStringLiteral("\neng")),
                    [&] { return std::make_shared<const LibraryFields>(readLibraryLines(path), russian); });
}

}  // namespace ze6r
