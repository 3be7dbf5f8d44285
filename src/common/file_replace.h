#pragma once
// Whole-file replacement: the new content is written completely into a temporary file of the
// same directory, flushed to disk, and then renamed over the old name, so that at every moment
// either the complete old file or the complete new one exists under that name.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace ze6r {

// Replaces (or creates) path with bytes. Throws IoError naming the file on any failure; the old
// file is then untouched and no temporary file is left behind. A file that already holds exactly
// these bytes is not written again (every function here).
void replaceFile(const QString& path, const QByteArray& bytes);
// As replaceFile, and gives the new file the modification time mtime.
void replaceFileKeepingTime(const QString& path, const QByteArray& bytes, const QDateTime& mtime);
// Writes bytes to the temporary file tempPath (flushed to disk) and renames it over path.
// Used where the temporary file has a name other installations know ("z", "z.hrm").
void replaceFileVia(const QString& tempPath, const QString& path, const QByteArray& bytes);
// Reads a whole file. Throws IoError naming the file when it is missing or unreadable.
QByteArray readWholeFile(const QString& path);
// The file's last modification time; throws IoError when the file is missing.
QDateTime modificationTime(const QString& path);
void setModificationTime(const QString& path, const QDateTime& mtime);
// Deletes a file; a missing file is not an error. Throws IoError when deletion fails.
void removeIfExists(const QString& path);

}  // namespace ze6r
