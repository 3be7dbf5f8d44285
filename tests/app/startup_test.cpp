/*
 * Checks the steps that prepare the program before its windows open: finding or making the
 * workspace, choosing its template, filling the documents directory, settling the printer
 * resolution and taking the workspace lock. The tests build small folder trees in temporary
 * directories and look at what the calls return and leave on disk. The order inside a test
 * matters, since a second call meets the state left by the first, such as a library already copied
 * or a directory that now exists. The lock tests show the three outcomes: held, opened for viewing
 * only, or not started.
 */
#include "app/program.h"
#include "app/startup.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/workspace_lock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

using namespace ze6r;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(Startup, CurrentDirectoryWithTheLibraryIsTheProgramDirectory)
{
    QTemporaryDir cur, home, tmpl;
    // The upper-case name counts as the library too; the other tests write it as piano.dat.
    writeBytes(cur.filePath("PIANO.DAT"), "lib");
    EXPECT_EQ(findProgramDir(cur.path(), home.path(), tmpl.path()), QDir(cur.path()).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(home.filePath("ze6r")));
}

TEST(Startup, ElsewhereTheHomeWorkspaceIsMadeFromTheTemplateOnce)
{
    QTemporaryDir cur, home, tmpl;
    writeBytes(tmpl.filePath("piano.dat"), "library");
    writeBytes(tmpl.filePath("SPACE/treat.dat"), "settings");
    writeBytes(tmpl.filePath("DATA/DEMO/h1.hrm"), "chrom");
    // a half-made workspace keeps what the user already has
    writeBytes(home.filePath("ze6r/SPACE/treat.dat"), "mine");

    // The workspace has settings but no piano.dat, so it counts as unfinished: missing files are
    // copied and the existing treat.dat is kept.
    const QString ws = findProgramDir(cur.path(), home.path(), tmpl.path());
    EXPECT_EQ(ws, home.filePath("ze6r"));
    EXPECT_EQ(readWholeFile(ws + "/piano.dat"), QByteArray("library"));
    EXPECT_EQ(readWholeFile(ws + "/DATA/DEMO/h1.hrm"), QByteArray("chrom"));
    EXPECT_EQ(readWholeFile(ws + "/SPACE/treat.dat"), QByteArray("mine"));

    // once the workspace holds its library nothing is copied again
    writeBytes(ws + "/piano.dat", "edited");
    writeBytes(tmpl.filePath("new.txt"), "n");
    EXPECT_EQ(findProgramDir(cur.path(), home.path(), tmpl.path()), ws);
    EXPECT_EQ(readWholeFile(ws + "/piano.dat"), QByteArray("edited"));
    // The file added to the template later stays out, which shows that the second call copied
    // nothing at all.
    EXPECT_FALSE(QFileInfo::exists(ws + "/new.txt"));

    // With no library in the current directory and no template to copy from, there is no program
    // directory to return.
    EXPECT_THROW(findProgramDir(cur.path(), cur.path(), cur.filePath("nowhere")), IoError);
}

TEST(Startup, AnInstalledProgramTakesTheTemplateBesideItsOwnFolder)
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath("bin");
    QDir().mkpath(bin);
    // no template installed beside the program: the one it was built with
    EXPECT_EQ(workspaceTemplateDir(bin, "/src/data/workspace"), QString("/src/data/workspace"));
    // a template without its library is no template
    QDir().mkpath(prefix.filePath("share/ze6r/workspace/SPACE"));
    // Only the SPACE folder exists so far. The path beside bin is chosen once piano.dat lies in
    // it.
    EXPECT_EQ(workspaceTemplateDir(bin, "/src/data/workspace"), QString("/src/data/workspace"));
    writeBytes(prefix.filePath("share/ze6r/workspace/piano.dat"), "library");
    EXPECT_EQ(workspaceTemplateDir(bin, "/src/data/workspace"),
              QDir::cleanPath(prefix.filePath("share/ze6r/workspace")));
}

TEST(Startup, DocumentsDirectoryGetsTheLaboratoryPictureOnlyWhenNew)
{
    QTemporaryDir ws, docs;
    // The source is spelled LAB3.gif, while the copy in the documents directory is lab3.gif.
    writeBytes(ws.filePath("Doc/LAB3.gif"), "GIF89a picture");
    Program p;
    p.programDir = ws.path();
    p.documentsDir = docs.filePath("vndoc");
    prepareDocumentsDir(p);
    EXPECT_EQ(readWholeFile(p.documentsDir + "/lab3.gif"), QByteArray("GIF89a picture"));

    // The directory now exists, so a picture the user has deleted does not come back.
    QFile::remove(p.documentsDir + "/lab3.gif");
    prepareDocumentsDir(p);
    EXPECT_FALSE(QFileInfo::exists(p.documentsDir + "/lab3.gif"));

    // A directory still to be made needs the picture, and with its source gone the call throws.
    p.documentsDir = docs.filePath("other");
    QFile::remove(ws.filePath("Doc/LAB3.gif"));
    EXPECT_THROW(prepareDocumentsDir(p), IoError);
}

