/*
 * Checks how the program's settings survive on disk in two files under SPACE: treat.dat, with one
 * value to a line, and pictfms, with the picture formats run together. A test fills a Program, or
 * writes the files by hand, then goes through writeSettings and readSettings or straight to the
 * line functions beneath them. The line tests touch no disk, while the file tests work in a
 * temporary folder of their own. Bytes, rebuilt paths and limits are compared exactly, because
 * position and spelling carry the meaning in these files.
 */
#include "app/program.h"
#include "app/settings.h"
#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

// A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The last line gets its CR LF too, so the result can be compared with a whole file and not just
// with its beginning.
QByteArray crlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines) out += toCp1251(l) + "\r\n";
    return out;
}

}  // namespace

TEST(Settings, WritesTreatDatAndPictfmsByteForByte)
{
    QTemporaryDir dir;
    Program p;
    p.programDir = dir.path();
    p.method.filterTimeMs = 200;
    p.method.retentionTolerancePct = 0.5L;
    p.method.markingMode = 2;
    p.method.minPeakMv = -1.25L;
    p.method.mainReferencePeak = 3;
    p.method.mainReferenceName = QStringLiteral("н-гептан");
    p.method.methodName = QStringLiteral("benz");
    p.chrom.dataFolder = QStringLiteral("DEMO");
    // The folder part has to agree with dataFolder, because treat.dat keeps only H1a.hrm and DEMO,
    // and reading puts the path together from them.
    p.chrom.fileName = dir.filePath(QStringLiteral("DATA/DEMO/H1a.hrm"));
    p.settings.tempGraphOn = 1;
    p.settings.russianNames = false;
    p.settings.refineEnabled = true;
    p.settings.pictureBmp = true;
    p.settings.pictureGif = true;

    writeSettings(p);  // SPACE does not exist yet: it is made

    const QString r = QStringLiteral("3");
    const QByteArray want = crlf({"200", "200", " 5.00000000000000E-0001", "2", "-1.25000000000000E+0000",
                                  "-1.25000000000000E+0000", r, r, r, QStringLiteral("н-гептан"), "DEMO", r, r,
                                  "benz", r, r, r, "H1a.hrm", "1", "Eng", "1"});
    EXPECT_EQ(readWholeFile(dir.filePath("SPACE/treat.dat")), want);
    EXPECT_EQ(readWholeFile(dir.filePath("SPACE/pictfms")), QByteArray("bmpgif\r\n"));

    Program back;
    back.programDir = dir.path();
    readSettings(back);
    // Comparing the produced lines covers every saved value at once. The full file name needs its
    // own check, since a line shows only its last part.
    EXPECT_EQ(settingsLines(back), settingsLines(p));
    EXPECT_EQ(back.chrom.fileName, p.chrom.fileName);
    EXPECT_TRUE(back.settings.pictureBmp);
    EXPECT_FALSE(back.settings.pictureJpg);
    EXPECT_TRUE(back.settings.pictureGif);
}

TEST(Settings, FileNameIsRebuiltUnderTheDataFolderWhateverItsCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("space"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("data/Demo"));
    writeBytes(dir.filePath("data/Demo/h1a.HRM"), "x");
    QStringList lines;
    for (int i = 1; i <= kSettingsLineCount; ++i) lines << QString();
    lines[10] = QStringLiteral("DEMO");
    lines[17] = QStringLiteral("H1A.hrm");
    writeBytes(dir.filePath("space/TREAT.DAT"), crlf(lines));
    writeBytes(dir.filePath("space/PictFms"), "");

    Program p;
    p.programDir = dir.path();
    readSettings(p);
    // DEMO and H1A.hrm are matched without regard to case, and the path takes the spelling found
    // on disk.
    EXPECT_EQ(p.chrom.fileName, dir.filePath("data/Demo/h1a.HRM"));

    writeSettings(p);  // the existing files are found and replaced, no second SPACE appears
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"data", "space"}));
    EXPECT_EQ(QDir(dir.filePath("space")).entryList(QDir::Files).size(), 2);
    // Splitting at the line feed leaves the carriage return in place. The name written back is the
    // one from the disk, h1a.HRM, not the H1A.hrm that was read.
    EXPECT_EQ(readWholeFile(dir.filePath("space/TREAT.DAT")).split('\n').at(17), QByteArray("h1a.HRM\r"));
}

// One line of a valid treat.dat changed, and what the program makes of it.
struct LineCase {
    // Counted from 1, as in the file; the test subtracts 1 to index the list.
    int line;
    QString text;
    // Returns the checked value as text, so that numbers, flags and names fit in one table.
    std::function<QString(const Program&)> field;
    QString want;
};

