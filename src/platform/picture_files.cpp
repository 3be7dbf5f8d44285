/*
 * Cuts the chromatogram's area out of the paint box's picture and writes it to numbered files.
 * exportPicture joins the two steps; writeNumberedPicture can also be given an image made
 * elsewhere, and picks the writer by the ending of each path. BMP and JPEG are encoded completely
 * in memory before replaceFile gets the bytes, while GIF goes to writeGif. Failures reach the
 * caller as IoError.
 */
#include "platform/picture_files.h"

#include "app/program.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "platform/gif_writer.h"
#include "view/picture_export.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPainter>

namespace ze6r {

namespace {

// Pictures of the screen: 96 dots per inch.
constexpr int kDotsPerMeter = 3780;
// Lines and small text of the chromatogram stay sharp at this quality.
constexpr int kJpegQuality = 90;

// A failed encoding throws before replaceFile is called, so an earlier file at path is untouched.
// Quality -1 leaves the choice to Qt.
QByteArray encode(const QString& path, const QImage& image, const char* format, int quality = -1)
{
    if (image.isNull()) throw IoError(path, QStringLiteral("нет изображения"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality))
        throw IoError(path, QStringLiteral("не удалось записать изображение ") + QLatin1String(format));
    return bytes;
}

// The hourglass while the GIF is encoded, put back however the encoding ends.
class BusyCursor {
public:
    BusyCursor()
    {
        // Override cursors need a QApplication; without one the object does nothing.
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            active_ = true;
        }
    }
    ~BusyCursor()
    {
        // Qt keeps override cursors on a stack, so only a cursor that was pushed may be popped.
        if (active_) QApplication::restoreOverrideCursor();
    }
    // A copy would pop the stack a second time.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool active_ = false;
};

}  // namespace

QImage copyPictureToImage(const Program& p, const QImage& paintBoxPicture)
{
    const PictureRect r = pictureCopyRect(p, paintBoxPicture.width());
    // The null image is not an error yet; the writers refuse it if a format is chosen.
    if (r.width <= 0 || r.height <= 0) return QImage();
    const QRect area(r.x, r.y, r.width, r.height);
    QImage image;
    if (paintBoxPicture.rect().contains(area)) {
        image = paintBoxPicture.copy(area).convertToFormat(QImage::Format_RGB32);
    } else {
        // the part of the area the paint box does not cover stays white
        image = QImage(r.width, r.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(QPoint(0, 0), paintBoxPicture, area);
    }
    // 96 dots per inch / 0.0254 m = 3779.5, rounded to 3780.
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    return image;
}

void writeBmp(const QString& path, const QImage& image) { replaceFile(path, encode(path, image, "BMP")); }

void writeJpeg(const QString& path, const QImage& image)
{
    replaceFile(path, encode(path, image, "JPEG", kJpegQuality));
}

int exportPicture(Program& p, const QImage& paintBoxPicture)
{
    return writeNumberedPicture(p, copyPictureToImage(p, paintBoxPicture));
}

int writeNumberedPicture(Program& p, const QImage& image)
{
    // The number is taken first, and nothing here gives it back if the folder is missing or a
    // writer throws.
    const int n = advancePictureCounter(p);
    if (!QDir(p.documentsDir).exists()) throw IoError(p.documentsDir, QStringLiteral("нет такой папки"));
    const QStringList paths = picturePaths(p, n);
    for (const QString& path : paths) {
        // The endings are compared case by case in lower case; whatever is neither .bmp nor .jpg
        // is written as GIF.
        if (path.endsWith(QLatin1String(".bmp"))) {
            writeBmp(path, image);
        } else if (path.endsWith(QLatin1String(".jpg"))) {
            writeJpeg(path, image);
        } else {
            const BusyCursor busy;
            writeGif(path, image);
        }
    }
    // Reached only when each path was written. After a throw, files finished earlier in the loop
    // stay.
    p.ui.report(picturesWrittenText(paths));
    return n;
}

}  // namespace ze6r
