#include "groups/library_walk.h"

#include "common/paths.h"
#include "common/text_file.h"
#include "groups/group_sums.h"
#include "identification/library.h"

namespace ze6r {

LibraryFields::LibraryFields(QStringList lines, bool russian)
    : lines_(std::move(lines)), russian_(russian), fields_(std::size_t(lines_.size())), read_(std::size_t(lines_.size()))
{
}

const LibraryFields::Fields& LibraryFields::fields(qsizetype i) const
{
    const auto at = std::size_t(i);
    Fields& f = fields_[at];
    if (read_[at]) return f;
    const QString reduced = reduceLine(lines_[i], russian_);
    f.group = groupNumber(groupLetter(reduced).toLatin1());
    f.carbon = carbonNumber(reduced);
    f.retentionIndex = retentionIndex(reduced);
    f.density = density(reduced);
    f.boilingPoint = boilingPoint(reduced);
    read_[at] = true;
    return f;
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
