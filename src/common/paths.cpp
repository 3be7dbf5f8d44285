#include "common/paths.h"

#include <QDir>
#include <QFileInfo>

namespace ze6r {

bool equalsCi(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString findCi(const QString& dir, const QString& name)
{
    const QString exact = dir.isEmpty() ? name : dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact)) return exact;
    const QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (equalsCi(e, name)) return dir.isEmpty() ? e : dir + QLatin1Char('/') + e;
    return exact;
}

QString joinCi(const QString& base, const QStringList& components)
{
    QString p = base;
    for (const QString& c : components) p = findCi(p, c);
    return p;
}

QStringList listCi(const QString& dir, const QString& pattern)
{
    QDir d(dir);
    d.setNameFilters({pattern});
    d.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    d.setSorting(QDir::Name);
    // without QDir::CaseSensitive the name filters ignore case
    QStringList out;
    for (const QString& e : d.entryList()) out << dir + QLatin1Char('/') + e;
    return out;
}

}  // namespace ze6r
