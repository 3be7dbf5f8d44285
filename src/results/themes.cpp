#include "results/themes.h"

#include "app/help_text.h"
#include "app/program.h"
#include "app/settings.h"
#include "chromatogram/hrm_file.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "results/day_numbers.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace ze6r {

namespace {

constexpr int kNameLength = 16;
constexpr int kColumnNameLength = 32;
constexpr int kCommentLength = 80;
constexpr int kCellWidth = 8;
constexpr int kFirstCellPos = 23;
constexpr int kCandidateRows = 20;  // six groups and C2 ... C15

const QString kDateHeading = QStringLiteral("Дата анализа");

QString tablrPath(const Program& p) { return findCi(p.programDir, QStringLiteral("tablr.txt")); }
QString tablPath(const Program& p) { return findCi(p.programDir, QStringLiteral("tabl.txt")); }

QString reserveText(long double reserve) { return fmtF(reserve, 5, 1); }

// The header lines of a theme file: kind, unit, reserve.
QStringList headerLines(std::uint8_t kind, const QString& unit, long double reserve)
{
    return {QString::number(kind), unit, reserveText(reserve)};
}

// The name lines of a theme file's lines: from line 4 up to the first line beginning with "-".
// Returns the index of that line (or the line count) through end.
QStringList columnNamesOf(const QStringList& lines, int* end)
{
    QStringList names;
    int i = 3;
    for (; i < lines.size() && !lines[i].startsWith(QLatin1Char('-')); ++i)
        names << cut(lines[i], kColumnNameLength);
    if (end) *end = std::min<int>(i + 1, static_cast<int>(lines.size()));
    return names;
}

// The group number (1-6) of a column name, 0 when it names no group.
int groupOf(const QString& name)
{
    const qsizetype i = themeGroupNames().indexOf(name.trimmed());
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

// The carbon number (2-15) of a column name "C2" ... "C15", 0 otherwise.
int carbonOf(const QString& name)
{
    const QString n = name.trimmed();
    if (!n.startsWith(QLatin1Char('C'))) return 0;
    bool ok = false;
    const int c = n.mid(1).toInt(&ok);
    return ok && c >= 2 && c <= 15 && n.mid(1) == QString::number(c) ? c : 0;
}

QString lineOf(const QStringList& lines, int index) { return index < lines.size() ? lines[index] : QString(); }

// The real of line index (0-based) of the file at path; one no real holds is told with the file
// and the line.
long double realOfLine(const QStringList& lines, int index, const QString& path)
{
    return readStoredReal(lineOf(lines, index), path, index + 1);
}

// The group's weight total in tablr.txt, as the 7 characters of its line.
QString groupTotalField(const QStringList& tablr, int group) { return padRight(field(lineOf(tablr, group), 112, 7), 7); }
// The column total of carbon number c in tablr.txt's line 9.
QString carbonTotalField(const QStringList& tablr, int c) { return padRight(field(lineOf(tablr, 8), 14 + 7 * (c - 2), 7), 7); }

// The value cell of a new row for a column of the theme.
QString resultCell(const QStringList& tablr, const QString& columnName)
{
    if (const int g = groupOf(columnName)) return fmtF(readReal(groupTotalField(tablr, g)), kCellWidth, 3);
    if (const int c = carbonOf(columnName)) return QLatin1Char(' ') + carbonTotalField(tablr, c);
    // A column this system does not fill from the group composition gets no value.
    return QString(kCellWidth, QLatin1Char(' '));
}

void clearTable(ThemeState& t)
{
    t.columnCount = 0;
    t.rowCount = 0;
    t.rows.assign(1, ThemeRow{});
    t.firstDay = 0;
    t.pendingDeletions = 0;
    t.grid.clear();
    t.grid.appendRow(QStringList{kDateHeading});
}

// to = field(line, pos, len), allocating as little as it can: a theme loaded again keeps the
// texts that did not change and refills the buffers of those that did, and a text equal to the
// row before's (the time " 12:00" of nearly every row) shares that row's.
void takeField(QString& to, const QString& line, int pos, int len, const QString* before = nullptr)
{
    const QStringView from = fieldView(line, pos, len);
    if (from.isNull()) {
        to = QString();
        return;
    }
    if (QStringView(to) == from && !to.isNull()) return;
    if (before && QStringView(*before) == from && !before->isNull()) {
        to = *before;
    } else if (to.isDetached() && to.capacity() >= from.size()) {
        to.resize(0);
        to.append(from);
    } else {
        to = from.toString();
    }
}

bool blank(const QString& line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSpace(); });
}

