#include "common/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <memory>

namespace ze6r {

bool equalsCi(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

namespace {

// The answers of the open FoundNames scope of this thread, by folder and name; null when none.
thread_local std::unique_ptr<QHash<QString, QString>> foundNames;

QString findOnDisk(const QString& dir, const QString& name)
{
    const QString exact = dir.isEmpty() ? name : dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact)) return exact;
    const QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (equalsCi(e, name)) return dir.isEmpty() ? e : dir + QLatin1Char('/') + e;
    return exact;
}

}  // namespace

FoundNames::FoundNames() : outermost_(!foundNames)
{
    if (outermost_) foundNames = std::make_unique<QHash<QString, QString>>();
}

FoundNames::~FoundNames()
{
    if (outermost_) foundNames.reset();
}

QString findCi(const QString& dir, const QString& name)
{
    if (!foundNames) return findOnDisk(dir, name);
    // A character no path holds keeps the folder and the name apart.
    const QString key = dir + QChar(0) + name;
    const auto it = foundNames->constFind(key);
    if (it != foundNames->cend()) return *it;
    const QString path = findOnDisk(dir, name);
    foundNames->insert(key, path);
    return path;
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
