#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/paths.h"
#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ze6r;

TEST(Cp1251, AgreesWithTheSystemCodecExceptTheUnassignedByte)
{
    QStringDecoder sys("windows-1251");
    ASSERT_TRUE(sys.isValid());
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) continue;
        const QByteArray one(1, char(b));
        const QString want = sys.decode(one);
        EXPECT_EQ(fromCp1251(one), want) << b;
        EXPECT_EQ(toCp1251(want), one) << b;
    }
    // 0x98 survives a read and a write
    EXPECT_EQ(toCp1251(fromCp1251(QByteArray(1, char(0x98)))), QByteArray(1, char(0x98)));
    EXPECT_EQ(toCp1251(QStringLiteral("中")), QByteArray("?"));
}

TEST(TextFile, ReadsCrlfAndLfWritesCrlfCutsAt255)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("t.txt");
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray longLine(300, 'x');
    f.write("\xcc\xe5\xf2\xe0\xed\r\nsecond\n" + longLine + "\nlast");
    f.close();
    const QStringList lines = readTextLines(p);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Метан"));
    EXPECT_EQ(lines[1], QStringLiteral("second"));
    EXPECT_EQ(lines[2].size(), 255);
    EXPECT_EQ(lines[3], QStringLiteral("last"));

    writeTextLines(p, {QStringLiteral("Метан"), QString()});
    EXPECT_EQ(readWholeFile(p), QByteArray("\xcc\xe5\xf2\xe0\xed\r\n\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
}

TEST(TextFile, FieldsByCharacterPosition)
{
    const QString line = QStringLiteral("abcdef");
    EXPECT_EQ(field(line, 2, 3), QStringLiteral("bcd"));
    EXPECT_EQ(field(line, 5, 10), QStringLiteral("ef"));
    EXPECT_EQ(field(line, 9, 2), QString());
    EXPECT_EQ(fieldFrom(line, 4), QStringLiteral("def"));
    EXPECT_EQ(padRight(QStringLiteral("ab"), 4), QStringLiteral("ab  "));
    EXPECT_EQ(padRight(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
}

TEST(FileErrors, NameTheFileAndTheCause)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("nope/treat.dat");
    try {
        readTextLines(missing);
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(missing));
        EXPECT_FALSE(e.cause().isEmpty());
    }
    // a replacement into a missing folder fails and leaves nothing
    EXPECT_THROW(replaceFile(missing, "x"), IoError);
}

TEST(FileReplace, ReplacesWholeAndKeepsTheGivenTime)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("a.hrm");
    replaceFile(p, "old content");
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1000000000);
    replaceFileKeepingTime(p, "new", t);
    EXPECT_EQ(readWholeFile(p), QByteArray("new"));
    EXPECT_EQ(modificationTime(p).toSecsSinceEpoch(), t.toSecsSinceEpoch());
    // the same bytes again: the file is left alone (not even its time changes)
    replaceFile(p, "new");
    EXPECT_EQ(modificationTime(p).toSecsSinceEpoch(), t.toSecsSinceEpoch());
    replaceFile(p, "newer");
    EXPECT_NE(modificationTime(p).toSecsSinceEpoch(), t.toSecsSinceEpoch());
    removeIfExists(p);
    removeIfExists(p);  // a missing file is not an error
    EXPECT_FALSE(QFile::exists(p));
}

TEST(Paths, FoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("space/Data");
    QFile(dir.filePath("space/Data/H1A.HRM")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("space/Data/h2b.hrm")).open(QIODevice::WriteOnly);
    EXPECT_EQ(joinCi(dir.path(), {"SPACE", "DATA"}), dir.filePath("space/Data"));
    EXPECT_EQ(findCi(dir.filePath("space"), "new.trp"), dir.filePath("space/new.trp"));
    EXPECT_EQ(listCi(dir.filePath("space/Data"), "*.hrm").size(), 2);
}

