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