TEST(Settings, ReadingQuirksOfSingleLines)
{
    const auto refPeak = [](const Program& p) { return QString::number(p.method.mainReferencePeak); };
    const auto russian = [](const Program& p) { return QString::number(p.settings.russianNames); };
    const auto refine = [](const Program& p) { return QString::number(p.settings.refineEnabled); };
    const auto filter = [](const Program& p) { return QString::number(p.method.filterTimeMs); };
    const auto tolerance = [](const Program& p) { return QString::number(double(p.method.retentionTolerancePct)); };
    const auto minPeak = [](const Program& p) { return QString::number(double(p.method.minPeakMv)); };
    const auto refName = [](const Program& p) { return p.method.mainReferenceName; };
    const auto folder = [](const Program& p) { return p.chrom.dataFolder; };
    const auto method = [](const Program& p) { return p.method.methodName; };
    const auto file = [](const Program& p) { return p.chrom.fileName; };
    const auto graph = [](const Program& p) { return QString::number(p.settings.tempGraphOn); };
    const QString ws = QStringLiteral("/ws");

    // Numbers are read as far as they go: "200 ms" gives 200, "ms" gives 0, and "0,5" stops at the
    // comma and gives 0. Out of range values are pulled to the limit, 1 to 255 for the reference
    // peak and 32767 at the top for the filter time. Names are cut to 32, 8 or 12 characters. A
    // file name loses its folders, with either slash, so "../secret" stays under DATA/DEMO.
    const LineCase cases[] = {
        {7, "0", refPeak, "1"},
        {7, "", refPeak, "1"},
        {7, "17", refPeak, "17"},
        {7, "300", refPeak, "255"},
        {7, "-4", refPeak, "1"},
        {20, "english", russian, "0"},
        {20, "Eng", russian, "0"},
        {20, "Rus", russian, "1"},
        {20, "rus", russian, "1"},
        {20, "", russian, "1"},
        {20, " eng", russian, "1"},
        {21, "1", refine, "1"},
        {21, "1 ", refine, "0"},
        {21, " 1", refine, "0"},
        {21, "0", refine, "0"},
        {21, "", refine, "0"},
        {1, "200 ms", filter, "200"},
        {1, "  -15x", filter, "-15"},
        {1, "ms", filter, "0"},
        {1, "99999", filter, "32767"},
        {3, " 2.50000000000000E+0000", tolerance, "2.5"},
        {3, "1.5%", tolerance, "1.5"},
        {3, "abc", tolerance, "0"},
        {3, "1e999999", tolerance, "1"},  // beyond Real6: the value stays
        {5, "0,5", minPeak, "0"},
        {10, QString(40, QChar(u'ж')), refName, QString(32, QChar(u'ж'))},
        {11, "BENZINES", folder, "BENZINES"},
        {11, "BENZINES2", folder, "BENZINES"},
        {14, "averylongmethodname", method, "averylongmet"},
        {18, "", file, ""},
        {18, "H1a.hrm", file, ws + "/DATA/DEMO/H1a.hrm"},
        {18, "..\\..\\etc\\passwd", file, ws + "/DATA/DEMO/passwd"},
        {18, "../secret", file, ws + "/DATA/DEMO/secret"},
        {18, "..", file, ""},
        {19, "0", graph, "0"},
        {19, "1", graph, "1"},
        {19, "5", graph, "1"},
    };
    for (const LineCase& c : cases) {
        Program base;
        base.programDir = ws;
        base.method.retentionTolerancePct = 1.0L;
        base.chrom.dataFolder = QStringLiteral("DEMO");
        QStringList lines = settingsLines(base);
        ASSERT_EQ(lines.size(), kSettingsLineCount);
        lines[c.line - 1] = c.text;
        Program p;
        p.programDir = ws;
        // A start value other than 0 tells two cases apart: "abc" replaces it with 0, while
        // "1e999999" leaves the 1 standing.
        p.method.retentionTolerancePct = 1.0L;
        applySettingsLines(p, lines);
        EXPECT_EQ(c.field(p), c.want) << "line " << c.line << " \"" << c.text.toStdString() << "\"";
    }
}

TEST(Settings, AShortFileReadsItsMissingLinesAsEmpty)
{
    // The values set here are the opposite of what empty lines give, so a field that was merely
    // left alone would fail the test.
    Program p;
    p.settings.russianNames = false;
    p.settings.refineEnabled = true;
    p.method.mainReferencePeak = 9;
    applySettingsLines(p, {"150", "150", " 3.00000000000000E+0000"});
    EXPECT_EQ(p.method.filterTimeMs, 150);
    EXPECT_DOUBLE_EQ(double(p.method.retentionTolerancePct), 3.0);
    EXPECT_EQ(p.method.mainReferencePeak, 1);
    EXPECT_TRUE(p.settings.russianNames);
    EXPECT_FALSE(p.settings.refineEnabled);
    EXPECT_TRUE(p.chrom.fileName.isEmpty());
}

