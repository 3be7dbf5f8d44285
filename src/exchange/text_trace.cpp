// Text tables of time and signal as chromatography programs and spreadsheets export them: one
// point a line, the time in the first column and the signal in the second, an optional heading
// that may name the units, comma, semicolon, tab or blanks between the fields, and a decimal
// point or a decimal comma.
#include "exchange/trace.h"

#include "common/cp1251.h"
#include "common/file_replace.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace ze6r {

namespace {

QString tr8(const char* text) { return QString::fromUtf8(text); }

enum class Separator { Semicolon, Tab, Comma, Blanks };

QString decodeBytes(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(b);
    return utf8.hasError() ? fromCp1251(b) : text;
}

QStringList splitFields(const QString& line, Separator s)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList fields;
    switch (s) {
    case Separator::Semicolon: fields = line.split(QLatin1Char(';')); break;
    case Separator::Tab: fields = line.split(QLatin1Char('\t')); break;
    case Separator::Comma: fields = line.split(QLatin1Char(',')); break;
    case Separator::Blanks: fields = line.trimmed().split(blanks, Qt::SkipEmptyParts); break;
    }
    for (QString& f : fields) {
        f = f.trimmed();
        if (f.size() >= 2 && f.startsWith(QLatin1Char('"')) && f.endsWith(QLatin1Char('"'))) f = f.mid(1, f.size() - 2).trimmed();
    }
    return fields;
}

// A number in the table's decimal style; NaN for an empty field or one spelled NaN.
bool parseNumber(QString text, bool decimalComma, double& value)
{
    text = text.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0) {
        value = std::nan("");
        return true;
    }
    if (decimalComma) text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

// The number of decimals a time field is written with: the table's time resolution.
int decimalsOf(const QString& text, bool decimalComma)
{
    const qsizetype dot = text.indexOf(decimalComma ? QLatin1Char(',') : QLatin1Char('.'));
    if (dot < 0) return 0;
    qsizetype end = dot + 1;
    while (end < text.size() && text[end].isDigit()) ++end;
    return static_cast<int>(end - dot - 1);
}

bool isDataLine(const QStringList& fields, bool decimalComma)
{
    double a = 0, b = 0;
    return fields.size() >= 2 && !fields[0].isEmpty() && parseNumber(fields[0], decimalComma, a) && std::isfinite(a) &&
           parseNumber(fields[1], decimalComma, b);
}

// The unit a heading gives in words, brackets or after a comma ("time, min", "Signal (uV)").
QString wordsOf(const QString& heading) { return heading.toLower(); }

bool mentions(const QString& heading, const QStringList& tokens)
{
    static const QRegularExpression word(QStringLiteral("[\\p{L}µ]+"));
    auto it = word.globalMatch(heading.toLower());
    while (it.hasNext()) {
        const QString w = it.next().captured();
        if (tokens.contains(w)) return true;
    }
    return false;
}

// Seconds per unit of a time heading that names milliseconds; nothing for another unit.
bool namesMilliseconds(const QString& heading)
{
    return mentions(heading, {QStringLiteral("ms"), QStringLiteral("msec"), QStringLiteral("milliseconds"), tr8("мс")});
}

std::optional<TimeUnit> timeUnitOf(const QString& heading)
{
    if (mentions(heading, {QStringLiteral("min"), QStringLiteral("mins"), QStringLiteral("minutes"),
                           QStringLiteral("minute"), tr8("мин"), tr8("минуты")}))
        return TimeUnit::Minutes;
    if (mentions(heading, {QStringLiteral("s"), QStringLiteral("sec"), QStringLiteral("secs"), QStringLiteral("seconds"),
                           QStringLiteral("second"), tr8("с"), tr8("сек"), tr8("секунды")}))
        return TimeUnit::Seconds;
    return std::nullopt;
}

QString signalUnitOf(const QString& heading)
{
    const QString h = wordsOf(heading);
    if (mentions(h, {QStringLiteral("uv"), QStringLiteral("µv"), tr8("мкв"), QStringLiteral("microvolts")}))
        return QStringLiteral("uV");
    if (mentions(h, {QStringLiteral("mv"), tr8("мв"), QStringLiteral("millivolts")})) return QStringLiteral("mV");
    if (mentions(h, {QStringLiteral("v"), tr8("в"), QStringLiteral("volts"), QStringLiteral("volt")})) return QStringLiteral("V");
    if (mentions(h, {QStringLiteral("pa")})) return QStringLiteral("pA");
    if (mentions(h, {QStringLiteral("counts"), QStringLiteral("count")})) return QStringLiteral("counts");
    return QString();
}

}  // namespace

