#pragma once
// Names of files and folders are matched without regard to case (SPACE, DATA, doc, *.hrm), and
// paths are never cut to a length.
#include <QString>
#include <QStringList>

namespace ze6r {

// The entry of dir whose name equals name ignoring case; dir + "/" + name when there is none
// (so that a file about to be created gets the name as given). An exact match wins.
QString findCi(const QString& dir, const QString& name);
// findCi applied component by component: joinCi("/ws", {"DATA", "demo", "H1a.hrm"}).
QString joinCi(const QString& base, const QStringList& components);
// The files of dir whose names match the wildcard pattern ignoring case, sorted by name.
QStringList listCi(const QString& dir, const QString& pattern);
bool equalsCi(const QString& a, const QString& b);

}  // namespace ze6r
