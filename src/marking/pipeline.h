#pragma once
// The open-and-process road every change of file or parameters goes through.
#include <QString>

#include <cstdint>

namespace ze6r {
struct Program;

// The data folder of a chromatogram path: the folder after the DATA folder nearest the file (or
// the file's own folder for a file outside a DATA folder), at most 8 characters.
QString dataFolderFromPath(const QString& path);

// What a choice of another chromatogram changes before the file is loaded: enough to leave the
// chromatogram shown before as the current one when the chosen file is refused.
struct ShownChromatogram {
    QString fileName;
    QString dataFolder;
    QString comment;
    std::uint8_t viewState = 0;
    std::uint8_t overlayCount = 0;
    std::uint8_t processingBlocked = 0;
    bool secondaryLoad = false;
    bool signalStale = false;
    std::uint16_t helpTopic = 0;
};
ShownChromatogram shownChromatogram(const Program& p);
// Makes s current again after the file `refused` could not be loaded.
void restoreShownChromatogram(Program& p, const ShownChromatogram& s, const QString& refused);

// A chosen chromatogram becomes the current one: fileName, dataFolder and its comment; the view
// starts afresh (viewState 1, no overlays, help topic 12).
void takeChosenChromatogram(Program& p, const QString& path);

// "Файл" -> "Открыть": the open dialog in the remembered data folder, then the open of the
// chosen file. True when the chosen file became the current chromatogram; false when the
// dialog was cancelled or the file refused.
bool openChromatogram(Program& p);
// The open of one chosen file, as the open dialog does it when the file is chosen there (a file
// handed to the program by a file manager takes this road too). An explicit choice starts
// afresh: the block left by an earlier file is cleared, and the file is loaded and processed.
// A file that cannot be loaded is refused with its message, and the chromatogram shown before
// stays the current one under its own name (caption, comment, plot, passport), as if the choice
// had not been made. True when the file became the current chromatogram. Throws IoError (a
// failure before the file was loaded leaves the previous chromatogram current as well).
bool openChosenChromatogram(Program& p, const QString& path);
// Loads fileName, resets the view, marks, identifies and draws it, writes pasp.txt. Does nothing
// while processingBlocked is set; a file the loader refuses blocks it. Throws IoError.
void processChromatogram(Program& p);
// Detection (or the stored marks), measurement, reference placement and drawing.
void markPeaks(Program& p);
// "Файл" -> "Инвертировать": negates the signal of the current file and processes it again.
void invertFile(Program& p);

}  // namespace ze6r
