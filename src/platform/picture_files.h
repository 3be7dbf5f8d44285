#pragma once
// The chromatogram picture written to picture files: BMP and JPEG through Qt's image writers,
// GIF through the shared GIF writer, numbered by the picture counter.
#include <QImage>
#include <QString>

namespace ze6r {
struct Program;

// The picture area as an export takes it: a white image of (paint box width - 16) by
// (pictureBottom - pictureTop) with the paint box's pixels from x = 8 and y = pictureTop copied
// onto it, ruler and overlaid curves included. Null when the area has no size.
QImage copyPictureToImage(const Program& p, const QImage& paintBoxPicture);

// The picture file formats, each written as a whole (a failure leaves no partial file).
void writeBmp(const QString& path, const QImage& image);
void writeJpeg(const QString& path, const QImage& image);

// The counter advanced and n.bmp, n.jpg, n.gif written into the documents directory for the
// formats chosen on Panel7 (with none chosen only the counter advances); the user is told where
// the picture went. Returns n. Throws IoError naming the file that failed; a missing documents
// directory is such a failure.
int writeNumberedPicture(Program& p, const QImage& image);

// Z and SpeedButton27: the picture area copied and written as the next numbered picture.
int exportPicture(Program& p, const QImage& paintBoxPicture);

}  // namespace ze6r