// The theme's table from the lines of its file.
void takeTheme(ThemeState& t, const QStringList& lines, const QString& path)
{
    t.themeKind = static_cast<std::uint8_t>(readInteger(lineOf(lines, 0)));
    t.themeUnit = cut(lineOf(lines, 1), kNameLength);
    t.themeReserve = realOfLine(lines, 2, path);
    int next = 0;
    const QStringList names = columnNamesOf(lines, &next);
    t.columnCount = static_cast<int>(names.size());
    // The date in characters 7-16, the values in 8 characters each from character 23.
    std::vector<ThemeGrid::Place> places{{7, 10}};
    for (int c = 1; c <= t.columnCount; ++c) places.push_back({kFirstCellPos + kCellWidth * (c - 1), kCellWidth});
    t.grid.clear();
    t.grid.reserveRows(static_cast<std::size_t>(std::max<qsizetype>(0, lines.size() - next)) + 1);
    t.grid.appendRow(QStringList{kDateHeading} + names);
    t.grid.takeLines(lines, std::move(places));
    if (t.rows.empty()) t.rows.emplace_back();
    t.rows[0] = ThemeRow{};
    t.rows.reserve(static_cast<std::size_t>(std::max<qsizetype>(0, lines.size() - next)) + 1);
    std::size_t r = 0;
    constexpr int kAhead = 48;  // lines fetched ahead, as a large theme's lines do not fit the cache
    for (int i = next; i < lines.size(); ++i) {
        if (i + kAhead < lines.size()) {
            // The number, date and time of a row lie in its first 22 characters, which may
            // straddle two lines of the cache.
            const QChar* ahead = lines[i + kAhead].constData();
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 24);
        }
        const QString& line = lines[i];
        // A blank line (an editor's trailing newline) holds no analysis.
        if (blank(line)) continue;
        ++r;
        if (r >= t.rows.size()) t.rows.emplace_back();
        ThemeRow& row = t.rows[r];
        takeField(row.rowNumber, line, 1, 6);
        takeField(row.rowTime, line, 17, 6, r > 1 ? &t.rows[r - 1].rowTime : nullptr);
        row.rowKept = true;
        t.grid.appendLineRow(i);
        // Days since row 1's date, as each row is taken (a large theme's rows do not stay in the
        // cache for a second walk).
        const long double day = dayNumberOfText(t.grid.cellView(r, 0));
        if (r == 1) t.firstDay = toReal6(day);
        row.rowDay = toReal6(day - t.firstDay);
    }
    t.rows.resize(r + 1);
    t.rowCount = static_cast<int>(r);
    if (t.rowCount == 0) t.firstDay = 0;
    t.pendingDeletions = 0;
}

void askAndSave(Program& p)
{
    if (themeModified(p) && p.ui.confirm(kSaveThemeQuestion)) saveTheme(p);
}

void backToTable(ThemeState& t)
{
    t.view = BaseView::Table;
    t.namingStep = false;
    t.dragging = false;
    t.trendFragmentArmed = false;
}

}  // namespace

const QStringList& themeGroupNames()
{
    static const QStringList names{QStringLiteral("парафины"), QStringLiteral("изопарафины"),
                                   QStringLiteral("ароматические"), QStringLiteral("нафтены"),
                                   QStringLiteral("олефины"), QStringLiteral("спирты")};
    return names;
}

QString baseDatPath(const Program& p) { return findCi(spaceDir(p), QStringLiteral("base.dat")); }

QString themePath(const Program& p, const QString& name) { return findCi(spaceDir(p), name + QStringLiteral(".db")); }

void readBaseDat(Program& p)
{
    const QStringList lines = readTextLines(baseDatPath(p));
    ThemeState& t = p.theme;
    // the one field that can fail is read first, so that a failure changes nothing
    const long double reserve = realOfLine(lines, 3, baseDatPath(p));
    t.themeKind = static_cast<std::uint8_t>(readInteger(lineOf(lines, 0)));
    t.themeName = cut(lineOf(lines, 1), kNameLength);
    t.themeUnit = cut(lineOf(lines, 2), kNameLength);
    t.themeReserve = reserve;
}

void writeBaseDat(const Program& p)
{
    const ThemeState& t = p.theme;
    writeTextLines(baseDatPath(p), {QString::number(t.themeKind), t.themeName, t.themeUnit, reserveText(t.themeReserve)});
}

