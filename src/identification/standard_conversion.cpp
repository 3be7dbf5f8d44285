#include "identification/standard_conversion.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "identification/library.h"

namespace ze6r {

namespace {

// The line with the 8-character field of column p put in place: replaced when the line already
// has it, appended when the line ends before it. A line that ends earlier still is padded with
// blanks (blank fields read as time 0), so that the time lands in its own column.
QString withStandardField(const QString& line, int p, const QString& field8)
{
    const int before = kStandardFieldStart - 1 + kStandardFieldWidth * p;
    return padRight(line.left(before), before) + field8 + line.mid(before + kStandardFieldWidth);
}

}  // namespace

QStringList convertedLibrary(const Program& p, const QStringList& library, QString* problem)
{
    auto fail = [problem](const QString& text) {
        if (problem) *problem = text;
        return QStringList();
    };
    // Without a named peak there is nothing to measure: the standard's column would be rewritten
    // from nothing, and conditions not yet in the archive would get a standard without times.
    const PeakTable& t = p.peaks;
    bool anyNamed = false;
    for (int c = 1; c <= t.peakCount && !anyNamed; ++c) anyNamed = t.peakName[c] != QLatin1String("?");
    if (!anyNamed)
        return fail(QStringLiteral("В таблице пиков нет опознанных веществ: обращение в стандарт не выполнено"));
    const QString key = buildStandardKey(p);
    const bool russian = p.settings.russianNames;
    QStringList out;

    int i = 0;
    int column = -1;
    for (; i < library.size() && !isSeparatorLine(library[i]); ++i) {
        if (column < 0 && sameStandard(library[i], key)) column = i;
        out << library[i];
    }
    if (column < 0) {
        // New conditions: the new standard becomes the last line of the standards section.
        column = i;
        out << key;
    }
    out << (i < library.size() ? library[i++] : QStringLiteral("-"));
    // A field beyond character 255 would be cut off when the line is written.
    if (column > kLastFittingColumn)
        return fail(QStringLiteral("Нет места для стандарта %1 в строках piano.dat: удалите ненужный стандарт")
                        .arg(column + 1));

    long double tPrev = kConversionStartTime;
    long double iPrev = kConversionStartIndex;
    for (int c = 1; c <= t.peakCount; ++c) {
        if (t.peakName[c] == QLatin1String("?")) continue;
        QStringList buffer;
        bool matched = false;
        while (!matched) {
            if (buffer.size() == kConversionWindow) return fail(QStringLiteral("Много неопознанных веществ"));
            // Past the end of the library the lines read as empty, so a missing name ends here too.
            // Such a line names nothing: an empty peak name (a reference cut out of a damaged pp)
            // must not match it and add a nameless substance to the library.
            const bool inLibrary = i < library.size();
            buffer << (inLibrary ? library[i] : QString());
            ++i;
            matched = inLibrary && libraryName(buffer.last(), russian) == t.peakName[c];
        }
        const long double time = sampleTimeSec(p.chrom, t.peakApex[c]);
        const long double index = fileRetentionIndex(buffer.last());
        for (int j = 0; j < buffer.size(); ++j) {
            const long double ij = fileRetentionIndex(buffer[j]);
            // Two named peaks of one retention index (or a first one at index 100) leave no range
            // to interpolate over: the substances between them share the peak's time.
            const long double tj =
                index != iPrev ? tPrev + (ij - iPrev) * (time - tPrev) / (index - iPrev) : time;
            const QString marker = j == buffer.size() - 1 ? QStringLiteral("*") : QStringLiteral(" ");
            out << withStandardField(buffer[j], column, marker + fmtF(tj, 7, 1));
        }
        tPrev = time;
        iPrev = index;
    }
    for (; i < library.size(); ++i) out << library[i];
    return out;
}

void convertToStandard(Program& p)
{
    if (!peakTableMayBeUsed(p, QStringLiteral("Стандарт не записан"))) return;
    const QStringList library = readLibraryLines(libraryPath(p));
    QString problem;
    const QStringList converted = convertedLibrary(p, library, &problem);
    if (converted.isEmpty()) {
        p.ui.inform(problem);
        return;
    }
    replaceLibrary(p, converted);
}

}  // namespace ze6r
