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

// While one is open on this thread, findCi (and joinCi) asks the file system once for each
// folder and name and gives the same answer again: the names of the workspace change within one
// action only by its commit, at its end, which keeps the names it found. An action whose steps
// each look up piano.dat, pp and stt then checks each name once. Scopes nest; the outermost one
// forgets the answers when it closes, so the next action finds a renamed file.
class FoundNames {
public:
    FoundNames();
    ~FoundNames();
    FoundNames(const FoundNames&) = delete;
    FoundNames& operator=(const FoundNames&) = delete;

private:
    bool outermost_ = false;
};

}  // namespace ze6r
