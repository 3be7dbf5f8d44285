#pragma once
// The persistent settings beside the method (treat.dat, pictfms) and the start-up values.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace ze6r {

struct Program;

struct Settings {
    std::uint8_t tempGraphOn = 0;
    bool russianNames = true;
    bool refineEnabled = false;
    bool pictureBmp = false;
    bool pictureJpg = false;
    bool pictureGif = false;
    std::int16_t printerDpiX = 300;
    std::int16_t printerDpiY = 300;
    int fragmentWidthMin = 10;
    // Whether closing may write pictfms and treat.dat: a file read at start, or one that did not
    // exist then, takes the settings back; one that exists but could not be read is left alone,
    // since the defaults that stood in for it would replace the user's settings.
    bool pictureFormatsWritable = true;
    bool treatWritable = true;
};

constexpr int kSettingsLineCount = 21;

// The 21 lines of treat.dat for the current method, chromatogram location and choices.
// Lines 1 to 10 have the layout of a method file. Line 18 holds the base name of fileName.
QStringList settingsLines(const Program& p);
// Takes the settings from the lines of treat.dat; lines beyond the end read as empty lines.
// Quirks kept for other installations' files: a main reference peak of 0 becomes 1, line 20
// starting with "e" or "E" means English names, line 21 must be exactly "1" to switch on the
// refinement. fileName becomes programDir/DATA/<dataFolder>/<line 18>, so that the open dialog
// preselects the last file.
void applySettingsLines(Program& p, const QStringList& lines);

// The one line of pictfms: "bmp", "jpg", "gif" for the chosen formats, in this order.
QString pictureFormatsLine(const Settings& s);
// Each format is chosen when its three letters occur anywhere in the line.
void applyPictureFormatsLine(Settings& s, const QString& line);

// programDir/SPACE (found whatever its case) and the two files in it.
QString spaceDir(const Program& p);
QString settingsPath(const Program& p);
QString pictureFormatsPath(const Program& p);

// Reads pictfms, then treat.dat, each on its own: a file that cannot be read leaves its
// settings as they were and keeps the other from nothing. Returns the messages of the files that
// could not be read (none when both were read).
QStringList readSettings(Program& p);
// Writes pictfms, then treat.dat, each replaced as a whole, except a file that was there at
// start but could not be read. Throws IoError.
void writeSettings(const Program& p);

}  // namespace ze6r
