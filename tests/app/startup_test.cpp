#include "app/program.h"
#include "app/startup.h"
#include "common/file_replace.h"
#include "common/io_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_FALSE(QFileInfo::exists(ws + "/new.txt"));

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
    EXPECT_EQ(workspaceTemplateDir(bin, "/src/data/workspace"), QString("/src/data/workspace"));
    writeBytes(prefix.filePath("share/ze6r/workspace/piano.dat"), "library");
    EXPECT_EQ(workspaceTemplateDir(bin, "/src/data/workspace"),
              QDir::cleanPath(prefix.filePath("share/ze6r/workspace")));
}

TEST(Startup, DocumentsDirectoryGetsTheLaboratoryPictureOnlyWhenNew)
{
    QTemporaryDir ws, docs;
    writeBytes(ws.filePath("Doc/LAB3.gif"), "GIF89a picture");
    Program p;
    p.programDir = ws.path();
    p.documentsDir = docs.filePath("vndoc");
    prepareDocumentsDir(p);
    EXPECT_EQ(readWholeFile(p.documentsDir + "/lab3.gif"), QByteArray("GIF89a picture"));

    QFile::remove(p.documentsDir + "/lab3.gif");
    prepareDocumentsDir(p);
    EXPECT_FALSE(QFileInfo::exists(p.documentsDir + "/lab3.gif"));

    p.documentsDir = docs.filePath("other");
    QFile::remove(ws.filePath("Doc/LAB3.gif"));
    EXPECT_THROW(prepareDocumentsDir(p), IoError);
}

TEST(Startup, PrinterResolution)
{
    const std::pair<int, int> cases[] = {{0, 300}, {-1, 300}, {600, 600}, {72, 72}, {40000, 32767}};
    for (const auto& [reported, kept] : cases) EXPECT_EQ(printerDpiOrDefault(reported), kept) << reported;
}