void loadTheme(Program& p)
{
    ThemeState& t = p.theme;
    backToTable(t);
    // Nothing of another theme may stay on show under this name, or be saved into its file: a
    // file that cannot be read, or holds a number out of range, leaves the table empty.
    const QString path = themePath(p, t.themeName);
    try {
        takeTheme(t, readTextLines(path), path);
    } catch (const Real6Overflow&) {
        clearTable(t);
        throw IoError(path, QStringLiteral("число вне допустимого диапазона"));
    } catch (...) {
        clearTable(t);
        throw;
    }
}

void saveTheme(Program& p)
{
    const ThemeState& t = p.theme;
    QStringList lines = headerLines(t.themeKind, t.themeUnit, t.themeReserve);
    for (int c = 1; c <= t.columnCount; ++c) lines << t.grid.cell(0, c);
    lines << kThemeRule;
    for (int r = 1; r <= t.rowCount; ++r) {
        if (!t.rows[r].rowKept) continue;
        const auto cell = [&](int c) { return t.grid.cell(static_cast<std::size_t>(r), c); };
        // Every field keeps its width, so that the positions of the following ones hold.
        QString line = padRight(t.rows[r].rowNumber, 6) + padRight(cell(0), 10) + padRight(t.rows[r].rowTime, 6);
        for (int c = 1; c <= t.columnCount; ++c) line += padRight(cell(c), kCellWidth);
        lines << line;
    }
    writeTextLines(themePath(p, t.themeName), lines);
}

bool themeModified(const Program& p) { return p.theme.view != BaseView::Candidates && p.theme.pendingDeletions != 0; }

QString themeNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty()) return QStringLiteral("Тема не названа");
    // A separator or ".." would put the file outside SPACE; any "." would cut the name short when
    // the theme is chosen again from its file name.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('.')))
        return QStringLiteral("Имя темы \"%1\" недопустимо: в нём не должно быть \"/\", \"\\\" и \".\"").arg(name);
    return QString();
}

int analysisNumber(const QString& fileText)
{
    const qsizetype sep = fileText.indexOf(QRegularExpression(QStringLiteral("[/\\\\]")));
    QString base = sep >= 0 ? fileText.mid(sep + 1) : fileText;
    base = base.mid(1, 12);
    const qsizetype dot = base.indexOf(QLatin1Char('.'));
    if (dot >= 0) base.truncate(dot);
    base.chop(1);
    bool ok = false;
    const int n = base.toInt(&ok);
    return ok ? n : 0;
}

QString rowPrefix(const QString& fileText)
{
    QString number = fmtI(analysisNumber(fileText), 5);
    // A longer number would shift every following field of the row: its last five digits stay.
    if (number.size() > 5) number = number.right(5);
    return number + QLatin1Char(' ') + todayText() + kRowTime;
}

void activateBaseWindow(Program& p)
{
    ThemeState& t = p.theme;
    enterHelpTopic(p, kThemeHelpTopic);
    t.trendRulerX = 100;
    backToTable(t);
    t.pendingDeletions = 0;
    readBaseDat(p);
    loadTheme(p);
    showCurrentResult(p);
}

void deactivateBaseWindow(Program& p)
{
    struct Restore {
        Program& p;
        ~Restore() { leaveHelpTopic(p, kThemeHelpTopic); }
    } restore{p};
    askAndSave(p);
    writeBaseDat(p);
}

void chooseTheme(Program& p)
{
    askAndSave(p);
    ThemeState& t = p.theme;
    FileChoice choice;
    choice.title = QStringLiteral("Выбор темы (объекта наблюдения)");
    choice.filter = QStringLiteral("*.db |*.db");
    choice.directory = spaceDir(p);
    choice.selected = t.themeName + QStringLiteral(".db");
    const QStringList chosen = p.ui.chooseFiles(choice);
    if (chosen.isEmpty()) return;
    // The theme is the chosen file's name before its first "."; the file is taken from SPACE.
    // The whole name is kept (up to the 16 characters a theme may be named with), so that a
    // theme named with more than twelve characters opens its own file and no other.
    QString name = QFileInfo(chosen.first()).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    t.themeName = cut(name, kNameLength);
    loadTheme(p);
    showCurrentResult(p);
}

void startNewTheme(Program& p)
{
    askAndSave(p);
    const QStringList tablr = readTextLines(tablrPath(p));
    ThemeState& t = p.theme;
    t.pendingDeletions = 0;
    t.namingStep = false;
    t.newKind = 0;
    t.view = BaseView::Candidates;
    t.grid.clear();
    t.grid.appendRow(QStringList{QStringLiteral("Группа"), QStringLiteral("Количество")});
    for (int g = 1; g <= 6; ++g) t.grid.appendRow(QStringList{themeGroupNames()[g - 1], QLatin1Char(' ') + groupTotalField(tablr, g)});
    for (int c = 2; c <= 15; ++c)
        t.grid.appendRow(QStringList{QStringLiteral("C%1").arg(c), QLatin1Char(' ') + carbonTotalField(tablr, c)});
    t.candidateKept.assign(kCandidateRows + 1, true);
}