ImportedTrace readTextTrace(const QString& path, const ImportOptions& options)
{
    const QString text = decodeBytes(readWholeFile(path));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);

    // The separator is the one the lines hold; a comma separates only when no other one does, and
    // then the decimal sign is the point.
    // Only lines that begin like a number tell it: a heading may hold any sign.
    auto looksNumeric = [](const QString& l) {
        const QString s = l.trimmed();
        return !s.isEmpty() && (s[0].isDigit() || s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+') ||
                                s[0] == QLatin1Char('.') || s[0] == QLatin1Char('"'));
    };
    Separator sep = Separator::Blanks;
    for (const QString& l : lines) {
        if (!looksNumeric(l)) continue;
        if (l.contains(QLatin1Char(';'))) { sep = Separator::Semicolon; break; }
        if (l.contains(QLatin1Char('\t'))) sep = Separator::Tab;
    }
    if (sep == Separator::Blanks) {
        // Fields apart by blanks, each with its decimal comma, are not comma separated.
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString& l : lines) {
            if (!looksNumeric(l) || !l.contains(QLatin1Char(','))) continue;
            const QStringList parts = l.trimmed().split(blanks, Qt::SkipEmptyParts);
            const bool apartByBlanks = parts.size() >= 2 && std::none_of(parts.begin(), parts.end(), [](const QString& p) {
                return p.endsWith(QLatin1Char(',')) || p.startsWith(QLatin1Char(','));
            });
            if (!apartByBlanks) sep = Separator::Comma;
            break;
        }
    }
    // A decimal comma shows in the data lines of a table not separated by commas.
    bool decimalComma = false;
    if (sep != Separator::Comma) {
        for (const QString& l : lines) {
            if (!looksNumeric(l)) continue;
            const QStringList f = splitFields(l, sep);
            if (f.size() >= 2 && f[0].contains(QLatin1Char(',')) ) { decimalComma = true; break; }
            if (f.size() >= 2 && f[1].contains(QLatin1Char(','))) { decimalComma = true; break; }
        }
    }

    ImportedTrace t;
    t.source = path;
    QString heading;
    int lineNo = 0;
    int timeDecimals = 0;
    int extraColumns = 0;
    std::vector<double> times;
    for (const QString& l : lines) {
        ++lineNo;
        if (l.trimmed().isEmpty()) continue;
        const QStringList f = splitFields(l, sep);
        if (times.empty() && !isDataLine(f, decimalComma)) {
            heading = l;  // the last line before the data names the columns
            continue;
        }
        double time = 0, value = 0;
        if (f.size() < 2 || !parseNumber(f[0], decimalComma, time) || !std::isfinite(time) ||
            !parseNumber(f[1], decimalComma, value))
            throw ImportError(path, tr8("строка ") + QString::number(lineNo) + tr8(": «") + l.left(60) +
                                        tr8("» не пара чисел время и сигнал"));
        if (!times.empty() && !(time > times.back()))
            throw ImportError(path, tr8("строка ") + QString::number(lineNo) + tr8(": время ") + f[0] +
                                        tr8(" не больше предыдущего"));
        timeDecimals = std::max(timeDecimals, decimalsOf(f[0], decimalComma));
        extraColumns = std::max(extraColumns, static_cast<int>(f.size()) - 2);
        times.push_back(time);
        t.values.push_back(value);
    }
    if (t.values.empty()) throw ImportError(path, tr8("нет ни одной строки с временем и сигналом"));

    const QStringList headings = splitFields(heading, sep);
    TimeUnit unit = options.timeUnit;
    if (unit == TimeUnit::Auto && !headings.isEmpty()) unit = timeUnitOf(headings[0]).value_or(TimeUnit::Auto);
    if (unit == TimeUnit::Auto && !headings.isEmpty() && namesMilliseconds(headings[0])) unit = TimeUnit::Seconds;
    if (unit == TimeUnit::Auto) {
        unit = TimeUnit::Minutes;
        t.notes << tr8("единица времени не названа: время взято в минутах");
    }
    const bool milliseconds = options.timeUnit == TimeUnit::Auto && !headings.isEmpty() && namesMilliseconds(headings[0]);
    const double toSeconds = milliseconds ? 0.001 : unit == TimeUnit::Minutes ? 60.0 : 1.0;
    for (double& x : times) x *= toSeconds;

    t.unit = options.signalUnit;
    if (t.unit.isEmpty() && headings.size() >= 2) t.unit = signalUnitOf(headings[1]);
    if (extraColumns > 0)
        t.notes << tr8("взяты первые два столбца (время и сигнал), ещё ") + QString::number(extraColumns) +
                       tr8(" не использованы");

    // A table of evenly spaced times keeps its interval; others keep their times.
    t.firstTimeSec = times.front();
    if (times.size() >= 2) {
        const double span = times.back() - times.front();
        const double interval = span / static_cast<double>(times.size() - 1);
        const double resolution = std::pow(10.0, -timeDecimals) * toSeconds;
        bool even = true;
        for (std::size_t k = 0; k < times.size() && even; ++k)
            even = std::fabs(times[k] - (times.front() + static_cast<double>(k) * interval)) <= 0.5 * resolution + 0.01 * interval;
        if (even) {
            t.intervalSec = interval;
            t.intervalTolerance = resolution / span + 2e-6;
        } else {
            t.times = std::move(times);
        }
    } else {
        throw ImportError(path, tr8("одна точка: нужен хотя бы интервал между двумя"));
    }
    return t;
}

}  // namespace ze6r
