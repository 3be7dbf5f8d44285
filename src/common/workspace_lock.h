#pragma once
// One workspace, one writer: the window program and ze6r-batch hold the lock of their program
// directory for their whole life, so that two processes never replace the same files side by
// side. The lock is the file ".ze6r.lock" in the program directory, locked with flock(2) and
// naming its holder; the lock of a process that has ended is released by the system and taken
// over by the next start.
#include <QDateTime>
#include <QString>

namespace ze6r {

// Who holds a workspace, as its lock file says.
struct WorkspaceHolder {
    qint64 pid = 0;
    QString program;
    QString host;
    QDateTime since;
};

class WorkspaceLock {
public:
    WorkspaceLock() = default;
    ~WorkspaceLock();
    WorkspaceLock(const WorkspaceLock&) = delete;
    WorkspaceLock& operator=(const WorkspaceLock&) = delete;

    // Takes the workspace dir for this process, writing program into the lock file. False when
    // another process holds it; holder then says which. Throws IoError when the lock file cannot
    // be made or locked (a folder that cannot be written).
    bool take(const QString& dir, const QString& program, WorkspaceHolder& holder);
    bool held() const { return fd_ >= 0; }
    // Gives the workspace up (the destructor does the same).
    void release();

private:
    int fd_ = -1;
};

QString workspaceLockPath(const QString& dir);
// "Рабочая папка <dir> занята: её использует процесс <pid> (<program>, <host>) с <time>"
QString workspaceBusyText(const QString& dir, const WorkspaceHolder& holder);

}  // namespace ze6r
