// The picture counter and the files one export writes.
#include "app/program.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/text_file.h"
#include "view/picture_export.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ze6r {
namespace {

// Checks the parts of an export that need no window or image: the next picture number, the file
// names built from it, the text told to the user and the rectangle that is copied. The counter
// tests work on real files, with doc/npict under programDir holding the last number and
// documentsDir holding pictures already there. The path, text and rectangle tests use plain values
// and touch no disk.
struct CounterFixture {
    QTemporaryDir dir;
    Program p;
    CounterFixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("ws/doc"));
        QDir(dir.path()).mkpath(QStringLiteral("vndoc"));
        p.programDir = dir.filePath(QStringLiteral("ws"));
        p.documentsDir = dir.filePath(QStringLiteral("vndoc"));
    }
    QString npict() const { return p.programDir + QStringLiteral("/doc/npict"); }
};

TEST(PictureCounter, NextNumberIsWrittenBackAsTheOnlyLine)
{
    // The first line counts only if it is a whole number that fits and is not negative, with
    // blanks around it ignored: "  7  " gives 8. Anything else starts from 0 and gives 1. Numbers
    // already used by a picture are then passed over, whatever the case of the extension: 41 with
    // 42.BMP and 43.jpg present gives 44.
    struct Case {
        QByteArray content;
        QStringList existing;  // pictures already in the documents directory
        int expected;
    } cases[] = {
        {"41\r\n", {}, 42},
        {"41\r\nleft over\r\n", {}, 42},
        {"  7  \n", {}, 8},
        {"", {}, 1},
        {"abc\r\n", {}, 1},
        {"12abc\r\n", {}, 1},
        {"-5\r\n", {}, 1},
        {"99999999999999999999\r\n", {}, 1},
        // an earlier picture of any format is never overwritten
        {"41\r\n", {"42.gif"}, 43},
        {"41\r\n", {"42.BMP", "43.jpg"}, 44},
        {"abc\r\n", {"1.bmp", "2.bmp"}, 3},
    };
    for (const Case& c : cases) {
        // A new workspace for each case keeps one case's pictures from pushing up the number of
        // the next.
        CounterFixture f;
        replaceFile(f.npict(), c.content);
        // The content is no picture; the file name alone makes a number taken.
        for (const QString& name : c.existing) replaceFile(f.p.documentsDir + QLatin1Char('/') + name, "x");
        EXPECT_EQ(advancePictureCounter(f.p), c.expected) << c.content.constData();
        EXPECT_EQ(readTextLines(f.npict()), QStringList{QString::number(c.expected)}) << c.content.constData();
    }
}

TEST(PictureCounter, CountsOnFromExport)
{
    CounterFixture f;
    replaceFile(f.npict(), "41\r\n");
    EXPECT_EQ(advancePictureCounter(f.p), 42);
    // No picture was written in between, so 43 can come only from the 42 that the first call
    // stored.
    EXPECT_EQ(advancePictureCounter(f.p), 43);
}

TEST(PictureCounter, FoundWhateverTheCaseOfItsFolder)
{
    CounterFixture f;
    // On a case-sensitive file system no doc/npict is left after this, so the counter is found
    // only by a search that ignores case. It must be written back under the name it was found by.
    QDir(f.p.programDir).rename(QStringLiteral("doc"), QStringLiteral("DOC"));
    replaceFile(f.p.programDir + QStringLiteral("/DOC/NPICT"), "9\r\n");
    EXPECT_EQ(advancePictureCounter(f.p), 10);
    EXPECT_EQ(readTextLines(f.p.programDir + QStringLiteral("/DOC/NPICT")), QStringList{"10"});
}

TEST(PictureCounter, MissingCounterFileIsAnErrorNamingIt)
{
    CounterFixture f;
    try {
        advancePictureCounter(f.p);
        // Reached only if nothing was thrown; FAIL records the failure and leaves the test.
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("npict"))) << e.message().toStdString();
    }
    // A failed call must not create the counter, or the next export would quietly start again from
    // 1.
    EXPECT_FALSE(QFileInfo::exists(f.npict()));
}

TEST(PicturePaths, OneNumberForEveryChosenFormat)
{
    struct Case {
        bool bmp, jpg, gif;
        QStringList names;
    } cases[] = {
        {true, true, true, {"42.bmp", "42.jpg", "42.gif"}},
        {false, true, false, {"42.jpg"}},
        {true, false, true, {"42.bmp", "42.gif"}},
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        Program p;
        // The folder need not exist, since only strings are compared. The order bmp, jpg, gif is
        // part of what is checked.
        p.documentsDir = QStringLiteral("/home/u/vndoc");
        p.settings.pictureBmp = c.bmp;
        p.settings.pictureJpg = c.jpg;
        p.settings.pictureGif = c.gif;
        QStringList expected;
        for (const QString& n : c.names) expected << QStringLiteral("/home/u/vndoc/") + n;
        EXPECT_EQ(picturePaths(p, 42), expected);
    }
}

TEST(PicturePaths, TheUserIsToldEveryFileWrittenWithItsFolderOnce)
{
    // The text shows paths with the platform's own separators, so the expected folder is converted
    // the same way.
    const QString dir = QDir::toNativeSeparators(QStringLiteral("/home/u/vndoc/"));
    const struct {
        QStringList paths;
        QString text;
    } cases[] = {
        {{"/home/u/vndoc/42.bmp"}, QStringLiteral("Изображение записано в файл ") + dir + "42.bmp"},
        {{"/home/u/vndoc/42.bmp", "/home/u/vndoc/42.jpg", "/home/u/vndoc/42.gif"},
         QStringLiteral("Изображение записано в файлы ") + dir + "42.bmp, 42.jpg, 42.gif"},
        {{}, QStringLiteral("Изображение не записано: не выбран ни один формат (Установки → Картинка)")},
    };
    for (const auto& c : cases) EXPECT_EQ(picturesWrittenText(c.paths), c.text);
}

// Both sides lose 8 pixels: 657 - 2 * 8 = 641. The height is bottom minus top: 351 - 34 = 317.
TEST(PictureCopyRect, PictureAreaWithoutTheEightPixelBorders)
{
    Program p;
    p.view.pictureTop = 34;
    p.view.pictureBottom = 351;
    const PictureRect r = pictureCopyRect(p, 657);
    EXPECT_EQ(r.x, 8);
    EXPECT_EQ(r.y, 34);
    EXPECT_EQ(r.width, 641);
    EXPECT_EQ(r.height, 317);

    // The plain sums would be 10 - 16 = -6 and 0 - 34 = -34; both sizes are held at 0 instead of
    // going negative.
    p.view.pictureBottom = 0;
    const PictureRect none = pictureCopyRect(p, 10);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

}  // namespace
}  // namespace ze6r