TEST(Startup, PrinterResolution)
{
    // Zero and negative reports become 300, larger ones stop at 32767, and 600 and 72 pass
    // unchanged.
    const std::pair<int, int> cases[] = {{0, 300}, {-1, 300}, {600, 600}, {72, 72}, {40000, 32767}};
    for (const auto& [reported, kept] : cases) EXPECT_EQ(printerDpiOrDefault(reported), kept) << reported;
}

TEST(Startup, AWorkspaceHeldElsewhereOpensForViewingOnlyOrNotAtAll)
{
    QTemporaryDir ws;
    writeBytes(ws.filePath("SPACE/treat.dat"), "settings");
    // The second holder lives in this same process, which is why the question must name getpid()
    // as the owner.
    WorkspaceLock other;
    WorkspaceHolder h;
    ASSERT_TRUE(other.take(ws.path(), QStringLiteral("ze6r-batch"), h));

    auto p = std::make_unique<Program>();
    p->programDir = ws.path();
    QString asked;
    p->ui.confirm = [&](const QString& t) {
        asked = t;
        return false;
    };
    WorkspaceLock mine;
    EXPECT_FALSE(holdWorkspace(*p, mine));  // Cancel: the program does not start
    EXPECT_TRUE(asked.contains(QStringLiteral("процесс %1 (ze6r-batch)").arg(::getpid()))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("только для просмотра")));

    p->ui.confirm = [](const QString&) { return true; };
    // Agreeing lets the program start without the lock: the result is true, yet held() stays
    // false.
    EXPECT_TRUE(holdWorkspace(*p, mine));
    EXPECT_FALSE(mine.held());
    try {
        // replaceFile is given neither the program nor the lock, and still refuses to write in a
        // workspace opened for viewing.
        replaceFile(ws.filePath("SPACE/treat.dat"), "defaults");
        FAIL() << "written beside the holder";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("только для просмотра")));
    }
    EXPECT_EQ(readWholeFile(ws.filePath("SPACE/treat.dat")), QByteArray("settings"));
}

TEST(Startup, AFreeWorkspaceIsHeldAndItsLeftTemporariesRemoved)
{
    QTemporaryDir ws;
    // pid 0x3fffffff is above any process number the system hands out
    writeBytes(ws.filePath("DATA/DEMO/.ze6r-1073741823-4.tmp"), "half a chromatogram");
    // The first number in the name is the process that made the file, here 0x3fffffff in decimal.
    // Leftovers are removed both here and in the deeper DATA/DEMO.
    writeBytes(ws.filePath("SPACE/.ze6r-1073741823-5.tmp"), "half a pp");
    writeBytes(ws.filePath("DATA/DEMO/H1a.hrm"), "chromatogram");
    auto p = std::make_unique<Program>();
    p->programDir = ws.path();
    WorkspaceLock mine;
    EXPECT_TRUE(holdWorkspace(*p, mine));
    EXPECT_TRUE(mine.held());
    EXPECT_FALSE(QFile::exists(ws.filePath("DATA/DEMO/.ze6r-1073741823-4.tmp")));
    EXPECT_FALSE(QFile::exists(ws.filePath("SPACE/.ze6r-1073741823-5.tmp")));
    EXPECT_TRUE(QFile::exists(ws.filePath("DATA/DEMO/H1a.hrm")));
}

TEST(Startup, TheDocumentsDirectoryLosesTheTemporariesOfEndedProcessesOnly)
{
    QTemporaryDir docs;
    writeBytes(docs.filePath(".ze6r-1073741823-9.tmp"), "half a picture");
    writeBytes(docs.filePath("41.bmp"), "picture");
    auto p = std::make_unique<Program>();
    p->documentsDir = docs.path();
    // No program directory is set. The documents directory already exists, so no picture is looked
    // for and only the clearing takes place.
    prepareDocumentsDir(*p);
    EXPECT_FALSE(QFile::exists(docs.filePath(".ze6r-1073741823-9.tmp")));
    EXPECT_TRUE(QFile::exists(docs.filePath("41.bmp")));
}
