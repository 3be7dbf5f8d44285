#include "identification/library.h"

#include "app/program.h"
#include "common/file_replace.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/text_file.h"

namespace ze6r {

namespace {

// A code held as text in the chromatogram header: right-aligned in 4 characters, cut to 4, so
// that every later field of the key keeps its position.
QString fourChars(const QString& text)
{
    return cut(text.rightJustified(4, QLatin1Char(' ')), 4);
}

}  // namespace

QString buildStandardKey(const Program& p)
{
    const Chromatogram& c = p.chrom;
    QString key = QStringLiteral("#");
    key += fmtI(c.detectorCode, 2);
    key += fmtI(c.carrierGasCode, 2);
    key += fmtI(c.columnCode, 3);
    key += fourChars(c.temperatureProgramText);
    for (int i = 1; i <= 6; ++i) key += fourChars(c.passportNumbers[i]);
    key += QStringLiteral("   0   0");
    key += fmtI(c.smCode, 4);
    key += fmtE(c.passportFactor, 10);
    key += QStringLiteral(" 4");
    key += fmtI(c.rangeExponent, 2);
    return key;
}

bool sameStandard(const QString& a, const QString& b)
{
    return a.left(kStandardKeyCompared) == b.left(kStandardKeyCompared);
}

bool isSeparatorLine(const QString& line)
{
    return line.startsWith(QLatin1Char('-'));
}

int firstSubstanceLine(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (isSeparatorLine(lines[i])) return i + 1;
    return int(lines.size());
}

StandardColumn findStandardColumn(const QStringList& lines, const QString& key, int* firstSubstance)
{
    StandardColumn result;
    int standards = 0;
    int i = 0;
    for (; i < lines.size() && !isSeparatorLine(lines[i]); ++i, ++standards) {
        if (!result.found && sameStandard(lines[i], key)) {
            result.k = standards;
            result.found = true;
        }
    }
    if (!result.found) result.k = standards > 0 ? standards - 1 : 0;
    if (firstSubstance) *firstSubstance = i < lines.size() ? i + 1 : int(lines.size());
    return result;
}

StandardColumn findStandardColumn(const QStringList& lines, const Program& p, int* firstSubstance)
{
    return findStandardColumn(lines, buildStandardKey(p), firstSubstance);
}

QString libraryName(const QString& line, bool russian)
{
    const QString name = field(line, russian ? 33 : 1, 32);
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? name : name.left(blank);
}

QString reduceLine(const QString& line, bool russian)
{
    if (russian) return line.mid(32);
    return field(line, 1, 32) + fieldFrom(line, 65);
}

QChar groupLetter(const QString& reduced)
{
    return reduced.size() >= 33 ? reduced[32] : QLatin1Char(' ');
}

int carbonNumber(const QString& reduced)
{
    QString text = field(reduced, 34, 3);
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) text = text.left(blank);
    return int(readInteger(text));
}

long double retentionIndex(const QString& reduced) { return readReal(field(reduced, 38, 8)); }
long double responseFactor(const QString& reduced) { return readReal(field(reduced, 46, 6)); }
long double molecularWeight(const QString& reduced) { return readReal(field(reduced, 52, 10)); }
long double density(const QString& reduced) { return readReal(field(reduced, 62, 8)); }
long double boilingPoint(const QString& reduced) { return readReal(field(reduced, 70, 9)); }
int octaneNumber(const QString& reduced) { return int(readInteger(field(reduced, 79, 5))); }

long double standardTime(const QString& reduced, int k)
{
    return readReal(field(reduced, kStandardFieldStart - 32 + 1 + kStandardFieldWidth * k, 7));
}

bool standardTimeMeasured(const QString& reduced, int k)
{
    return field(reduced, kStandardFieldStart - 32 + kStandardFieldWidth * k, 1) == QLatin1String("*");
}

long double fileStandardTime(const QString& line, int k)
{
    return readReal(field(line, kStandardFieldStart + 1 + kStandardFieldWidth * k, 7));
}

long double fileRetentionIndex(const QString& line) { return readReal(field(line, 70, 8)); }

QString libraryPath(const Program& p) { return findCi(p.programDir, QStringLiteral("piano.dat")); }
QString libraryBackupPath(const Program& p) { return findCi(p.programDir, QStringLiteral("piano.bak")); }
QString activeStandardPath(const Program& p) { return findCi(p.programDir, QStringLiteral("stt")); }

void replaceLibrary(const Program& p, const QStringList& lines)
{
    const QString dat = libraryPath(p);
    const QByteArray old = readWholeFile(dat);
    replaceFile(libraryBackupPath(p), old);
    replaceFileVia(findCi(p.programDir, QStringLiteral("z")), dat, encodeTextLines(lines));
}

}  // namespace ze6r
