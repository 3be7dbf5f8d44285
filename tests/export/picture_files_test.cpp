// Pictures written by the export: BMP, JPEG and GIF under one number, the counter, the failures.
#include "app/program.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/text_file.h"
#include "platform/picture_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ze6r {
namespace {

// The 20 static colours of the system palette, as pictures of other installations hold them.
const std::uint32_t kSystemColours[20] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Returns the index of the colour with the smallest squared RGB distance. On a tie the lower index
// wins, because only a strictly smaller distance replaces the best one. The GIF test expects the
// exporter to choose the same index for every pixel, ties included.
int nearestSystemColour(QRgb c)
{
    int best = 0;
    // A negative distance means that no colour has been compared yet.
    long bestD = -1;
    for (int i = 0; i < 20; ++i) {
        // The conversion to long keeps the differences signed; in the table's unsigned type a
        // negative difference would wrap round.
        const long dr = qRed(c) - long(kSystemColours[i] >> 16), dg = qGreen(c) - long((kSystemColours[i] >> 8) & 0xFF),
                   db = qBlue(c) - long(kSystemColours[i] & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) best = i, bestD = d;
    }
    return best;
}

// Supplies a drawn screen image and a workspace whose counter stands at 41. The image is 216 wide,
// 8 + 200 + 8, so the borders leave a picture of 200 columns; rows 20 to 119 make it 100 high.
struct ExportFixture {
    QTemporaryDir dir;
    Program p;
    QImage screen{216, 150, QImage::Format_RGB32};

    ExportFixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("ws/doc"));
        QDir(dir.path()).mkpath(QStringLiteral("vndoc"));
        p.programDir = dir.filePath(QStringLiteral("ws"));
        p.documentsDir = dir.filePath(QStringLiteral("vndoc"));
        replaceFile(p.programDir + QStringLiteral("/doc/npict"), "41\r\n");
        p.view.pictureTop = 20;
        p.view.pictureBottom = 120;
        // Black outside the exported area, a field of many colours inside it.
        screen.fill(Qt::black);
        // Red changes by 7 from column to column and green by 13 from row to row, modulo 256, so a
        // copy shifted by a single pixel cannot match. The first exported pixel (8, 20) is (56, 4,
        // 68), as 20 * 13 = 260 wraps to 4.
        for (int y = 20; y < 120; ++y)
            for (int x = 8; x < 208; ++x) screen.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x + 3 * y) % 256));
        // and a flat teal block, which survives JPEG compression nearly unchanged
        for (int y = 40; y < 100; ++y)
            for (int x = 100; x < 180; ++x) screen.setPixel(x, y, qRgb(0, 128, 128));
    }
    QString doc(const QString& name) const { return p.documentsDir + QLatin1Char('/') + name; }
    // The expected picture, cut out independently of the code under test: 216 - 16 = 200 columns
    // and 120 - 20 = 100 rows.
    QImage exportedArea() const { return screen.copy(8, 20, 200, 100); }
};

TEST(PictureExport, CopiesExactlyThePictureArea)
{
    ExportFixture f;
    const QImage image = copyPictureToImage(f.p, f.screen);
    ASSERT_EQ(image.size(), QSize(200, 100));
    // QImage treats images of different formats as unequal, so the copy is converted to the
    // screen's format before comparing.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), f.exportedArea());

    // a paint box smaller than the picture rectangle leaves white where it has no pixels
    f.p.view.pictureBottom = 170;
    const QImage taller = copyPictureToImage(f.p, f.screen);
    ASSERT_EQ(taller.size(), QSize(200, 150));
    EXPECT_EQ(taller.pixel(0, 149), qRgb(255, 255, 255));
    EXPECT_EQ(taller.pixel(0, 0), f.screen.pixel(8, 20));
}

