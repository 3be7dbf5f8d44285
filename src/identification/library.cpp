#include "identification/library.h"

#include "app/program.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/text_file.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <mutex>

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
    return QStringView(a).left(kStandardKeyCompared) == QStringView(b).left(kStandardKeyCompared);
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

QString describeStandardKey(const QString& key)
{
    auto code = [&key](int from, int width) { return field(key, from, width).trimmed(); };
    QStringList passport;
    for (int i = 0; i < 6; ++i) passport << code(13 + 4 * i, 4);
    return QStringLiteral("детектор %1, газ %2, колонка %3, программа %4, паспорт %5, смесь %6")
        .arg(code(2, 2), code(4, 2), code(6, 3), code(9, 4), passport.join(QLatin1Char(' ')), code(45, 4));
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
    const qsizetype from = russian ? 32 : 0;
    if (from >= line.size()) return QString();
    const QStringView name = QStringView(line).mid(from, 32);
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    return (blank < 0 ? name : name.left(blank)).toString();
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
    QStringView text = fieldView(reduced, 34, 3);
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) text = text.left(blank);
    return int(readInteger(text));
}

long double retentionIndex(const QString& reduced) { return readReal(fieldView(reduced, 38, 8)); }
long double responseFactor(const QString& reduced) { return readReal(fieldView(reduced, 46, 6)); }
long double molecularWeight(const QString& reduced) { return readReal(fieldView(reduced, 52, 10)); }
long double density(const QString& reduced) { return readReal(fieldView(reduced, 62, 8)); }
long double boilingPoint(const QString& reduced) { return readReal(fieldView(reduced, 71, 8)); }
int octaneNumber(const QString& reduced) { return int(readInteger(fieldView(reduced, 79, 5))); }

long double standardTime(const QString& reduced, int k)
{
    return readReal(fieldView(reduced, kStandardFieldStart - 32 + 1 + kStandardFieldWidth * k, 7));
}

bool standardTimeMeasured(const QString& reduced, int k)
{
    return fieldView(reduced, kStandardFieldStart - 32 + kStandardFieldWidth * k, 1) == QLatin1String("*");
}

long double fileStandardTime(const QString& line, int k)
{
    return readReal(fieldView(line, kStandardFieldStart + 1 + kStandardFieldWidth * k, 7));
}

long double fileRetentionIndex(const QString& line) { return readReal(fieldView(line, 70, 8)); }

namespace {

// Lines already read through readLibraryLines, with what was learnt of them. The lines are
// kept, so their shared data cannot be freed and come back as other lines at the same place:
// lines sharing it are these lines.
struct LibraryMemo {
    QStringList lines;
    bool checked = false;
    std::shared_ptr<const LibraryIndex> index;
};

class LibraryMemos {
public:
    // The memo of these lines, made the most recent; a new one when none shares them.
    template <typename F>
    auto with(const QStringList& lines, F&& use)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find_if(memos_.begin(), memos_.end(), [&](const LibraryMemo& m) { return m.lines.isSharedWith(lines); });
        if (it == memos_.end()) {
            if (memos_.size() == kKept) memos_.pop_back();
            memos_.insert(memos_.begin(), LibraryMemo{lines, false, nullptr});
        } else if (it != memos_.begin()) {
            std::rotate(memos_.begin(), it, it + 1);
        }
        return use(memos_.front());
    }

private:
    static constexpr std::size_t kKept = 4;
    std::mutex mutex_;
    std::vector<LibraryMemo> memos_;
};

LibraryMemos& libraryMemos()
{
    static LibraryMemos memos;
    return memos;
}