// Within one action a name is found once; the next action finds the file another program
// renamed meanwhile, and a file no name matched is looked for again too.
TEST(Paths, AnActionFindsEachNameOnceAndTheNextOneFindsItAgain)
{
    QTemporaryDir dir;
    QFile(dir.filePath("Piano.dat")).open(QIODevice::WriteOnly);
    {
        const FoundNames names;
        EXPECT_EQ(findCi(dir.path(), "piano.dat"), dir.filePath("Piano.dat"));
        EXPECT_EQ(findCi(dir.path(), "stt"), dir.filePath("stt"));
        ASSERT_TRUE(QFile::rename(dir.filePath("Piano.dat"), dir.filePath("PIANO.DAT")));
        QFile(dir.filePath("STT")).open(QIODevice::WriteOnly);
        {
            const FoundNames inner;  // joins the open one
            EXPECT_EQ(findCi(dir.path(), "piano.dat"), dir.filePath("Piano.dat"));
        }
        EXPECT_EQ(findCi(dir.path(), "stt"), dir.filePath("stt"));
    }
    EXPECT_EQ(findCi(dir.path(), "piano.dat"), dir.filePath("PIANO.DAT"));
    EXPECT_EQ(findCi(dir.path(), "stt"), dir.filePath("STT"));
    const FoundNames next;
    EXPECT_EQ(joinCi(dir.path(), {"Piano.Dat"}), dir.filePath("PIANO.DAT"));
}

namespace {

// Writes bytes in place (the same inode), as an editor or another installation may.
void writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

// The lines of a file are remembered between reads; every way the file can change under them
// must still give its present content.
TEST(TextFileReading, RemembersALibraryOnlyWhileItIsUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("piano.dat"));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    writeInPlace(path, "first\r\n");
    setModificationTime(path, old);
    EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("first")});
    EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("first")});

    // In place, same size, the old time put back: the change time still tells.
    writeInPlace(path, "other\r\n");
    setModificationTime(path, old);
    EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("other")});

    // In place, same size, within the same second as the last write.
    writeInPlace(path, "third\r\n");
    EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("third")});
    writeInPlace(path, "forth\r\n");
    EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("forth")});

    // Replaced through a temporary, and removed.
    writeTextLines(path, {QStringLiteral("fifth")});
    EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("fifth")});
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_THROW(readTextLines(path), IoError);
}

// A large file read again is compared piece by piece with what was read before: a change in any
// piece, or a file that grew, must give the present content, both when read again and when the
// same bytes are to be written over it.
TEST(TextFileReading, ALargeFileChangedInAnyPieceIsReadAndWrittenAnew)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BIG.db"));
    QByteArray before;
    for (int i = 0; i < 4000; ++i) before += QByteArray::number(100000 + i) + QByteArray(60, 'x') + "\r\n";
    const qsizetype size = before.size();  // 272 000 bytes: several pieces
    for (const qsizetype at : {qsizetype(0), qsizetype(70000), size / 2, size - 3}) {
        SCOPED_TRACE(at);
        writeInPlace(path, before);
        ASSERT_EQ(readTextLines(path).size(), 4000);
        QByteArray after = before;
        after[at] = after[at] == '7' ? '8' : '7';
        writeInPlace(path, after);
        forgetTextFiles();
        EXPECT_EQ(encodeTextLines(readTextLines(path)), after);
        // Written back as it was: the file must get the former bytes again.
        replaceFile(path, before);
        EXPECT_EQ(readWholeFile(path), before);
        EXPECT_EQ(encodeTextLines(readTextLines(path)), before);
    }
    writeInPlace(path, before + "1\r\n");
    forgetTextFiles();
    EXPECT_EQ(readTextLines(path).size(), 4001);
}

TEST(TextFileReading, AnActionReadsWhatItHoldsAndADroppedActionLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pp"));
    writeInPlace(path, "#old\r\n");
    setModificationTime(path, QDateTime::currentDateTime().addSecs(-3600));
    ASSERT_EQ(readTextLines(path), QStringList{QStringLiteral("#old")});
    {
        ActionFiles action;
        writeTextLines(path, {QStringLiteral("#held")});
        EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("#held")});
        EXPECT_EQ(readFirstLine(path), QStringLiteral("#held"));
    }  // dropped: nothing was written
    EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("#old")});
    {
        ActionFiles action;
        writeTextLines(path, {QStringLiteral("#new")});
        EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("#new")});
        action.commit();
    }
    EXPECT_EQ(readTextLines(path), QStringList{QStringLiteral("#new")});

    // A file new to the disk, held and then dropped, is still missing.
    const QString fresh = dir.filePath(QStringLiteral("tabl.txt"));
    {
        ActionFiles action;
        writeTextLines(fresh, {QStringLiteral("table")});
        EXPECT_EQ(readTextLines(fresh), QStringList{QStringLiteral("table")});
    }
    EXPECT_THROW(readTextLines(fresh), IoError);
}
