#pragma once
// Text files of the program: code page 1251, lines ended by CRLF when written, CRLF or LF when
// read, at most 255 characters a line. Fields are taken by 1-based character position.
#include "common/text_bytes.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace ze6r {

constexpr int kMaxLineLength = 255;

// Reads every line of the file, each cut to 255 characters. Throws IoError when the file is
// missing or unreadable. A file is read and decoded once: later calls give the lines they gave
// before without reading while the file on disk is the same (device, inode, size, modification
// and change times to the nanosecond). A file whose change time is not before the moment it was
// read could change again within the same tick of the clock unseen: it is read again the next
// time, and decoded again only when its bytes differ. What an open ActionFiles scope holds for
// the file is what is read.
QStringList readTextLines(const QString& path);
// The same lines with the bytes they were decoded from, for a reader that checks the bytes too.
struct TextFileContent {
    QByteArray bytes;
    QStringList lines;
};
TextFileContent readTextFile(const QString& path);
// Forgets every file read so far: the next readTextLines of each reads it again (and decodes it
// again only when its bytes changed). A window's action starts with this, so that it reads each
// file once, as the user left it.
void forgetTextFiles();
// Reads the first line of the file ("" for an empty file). Throws IoError as readTextLines.
QString readFirstLine(const QString& path);
// Replaces the whole file by these lines (crash-safe, see replaceFile). Each line ends in CRLF.
void writeTextLines(const QString& path, const QStringList& lines);
// Replaces a text file by these bytes, as replaceFile does. A text file the program reads again is
// replaced through here or writeTextLines, never through replaceFile itself: readTextLines must
// learn that the content an action holds for the file is no longer what is on disk.
void replaceTextFile(const QString& path, const QByteArray& bytes);
QByteArray encodeTextLines(const QStringList& lines);
// A writer that builds the file's bytes itself: text appended in the file's code page, and the
// line begun at lineStart ended as encodeTextLines ends it (cut to 255 characters, CRLF).
void appendEncoded(TextBytes& out, QStringView text);
void endTextLine(TextBytes& out, qsizetype lineStart);
// appendEncoded and endTextLine of a whole line.
void appendTextLine(TextBytes& out, QStringView line);
QStringList decodeTextLines(const QByteArray& bytes);
// The 1-based number of the first line that no text file of the program holds: a line with a
// control character other than a tab (a NUL, a carriage return inside the line); 0 when every
// line is text. Readers that would take a damaged or foreign file for an empty one ask this.
int firstBinaryLine(const QByteArray& bytes);

// The number of a field (as the number reader reads it) rounded to a stored real. A number no
// real can hold throws IoError naming the file, the 1-based line and the number, so that a
// damaged file is told where it is damaged rather than by the arithmetic failure it causes.
long double readStoredReal(const QString& text, const QString& path, int lineNo);

// The characters at 1-based positions pos .. pos+len-1 of a line ("" beyond its end).
QString field(const QString& line, int pos, int len);
// The same characters without a copy, for a reader that only looks at them.
QStringView fieldView(const QString& line, int pos, int len);
// The characters from 1-based position pos to the end of the line.
QString fieldFrom(const QString& line, int pos);
// text cut to at most maxLen characters: every text field keeps its limit when stored.
QString cut(const QString& text, int maxLen);
// text left-aligned and blank-padded (or cut) to exactly width characters.
QString padRight(const QString& text, int width);

}  // namespace ze6r