// The number fields of every substance line that a reader computes with, refused with the file,
// the line and the number when no real holds one.
void checkLibraryNumbers(const QStringList& lines, const QString& path)
{
    // The file positions the readers above take their numbers from (retention index 70-77,
    // factor, molecular weight, density, boiling point 103-110, the standard times).
    struct Field {
        int pos, len;
    };
    static constexpr Field kNumbers[] = {{70, 8}, {78, 6}, {84, 10}, {94, 8}, {103, 8}};
    auto check = [&](int lineNo, QStringView text) {
        // Without an exponent no field is wide enough to leave the range: only those are read.
        if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) readStoredReal(text.toString(), path, lineNo);
    };
    for (int i = firstSubstanceLine(lines); i < lines.size(); ++i) {
        const QString& line = lines[i];
        for (const Field& f : kNumbers) check(i + 1, fieldView(line, f.pos, f.len));
        for (int pos = kStandardFieldStart + 1; pos <= line.size(); pos += kStandardFieldWidth)
            check(i + 1, fieldView(line, pos, kStandardFieldWidth - 1));
    }
}

}  // namespace

QStringList readLibraryLines(const QString& path)
{
    QStringList lines = readTextLines(path);
    // Lines checked before are the same lines of the same unchanged file: checked once.
    const bool checked = libraryMemos().with(lines, [](const LibraryMemo& m) { return m.checked; });
    if (checked) return lines;
    checkLibraryNumbers(lines, path);
    libraryMemos().with(lines, [](LibraryMemo& m) { m.checked = true; });
    return lines;
}

LibraryIndex::LibraryIndex(const QStringList& lines) : lines_(lines), first_(firstSubstanceLine(lines))
{
    const int n = int(lines_.size()) - first_;
    substances_.resize(std::size_t(std::max(n, 0)));
    for (int lang = 0; lang < 2; ++lang) nextOfName_[lang].assign(substances_.size(), -1);
    for (int i = first_; i < lines_.size(); ++i) {
        const QString& line = lines_[i];
        LibrarySubstance& s = substances_[std::size_t(i - first_)];
        for (int lang = 0; lang < 2; ++lang) {
            s.name[lang] = libraryName(line, lang == 1);
            s.reduced[lang] = reduceLine(line, lang == 1);
        }
        // Past the name fields a reduced line is the file line 32 characters to the left in
        // either language: the numbers are read from the file line at their file positions.
        s.group = line.size() >= 65 ? line[64] : QLatin1Char(' ');
        s.factor = readReal(fieldView(line, 78, 6));
        s.dens = readReal(fieldView(line, 94, 8));
        for (int pos = kStandardFieldStart + 1; pos <= line.size(); pos += kStandardFieldWidth)
            s.times.push_back(readReal(fieldView(line, pos, kStandardFieldWidth - 1)));
    }
    // Walking back, each name's first line is the one that stays, and each line learns the next
    // line of its name.
    for (int i = int(lines_.size()) - 1; i >= first_; --i) {
        const LibrarySubstance& s = at(i);
        for (int lang = 0; lang < 2; ++lang) {
            auto found = firstOfName_[lang].find(s.name[lang]);
            if (found == firstOfName_[lang].end()) {
                firstOfName_[lang].insert(s.name[lang], i);
            } else {
                nextOfName_[lang][std::size_t(i - first_)] = *found;
                *found = i;
            }
        }
    }
}

int LibraryIndex::find(const QString& name, bool russian, int from) const
{
    const int lang = russian ? 1 : 0;
    const auto found = firstOfName_[lang].constFind(name);
    if (found == firstOfName_[lang].cend()) return -1;
    int i = *found;
    while (i >= 0 && i < from) i = nextOfName_[lang][std::size_t(i - first_)];
    return i;
}

std::shared_ptr<const LibraryIndex> libraryIndex(const QStringList& lines)
{
    std::shared_ptr<const LibraryIndex> index = libraryMemos().with(lines, [](const LibraryMemo& m) { return m.index; });
    if (index) return index;
    index = std::make_shared<const LibraryIndex>(lines);
    libraryMemos().with(lines, [&](LibraryMemo& m) { m.index = index; });
    return index;
}

QString libraryPath(const Program& p) { return findCi(p.programDir, QStringLiteral("piano.dat")); }
QString libraryBackupPath(const Program& p) { return findCi(p.programDir, QStringLiteral("piano.bak")); }
QString activeStandardPath(const Program& p) { return findCi(p.programDir, QStringLiteral("stt")); }