TEST(PictureExport, CounterFortyOneGivesFortyTwoInEveryFormat)
{
    ExportFixture f;
    f.p.settings.pictureBmp = f.p.settings.pictureJpg = f.p.settings.pictureGif = true;
    EXPECT_EQ(exportPicture(f.p, f.screen), 42);
    EXPECT_EQ(readTextLines(f.p.programDir + QStringLiteral("/doc/npict")), QStringList{"42"});
    // The list is sorted by name, which puts gif before jpg. Comparing all of it shows that the
    // three formats share one number and that no other visible file was written.
    EXPECT_EQ(QDir(f.p.documentsDir).entryList(QDir::Files, QDir::Name), QStringList({"42.bmp", "42.gif", "42.jpg"}));

    const QImage bmp(f.doc("42.bmp"), "BMP");
    EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), f.exportedArea());
    const QImage jpg(f.doc("42.jpg"), "JPEG");
    ASSERT_EQ(jpg.size(), QSize(200, 100));
    // JPEG is lossy, but the middle of the flat block keeps its colour closely
    const QRgb mid = jpg.pixel(140 - 8, 70 - 20);
    EXPECT_NEAR(qRed(mid), 0, 8);
    EXPECT_NEAR(qGreen(mid), 128, 8);
    EXPECT_NEAR(qBlue(mid), 128, 8);

    // Pictures are ordinary files that other users may read, not private ones.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(f.doc("42.gif")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0044, 0044 & ~static_cast<unsigned>(::umask(::umask(0))));
}

TEST(PictureExport, GifHoldsTheSystemColoursAndTheNearestOfThemPerPixel)
{
    ExportFixture f;
    f.p.settings.pictureGif = true;
    exportPicture(f.p, f.screen);

    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(f.doc("42.gif")).constData(), &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    // Reads the whole file into memory; SavedImages, used below, is filled only after this.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    // A GIF may keep its colours in one table for the file or in one for the image, and either is
    // accepted.
    const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : gif->SavedImages[0].ImageDesc.ColorMap;
    ASSERT_NE(map, nullptr);
    // GIF colour tables hold a power of two entries, so 20 colours need 32; 16 would be too few.
    EXPECT_EQ(map->ColorCount, 32);
    for (int i = 0; i < 20; ++i) {
        const GifColorType c = map->Colors[i];
        EXPECT_EQ((std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue, kSystemColours[i]) << i;
    }
    ASSERT_EQ(gif->ImageCount, 1);
    const SavedImage& img = gif->SavedImages[0];
    ASSERT_EQ(img.ImageDesc.Width, 200);
    ASSERT_EQ(img.ImageDesc.Height, 100);
    const QImage source = f.exportedArea();
    int wrong = 0;
    // RasterBits holds one palette index per pixel in rows of 200 without padding. The loop above
    // has shown that the first 20 entries match kSystemColours, so indices can be compared
    // directly. Mismatches are summed to give one result instead of up to 20000 messages.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) wrong += img.RasterBits[y * 200 + x] != nearestSystemColour(source.pixel(x, y));
    EXPECT_EQ(wrong, 0);
    DGifCloseFile(gif, &error);
}

TEST(PictureExport, NothingChosenAdvancesOnlyTheCounter)
{
    ExportFixture f;
    // Relies on a new Program having all three format flags off.
    EXPECT_EQ(exportPicture(f.p, f.screen), 42);
    EXPECT_EQ(readTextLines(f.p.programDir + QStringLiteral("/doc/npict")), QStringList{"42"});
    EXPECT_TRUE(QDir(f.p.documentsDir).entryList(QDir::Files).isEmpty());
}

TEST(PictureExport, MissingFoldersEndTheExportWithTheirName)
{
    {
        ExportFixture f;
        f.p.settings.pictureBmp = true;
        QDir(f.p.documentsDir).removeRecursively();
        try {
            exportPicture(f.p, f.screen);
            FAIL() << "no error";
        } catch (const IoError& e) {
            // The error names the missing folder itself, not the picture that was to go into it.
            EXPECT_EQ(e.file(), f.p.documentsDir);
        }
    }
    {
        ExportFixture f;
        f.p.settings.pictureBmp = true;
        // Without the doc folder there is no counter and so no number to write under; the
        // documents folder must stay empty.
        QDir(f.p.programDir + QStringLiteral("/doc")).removeRecursively();
        EXPECT_THROW(exportPicture(f.p, f.screen), IoError);
        EXPECT_TRUE(QDir(f.p.documentsDir).entryList(QDir::Files).isEmpty());
    }
}

TEST(PictureExport, EmptyPictureAreaIsReportedNotWritten)
{
    ExportFixture f;
    f.p.settings.pictureBmp = true;
    // Top and bottom both at 20 give a picture of no rows.
    f.p.view.pictureBottom = f.p.view.pictureTop;
    EXPECT_THROW(exportPicture(f.p, f.screen), IoError);
    EXPECT_FALSE(QFileInfo::exists(f.doc("42.bmp")));
}

}  // namespace
}  // namespace ze6r
