#pragma once
// The forward walks of the group analysis through piano.dat compare a peak's name with every
// line they pass; this does it without building each line's name.
#include <QString>
#include <QStringView>

#include <algorithm>

namespace ze6r {

// libraryName(line, russian) == name, for a name without blanks.
inline bool hasLibraryName(const QString& line, bool russian, const QString& name)
{
    const qsizetype start = russian ? 32 : 0;
    if (name.size() > 32) return false;
    const QStringView field = QStringView(line).mid(std::min(start, line.size()), 32);
    if (!field.startsWith(name)) return false;
    return field.size() == name.size() || field[name.size()] == QLatin1Char(' ');
}

}  // namespace ze6r