void replaceLibrary(const Program& p, const QStringList& lines)
{
    const QString dat = libraryPath(p);
    // piano.bak takes the old library before piano.dat takes the new one, both or neither.
    ActionFiles save;
    replaceTextFile(libraryBackupPath(p), readWholeFile(dat));
    writeTextLines(dat, lines);
    save.commit();
}

namespace {

QStringList readIfExists(const QString& path)
{
    if (!fileExists(path)) return {};
    return readTextLines(path);
}

}  // namespace

LibraryTable loadLibraryTable(const Program& p)
{
    const bool russian = p.settings.russianNames;
    QStringList sm = readIfExists(joinCi(p.programDir, {QStringLiteral("SPACE"), QStringLiteral("sm")}));
    sm = sm.mid(0, 64);
    const QStringList stt = readIfExists(activeStandardPath(p));
    const QString active = stt.isEmpty() ? QString() : stt.first().left(kStandardKeyCompared);
    // The window shows the fields as texts and converts nothing, so a number no real holds,
    // which the analysis readers refuse, opens here and can be mended.
    const QStringList lines = readTextLines(libraryPath(p));

    LibraryTable table;
    int i = 0;
    for (; i < lines.size() && !isSeparatorLine(lines[i]); ++i) {
        LibraryStandardRow row;
        const std::int64_t n = readInteger(field(lines[i], 45, 4));
        if (n >= 1 && n <= sm.size()) row.name = cut(sm[int(n - 1)], 32);
        if (!active.isEmpty() && lines[i].left(kStandardKeyCompared) == active) row.status = kStandardActive;
        table.standards << row;
    }
    for (++i; i < lines.size(); ++i) {
        const QString& line = lines[i];
        LibrarySubstanceRow row;
        row.cells[0] = padRight(field(line, russian ? 33 : 1, 32), 32);
        row.otherName = field(line, russian ? 1 : 33, 32);
        row.cells[1] = field(line, 65, 3);
        row.cells[2] = field(line, 68, 10);
        row.cells[3] = field(line, 78, 6);
        row.cells[4] = field(line, 84, 10);
        row.cells[5] = field(line, 94, 8);
        row.cells[6] = field(line, 102, 9);
        row.cells[7] = field(line, 111, 5);
        row.tail = field(line, kStandardFieldStart, kStandardFieldWidth * kMaxStandardFields);
        table.substances << row;
    }
    return table;
}

QStringList composeLibrary(const QStringList& old, const LibraryTable& table, bool russian)
{
    QStringList out;
    int i = 0;
    for (; i < old.size() && !isSeparatorLine(old[i]); ++i) {
        const bool deleted = i < table.standards.size() && table.standards[i].status == kStandardDeleted;
        if (!deleted) out << old[i];
    }
    out << (i < old.size() ? old[i] : QStringLiteral("-"));

    const int standards = std::min<int>(int(table.standards.size()), kMaxStandardFields);
    for (const LibrarySubstanceRow& row : table.substances) {
        const QString shown = padRight(row.cells[0], 32);
        const QString other = padRight(row.otherName, 32);
        QString line = russian ? other + shown : shown + other;
        line += padRight(row.cells[1], 3);
        line += fmtF(readReal(row.cells[2]), 10, 2);
        line += fmtF(readReal(row.cells[3]), 6, 3);
        line += fmtF(readReal(row.cells[4]), 10, 3);
        line += fmtF(readReal(row.cells[5]), 8, 4);
        line += fmtF(readReal(row.cells[6]), 9, 2);
        line += fmtF(readReal(row.cells[7]), 5, 0);
        for (int k = 0; k < standards; ++k)
            if (table.standards[k].status != kStandardDeleted)
                line += row.tail.mid(kStandardFieldWidth * k, kStandardFieldWidth);
        out << line;
    }
    return out;
}

void saveLibraryTable(const Program& p, const LibraryTable& table)
{
    // Only the standard lines are copied from the old file: its numbers are not read again.
    const QStringList old = readTextLines(libraryPath(p));
    replaceLibrary(p, composeLibrary(old, table, p.settings.russianNames));
}

}  // namespace ze6r
