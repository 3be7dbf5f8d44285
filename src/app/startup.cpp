/*
 * Settles which folders the program works in and makes them ready. main passes the result of
 * workspaceTemplateDir to findProgramDir, stores the answer in p.programDir and then calls
 * holdWorkspace, which depends on it. From there the session either holds the folder through the
 * lock or goes on with writes under it refused. The documents folder comes later, from the TForm1
 * constructor.
 */
#include "app/startup.h"

#include "app/program.h"
#include "app/ui.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "common/workspace_lock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace ze6r {

namespace {

// piano.dat marks a folder as a workspace or a template. It has to be a file: a folder of that
// name does not count.
bool holdsLibrary(const QString& dir)
{
    return !dir.isEmpty() && QFileInfo(findCi(dir, QStringLiteral("piano.dat"))).isFile();
}

// mkpath also succeeds for a folder that already exists, so copyMissing can call this on a partly
// filled workspace.
void makeDir(const QString& dir)
{
    if (!QDir().mkpath(dir)) throwIoError(dir, QStringLiteral("не удалось создать папку"));
}

// Copies every file of from into to that to does not have yet; files already there are the
// user's and stay untouched.
void copyMissing(const QString& from, const QString& to)
{
    makeDir(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        // The path below the template is kept: DATA/a.hrm in from becomes DATA/a.hrm in to.
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            // Folders are made in their own right, so an empty one in the template is copied too.
            makeDir(target);
        } else if (!QFileInfo::exists(target)) {
            replaceTextFile(target, readWholeFile(path));
        }
    }
}

}  // namespace

QString findProgramDir(const QString& currentDir, const QString& homeDir, const QString& templateDir)
{
    if (holdsLibrary(currentDir)) return QDir(currentDir).absolutePath();
    const QString ws = QDir(homeDir).absoluteFilePath(QStringLiteral("ze6r"));
    // Once piano.dat is there the template is not consulted, so other files the user deletes do
    // not come back, and a missing template does no harm.
    if (!holdsLibrary(ws)) {
        if (!QFileInfo(templateDir).isDir())
            throwIoError(templateDir, QStringLiteral("нет образца рабочей папки программы"));
        copyMissing(templateDir, ws);
    }
    return ws;
}

QString workspaceTemplateDir(const QString& appDir, const QString& builtIn)
{
    const QString installed = QDir(appDir).absoluteFilePath(QStringLiteral("../share/ze6r/workspace"));
    // cleanPath resolves the "..": /usr/bin/../share/ze6r/workspace becomes
    // /usr/share/ze6r/workspace. builtIn is returned unchecked; findProgramDir tests it when it
    // needs it.
    if (holdsLibrary(installed)) return QDir::cleanPath(installed);
    return builtIn;
}

// builtIn may name a file that does not exist; TForm1::openGuide checks before opening it.
QString guideFile(const QString& appDir, const QString& builtIn)
{
    const QString installed = QDir(appDir).absoluteFilePath(QStringLiteral("../share/doc/ze6r/guide.html"));
    if (QFileInfo(installed).isFile()) return QDir::cleanPath(installed);
    return builtIn;
}

int removeLeftTemporaries(const QString& programDir)
{
    QStringList folders{programDir, findCi(programDir, QStringLiteral("SPACE")), findCi(programDir, QStringLiteral("doc"))};
    const QString data = findCi(programDir, QStringLiteral("DATA"));
    folders << data;
    // Only the direct subfolders of DATA are added to the list.
    for (const QString& sub : QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) folders << data + QLatin1Char('/') + sub;
    int removed = 0;
    for (const QString& dir : folders)
        if (QFileInfo(dir).isDir()) removed += removeDeadTemporaries(dir);
    return removed;
}

// A return of true means the program may go on, not that the lock is held: it also covers viewing
// only. The caller must keep lock alive for the session, and p.ui needs its message boxes already,
// since the question is asked from here.
bool holdWorkspace(Program& p, WorkspaceLock& lock)
{
    QString refusal;
    try {
        WorkspaceHolder holder;
        if (lock.take(p.programDir, QStringLiteral("ze6r"), holder)) {
            // Done only on this path, because in a folder held by another process the temporaries
            // are not this program's to clear.
            removeLeftTemporaries(p.programDir);
            return true;
        }
        const QString busy = workspaceBusyText(p.programDir, holder);
        if (!p.ui.confirm(busy + QStringLiteral(".\nПока он работает, эту папку можно открыть только для просмотра: "
                                                "программа ничего в ней не запишет. Открыть только для просмотра?")))
            return false;
        refusal = busy + QStringLiteral(": папка открыта только для просмотра");
    } catch (const IoError& e) {
        // A workspace that cannot hold a lock file (a read-only medium) can still be looked at.
        p.ui.inform(e.message() + QStringLiteral("\nРабочая папка открыта только для просмотра."));
        refusal = QStringLiteral("рабочая папка открыта только для просмотра (") + e.cause() + QLatin1Char(')');
    }
    // Reached both when the user accepts viewing a busy folder and when taking the lock threw;
    // refusal carries the reason.
    refuseWritesUnder(p.programDir, refusal);
    return true;
}

QString defaultDocumentsDir(const QString& homeDir)
{
#ifdef Q_OS_WIN
    // On Windows the folder is fixed and does not depend on the user's home.
    Q_UNUSED(homeDir);
    return QStringLiteral("c:/vndoc");
#endif
    return QDir(homeDir).absoluteFilePath(QStringLiteral("vndoc"));
}

void prepareDocumentsDir(const Program& p)
{
    if (QFileInfo::exists(p.documentsDir)) {
        // A picture half-written by a process that was killed is no picture.
        removeDeadTemporaries(p.documentsDir);
        return;
    }
    makeDir(p.documentsDir);
    // The picture comes from the workspace, so p.programDir must be set before the first start
    // gets here.
    const QString picture = joinCi(p.programDir, {QStringLiteral("doc"), QStringLiteral("lab3.gif")});
    replaceFile(p.documentsDir + QStringLiteral("/lab3.gif"), readWholeFile(picture));
}

std::int16_t printerDpiOrDefault(int reported)
{
    if (reported <= 0) return 300;
    // Limited before the cast, so 40000 becomes 32767 and does not wrap to a negative number; 600
    // passes unchanged.
    return static_cast<std::int16_t>(std::min(reported, 32767));
}

// Installing a translator does not hand over ownership, so the caller's object must outlive its
// use; main keeps it until the event loop ends.
bool loadQtRussianTexts(QTranslator& translator)
{
    return translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace ze6r
