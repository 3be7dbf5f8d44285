#pragma once
// Pictures of the chromatogram written to numbered files of the documents directory: the counter
// file doc/npict of the program directory holds the number of the last picture written, and one
// number serves every format of one export (n.bmp, n.jpg, n.gif).
#include <QString>
#include <QStringList>

namespace ze6r {
struct Program;
struct Settings;

// programDir/doc/npict, the directory and the file found whatever their case.
QString pictureCounterPath(const Program& p);

// Takes the next picture number: the counter's first line plus one (a line that is not a number
// restarts at 1), passing over numbers that already have a picture of any format in the
// documents directory, so that an earlier picture is never overwritten. The number is written
// back as npict's only line before any picture is made. Throws IoError when npict cannot be read
// or written.
int advancePictureCounter(const Program& p);

// The files one export writes for picture number n, in the order BMP, JPG, GIF of the chosen
// formats; empty when no format is chosen.
QStringList picturePaths(const Program& p, int n);

// What the user is told after an export wrote paths (all in one folder): the first file with its
// folder, the others by name; with no format chosen, that no picture was written.
QString picturesWrittenText(const QStringList& paths);

// The part of the picture area an export copies: from x = 8 to 8 short of the right edge of the
// paint box, from pictureTop to pictureBottom (zero sizes when nothing is laid out).
struct PictureRect {
    int x = 8, y = 0, width = 0, height = 0;
};
PictureRect pictureCopyRect(const Program& p, int paintBoxWidth);

}  // namespace ze6r
