/*
 * Checks that exporting the peak table puts a byte-for-byte copy of tabl.txt into the documents
 * directory and tells the user about it. A workspace struct builds temporary program and documents
 * directories and swaps the interface callbacks for recorders, so that each test writes a table,
 * calls the export and reads the recorded paths and messages. The callbacks give no answer but the
 * one taken from the opens flag, which a test may change between two exports. Failures are
 * expected as IoError.
 */
#include "identification/text_export.h"

#include "app/program.h"
#include "common/file_replace.h"
#include "common/io_error.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

struct ExportWorkspace {
    QTemporaryDir dir;
    Program p;
    QStringList opened;
    bool opens = true;  // whether a program for text files opens the copy
    QStringList reported, told;
    ExportWorkspace()
    {
        QDir(dir.path()).mkdir(QStringLiteral("ws"));
        QDir(dir.path()).mkdir(QStringLiteral("vndoc"));
        p.programDir = dir.path() + QStringLiteral("/ws");
        p.documentsDir = dir.path() + QStringLiteral("/vndoc");
        // These lambdas hold this, so a workspace must stay where it was constructed: a copy would
        // carry callbacks that write into the first object. opens is read at each call, not
        // captured by value.
        p.ui.openDocument = [this](const QString& path) {
            opened << path;
            return opens;
        };
        p.ui.report = [this](const QString& t) { reported << t; };
        p.ui.inform = [this](const QString& t) { told << t; };
    }
    QString copyPath() const { return p.documentsDir + QStringLiteral("/tabl.txt"); }
};

}  // namespace

TEST(TextExport, CopiesTheTableUnchangedAndOpensTheCopyEachTime)
{
    ExportWorkspace w;
    // The high bytes are not valid UTF-8 and the lines end in CRLF, so an export that decoded the
    // text or converted line ends would not give equal bytes.
    const QByteArray first("  1   2.35 \xcf\xe5\xed\xf2\xe0\xed\r\n  2   3.10 ?\r\n");
    replaceFile(w.p.programDir + QStringLiteral("/tabl.txt"), first);
    exportTextTable(w.p);
    EXPECT_EQ(readWholeFile(w.copyPath()), first);

    const QByteArray second("  1   4.00 \xc1\xe5\xed\xe7\xee\xeb\r\n");
    replaceFile(w.p.programDir + QStringLiteral("/tabl.txt"), second);
    exportTextTable(w.p);
    EXPECT_EQ(readWholeFile(w.copyPath()), second);  // the earlier copy is replaced
    EXPECT_EQ(w.opened, QStringList({w.copyPath(), w.copyPath()}));
}

TEST(TextExport, TheUserIsToldWhereTheCopyWentAndWhenNoProgramOpenedIt)
{
    ExportWorkspace w;
    replaceFile(w.p.programDir + QStringLiteral("/tabl.txt"), "x\r\n");
    const QString shown = QDir::toNativeSeparators(w.copyPath());
    exportTextTable(w.p);
    EXPECT_EQ(w.reported, QStringList{QStringLiteral("Таблица пиков записана в файл ") + shown});
    EXPECT_TRUE(w.told.isEmpty());

    // The same workspace goes on: told was empty until here, so its one entry must come from this
    // second export.
    w.opens = false;
    exportTextTable(w.p);
    ASSERT_EQ(w.told.size(), 1);
    EXPECT_TRUE(w.told.first().startsWith(QStringLiteral("Таблица пиков записана в файл ") + shown));
    EXPECT_TRUE(w.told.first().contains(QStringLiteral("нет программы для текстовых файлов")));
}

TEST(TextExport, MissingTableOrDocumentsDirectoryFailsAndOpensNothing)
{
    {
        ExportWorkspace w;
        try {
            exportTextTable(w.p);
            ADD_FAILURE() << "no error without tabl.txt";
        } catch (const IoError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("tabl.txt"))) << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(w.copyPath()));
        EXPECT_TRUE(w.opened.isEmpty());
    }
    {
        ExportWorkspace w;
        replaceFile(w.p.programDir + QStringLiteral("/tabl.txt"), "x\r\n");
        // The table exists this time, so the error can only come from writing the copy, and its
        // message has to name the directory.
        QDir(w.p.documentsDir).removeRecursively();
        try {
            exportTextTable(w.p);
            ADD_FAILURE() << "no error without the documents directory";
        } catch (const IoError& e) {
            EXPECT_TRUE(e.message().contains(w.p.documentsDir)) << e.message().toStdString();
        }
        EXPECT_TRUE(w.opened.isEmpty());
    }
}