void nameNewTheme(Program& p, const QString& typedName)
{
    ThemeState& t = p.theme;
    if (t.view != BaseView::Candidates) return;
    if (!t.namingStep) {
        t.namingStep = true;
        return;
    }
    const QString name = cut(typedName, kNameLength);
    if (const QString problem = themeNameProblem(name); !problem.isEmpty()) {
        // The naming step stays open for another name.
        p.ui.inform(problem);
        return;
    }
    if (QFileInfo::exists(themePath(p, name))) {
        p.ui.inform(QStringLiteral("Тема ") + name + QStringLiteral(" уже имеется"));
    } else {
        QStringList lines = headerLines(t.newKind, t.themeUnit, t.themeReserve);
        QString row = rowPrefix(t.currentFileText);
        for (int r = 1; r <= kCandidateRows; ++r) {
            if (!t.candidateKept[r]) continue;
            lines << t.grid.cell(static_cast<std::size_t>(r), 0);
            row += t.grid.cellView(static_cast<std::size_t>(r), 1);
        }
        lines << kThemeRule << row;
        writeTextLines(themePath(p, name), lines);
        t.themeName = name;
        t.themeKind = t.newKind;
    }
    writeBaseDat(p);
    leaveHelpTopic(p, kThemeHelpTopic);
    loadTheme(p);
    showCurrentResult(p);
}

void addCurrentResult(Program& p)
{
    ThemeState& t = p.theme;
    const QString path = themePath(p, t.themeName);
    QStringList lines = readTextLines(path);
    const QStringList tablr = readTextLines(tablrPath(p));
    QString row = rowPrefix(t.currentFileText);
    for (const QString& name : columnNamesOf(lines, nullptr)) row += resultCell(tablr, name);
    // A file without the hyphen line gets it, so that the new row is not read as a name.
    int end = 0;
    columnNamesOf(lines, &end);
    if (end >= lines.size() && (lines.isEmpty() || !lines.last().startsWith(QLatin1Char('-')))) {
        while (lines.size() < 3) lines << QString();
        lines << kThemeRule;
    }
    lines << row;
    writeTextLines(path, lines);
    loadTheme(p);
    showCurrentResult(p);
}

void toggleRowMark(Program& p, int r)
{
    ThemeState& t = p.theme;
    const auto toggle = [&](bool& kept) {
        const auto row = static_cast<std::size_t>(r);
        const QString cell = t.grid.cell(row, 0);
        if (kept) {
            t.grid.setCell(row, 0, kDeletedPrefix + cell);
        } else {
            t.grid.setCell(row, 0, cell.startsWith(kDeletedPrefix) ? cell.mid(kDeletedPrefix.size()) : cell.mid(4, 10));
        }
        kept = !kept;
    };
    if (t.view == BaseView::Candidates) {
        if (r < 1 || r > kCandidateRows) return;
        bool kept = t.candidateKept[r];
        toggle(kept);
        t.candidateKept[r] = kept;
        return;
    }
    if (t.view != BaseView::Table || r < 1 || r > t.rowCount) return;
    ThemeRow& row = t.rows[r];
    t.pendingDeletions += row.rowKept ? 1 : -1;
    toggle(row.rowKept);
}

void showCurrentResult(Program& p)
{
    ThemeState& t = p.theme;
    const QString heading = readFirstLine(tablPath(p));
    t.currentDate = todayText();
    t.currentFileText = fieldFrom(heading, 20);
    const qsizetype sep = t.currentFileText.indexOf(QRegularExpression(QStringLiteral("[/\\\\]")));
    QString base = sep >= 0 ? t.currentFileText.mid(sep + 1) : t.currentFileText;
    const qsizetype ext = base.indexOf(QStringLiteral(".hrm"), 0, Qt::CaseInsensitive);
    if (ext >= 0) base.truncate(ext + 4);
    const QString folder = sep >= 0 ? t.currentFileText.left(sep) : p.chrom.dataFolder;
    t.currentComment.clear();
    if (base.isEmpty()) return;
    try {
        const QString comment = cut(readComment(joinCi(p.programDir, {QStringLiteral("DATA"), folder, base})), kCommentLength);
        t.currentComment = comment;
        p.chrom.comment = comment;
    } catch (const IoError&) {
        // Without the chromatogram the comment is shown empty; the loaded one is kept.
    }
}

}  // namespace ze6r