TEST(Settings, PictureFormatsLine)
{
    struct Case {
        QString line;
        bool bmp, jpg, gif;
    };
    // The names are searched for anywhere in the line, in any order, but only in lower case:
    // "xxjpgxx" turns jpg on and "BMP" turns nothing on.
    const Case cases[] = {
        {"gifbmp", true, false, true},
        {"bmpjpggif", true, true, true},
        {"", false, false, false},
        {"xxjpgxx", false, true, false},
        {"BMP", false, false, false},
    };
    for (const Case& c : cases) {
        Settings s;
        s.pictureBmp = !c.bmp;  // every flag must be set from the line, not kept
        s.pictureJpg = !c.jpg;
        s.pictureGif = !c.gif;
        applyPictureFormatsLine(s, c.line);
        EXPECT_EQ(s.pictureBmp, c.bmp) << c.line.toStdString();
        EXPECT_EQ(s.pictureJpg, c.jpg) << c.line.toStdString();
        EXPECT_EQ(s.pictureGif, c.gif) << c.line.toStdString();
    }
    // Fresh settings have no format chosen and give an empty line. Writing uses the fixed order
    // bmp, jpg, gif.
    Settings s;
    EXPECT_EQ(pictureFormatsLine(s), QString());
    s.pictureGif = s.pictureJpg = true;
    EXPECT_EQ(pictureFormatsLine(s), QStringLiteral("jpggif"));
}

TEST(Settings, EachFileIsReadOnItsOwnAndOnlyWhatWasReadIsWrittenBack)
{
    // The shipped files: Тф 240, pictures as JPEG.
    const QByteArray treat = crlf({"240", "240", " 5.00000000000000E-0001", "0", " 3.00000000000000E-0001"});
    struct Case {
        const char* what;
        bool pictfms;  // present
        bool treat;
        bool treatIsFolder;  // there, but cannot be read as a file
        const char* told;    // names the file that was not read, "" for none
        std::int16_t filterTime;
        bool jpg;
    } cases[] = {
        {"both there", true, true, false, "", 240, true},
        {"pictfms missing", false, true, false, "pictfms", 240, false},
        {"treat.dat missing", true, false, false, "treat.dat", 77, true},
        {"treat.dat unreadable", true, false, true, "treat.dat", 77, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("SPACE"));
        if (c.pictfms) writeBytes(dir.filePath("SPACE/pictfms"), "jpg\r\n");
        if (c.treat) writeBytes(dir.filePath("SPACE/treat.dat"), treat);
        // A folder in the file's place exists but cannot be opened as a file. The folder x inside
        // it shows afterwards whether writing replaced it.
        if (c.treatIsFolder) {
            ASSERT_TRUE(QDir(dir.path()).mkpath("SPACE/treat.dat/x"));
        }
        Program p;
        p.programDir = dir.path();
        // 77 differs from the 240 in the file, so the value after reading tells whether treat.dat
        // was taken.
        p.method.filterTimeMs = 77;

        const QStringList told = readSettings(p);
        // An empty text begins with its closing zero character, so this is false for the cases
        // where nothing should be reported.
        if (*c.told) {
            ASSERT_EQ(told.size(), 1) << c.what;
            EXPECT_TRUE(told[0].contains(c.told)) << c.what;
        } else {
            EXPECT_TRUE(told.isEmpty()) << c.what;
        }
        EXPECT_EQ(p.method.filterTimeMs, c.filterTime) << c.what;
        EXPECT_EQ(p.settings.pictureJpg, c.jpg) << c.what;

        // Closing: a file that was read gets its settings back, a missing one is made; one that
        // is there but could not be read is not written over with settings it never gave.
        p.settings.pictureGif = true;
        EXPECT_NO_THROW(writeSettings(p)) << c.what;
        EXPECT_TRUE(readWholeFile(dir.filePath("SPACE/pictfms")).startsWith(c.jpg ? "jpggif" : "gif")) << c.what;
        if (c.treatIsFolder) {
            EXPECT_TRUE(QFileInfo(dir.filePath("SPACE/treat.dat/x")).isDir()) << c.what;
        } else {
            // A file that was read keeps its 240. One that was missing is made from the program's
            // current value, 77.
            const char* want = c.treat ? "240" : "77";
            EXPECT_EQ(readTextLines(dir.filePath("SPACE/treat.dat")).value(0), want) << c.what;
        }
    }
}
