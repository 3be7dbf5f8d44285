#pragma once
// The chromatogram's one-line comment, changed in the main window's Edit1 and written back into
// the file with the file's modification time kept (the file time is the time of the analysis).
#include <QByteArray>
#include <QString>

namespace ze6r {
struct Program;

// The file's bytes with its comment replaced by text (at most 80 characters, code page 1251, one
// word per character): header and raw words as they were, then the comment, the stored marks and
// the last word. Throws IoError (naming path) when the file's layout cannot hold what its header
// says.
QByteArray withComment(const QByteArray& file, const QString& text, const QString& path);
// Enter in Edit1: comment = text cut to 80 characters, the file rewritten crash-safely with its
// modification time kept, then the peak levels measured again with the names kept.
// Throws IoError when the file cannot be read or written.
void saveComment(Program& p, const QString& text);

}  // namespace ze6r
