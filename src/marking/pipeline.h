#pragma once
// The open-and-process road every change of file or parameters goes through.
#include <QString>

namespace ze6r {
struct Program;

// The data folder of a chromatogram path: the folder after the DATA folder nearest the file (or
// the file's own folder for a file outside a DATA folder), at most 8 characters.
QString dataFolderFromPath(const QString& path);

// A chosen chromatogram becomes the current one: fileName, dataFolder and its comment; the view
// starts afresh (viewState 1, no overlays, help topic 12).
void takeChosenChromatogram(Program& p, const QString& path);

// "Файл" -> "Открыть": the open dialog in the remembered data folder, then the pipeline.
// Returns false when the dialog was cancelled.
bool openChromatogram(Program& p);
// The open of one chosen file, as the open dialog does it when the file is chosen there (a file
// handed to the program by a file manager takes this road too). Throws IoError.
void openChosenChromatogram(Program& p, const QString& path);
// Loads fileName, resets the view, marks, identifies and draws it, writes pasp.txt. Does nothing
// while processingBlocked is set. Throws IoError.
void processChromatogram(Program& p);
// Detection (or the stored marks), measurement, reference placement and drawing.
void markPeaks(Program& p);
// "Файл" -> "Инвертировать": negates the signal of the current file and processes it again.
void invertFile(Program& p);

}  // namespace ze6r
