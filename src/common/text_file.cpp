#include "common/text_file.h"

#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/io_error.h"


namespace ze6r {

QStringList decodeTextLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last) end = n;
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.append(fromCp1251(bytes.mid(start, std::min<qsizetype>(stop - start, kMaxLineLength))));
        start = end + 1;
    }
    return lines;
}

int firstBinaryLine(const QByteArray& bytes)
{
    int line = 1;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            ++line;
        } else if (c == '\r') {
            // a line end, or the file's last byte
            if (i + 1 < n && bytes[i + 1] != '\n') return line;
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            return line;
        }
    }
    return 0;
}

QStringList readTextLines(const QString& path)
{
    return decodeTextLines(readWholeFile(path));
}

QString readFirstLine(const QString& path)
{
    const QStringList lines = readTextLines(path);
    return lines.isEmpty() ? QString() : lines.first();
}

QByteArray encodeTextLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines) {
        out += toCp1251(l.left(kMaxLineLength));
        out += "\r\n";
    }
    return out;
}

void writeTextLines(const QString& path, const QStringList& lines)
{
    replaceFile(path, encodeTextLines(lines));
}

QString field(const QString& line, int pos, int len)
{
    if (pos < 1 || pos > line.size() || len <= 0) return QString();
    return line.mid(pos - 1, len);
}

QString fieldFrom(const QString& line, int pos)
{
    if (pos < 1 || pos > line.size()) return QString();
    return line.mid(pos - 1);
}

QString cut(const QString& text, int maxLen)
{
    return text.size() > maxLen ? text.left(maxLen) : text;
}

QString padRight(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

}  // namespace ze6r
