#include "groups/group_composition.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "groups/library_walk.h"
#include "identification/library.h"

#include <algorithm>
#include <cmath>

namespace ze6r {

namespace {

const char* const kRowLabels[] = {"", "парафины", "изопараф.", "ароматич.", "нафтены", "олефины", "спирты"};
const char* const kBarLabels[] = {"", "П", "ИП", "Ар", "Нф", "О", "Сп"};
const char* const kFileNames[] = {"", "парафины", "изопарафины", "ароматические", "нафтены", "олефины", "спирты"};

QString cellTextOf(long double x, const QString& f);

// Appends F(x, 7, 3) to a tablr.txt line and gives the grid text of x, from one formatting:
// the width only pads the same digits, so a number of six characters or fewer is its grid
// text after one blank, and one of seven or more is the same text at either width.
QString appendCell(QString& line, long double x)
{
    // Most cells of a sample's tables are empty.
    static const QString zero = fmtF(0.0L, 6, 3);
    if (x == 0 && !std::signbit(x)) {
        line += QLatin1Char(' ');
        line += zero;
        return zero;
    }
    QString text = fmtF(x, 6, 3);
    if (text.size() == 6) {
        line += QLatin1Char(' ');
        line += text;
        return text;
    }
    line += text;
    return cellTextOf(x, text);
}

// A tablr.txt line: the label in 13 characters, then the numbers of 7.
QString tableLine(const QString& label)
{
    QString line = label;
    line.reserve(13 + 7 * kMaxCarbon);
    return line;
}

long double share(long double part, long double total)
{
    // An empty quantitation (no peak after the start of quantitation) has no shares.
    if (total == 0 || !std::isfinite(total)) return 0;
    const long double s = part / total * 100;
    return std::isfinite(s) ? s : 0;
}

// One table of the run (weight or volume): grid texts, tablr.txt lines, bar values.
void fillTable(const GroupCells& cells, long double unidentifiedPct, GroupGrid& grid,
               std::array<long double, kGroupCount + 1>& groupBar,
               std::array<long double, kMaxCarbon + 1>& columnTotal, QStringList& out)
{
    static const std::array<QString, kGroupCount + 1> labels = [] {
        std::array<QString, kGroupCount + 1> l;
        for (int g = 1; g <= kGroupCount; ++g) l[std::size_t(g)] = padRight(groupFileName(g), 13);
        return l;
    }();
    for (int g = 1; g <= kGroupCount; ++g) {
        long double rowTotal = 0;
        QString line = tableLine(labels[std::size_t(g)]);
        for (int c = 2; c <= kMaxCarbon; ++c) {
            rowTotal += cells[g][c];
            grid[g][c - 1] = appendCell(line, cells[g][c]);
        }
        grid[g][15] = appendCell(line, rowTotal);
        out << line;
        // The bar of a group counts carbon numbers 1 to 14, unlike its row total.
        long double bar = 0;
        for (int c = 1; c <= kMaxCarbon - 1; ++c) bar += cells[g][c];
        groupBar[g] = bar;
    }
    long double grand = 0;
    static const QString totalLabel = padRight(QStringLiteral("всего"), 13);
    QString line = tableLine(totalLabel);
    for (int c = 2; c <= kMaxCarbon; ++c) {
        long double col = 0;
        for (int g = 1; g <= kGroupCount; ++g) col += cells[g][c];
        columnTotal[c] = col;
        grid[8][c - 1] = appendCell(line, col);
        grand += col;
    }
    out << QString() << line;
    grand += unidentifiedPct;
    grid[8][15] = groupFileNumber(grand);
    grid[7][15] = groupCellText(unidentifiedPct);
    out << QString();
}

void setFixedTexts(GroupGrid& grid, const QString& corner, bool headings)
{
    // The same texts every run: made once, then shared by every grid.
    static const std::array<QString, kMaxCarbon + 1> carbon = [] {
        std::array<QString, kMaxCarbon + 1> t;
        for (int c = 2; c <= kMaxCarbon; ++c) t[std::size_t(c)] = QStringLiteral("C%1").arg(c);
        return t;
    }();
    static const std::array<QString, kGroupCount + 1> rows = [] {
        std::array<QString, kGroupCount + 1> t;
        for (int g = 1; g <= kGroupCount; ++g) t[std::size_t(g)] = groupRowLabel(g);
        return t;
    }();
    grid[0][0] = corner;
    if (headings) {
        for (int c = 2; c <= kMaxCarbon; ++c) grid[0][c - 1] = carbon[std::size_t(c)];
        grid[0][15] = QStringLiteral("всего");
    }
    for (int g = 1; g <= kGroupCount; ++g) grid[g][0] = rows[std::size_t(g)];
    grid[7][0] = QStringLiteral("неопозн.");
    grid[8][0] = QStringLiteral("всего");
}

}  // namespace

void setGroupGridLabels(GroupComposition& r)
{
    setFixedTexts(r.weightGrid, QStringLiteral("По весу:"), true);
    setFixedTexts(r.volumeGrid, QStringLiteral("По объему:"), false);
}

QString groupRowLabel(int group) { return QString::fromUtf8(kRowLabels[group]); }
QString groupBarLabel(int group) { return QString::fromUtf8(kBarLabels[group]); }
QString groupFileName(int group) { return QString::fromUtf8(kFileNames[group]); }

QString groupFileNumber(long double x)
{
    // Most cells of a sample's tables are empty.
    static const QString zero = fmtF(0.0L, 7, 3);
    if (x == 0 && !std::signbit(x)) return zero;
    return fmtF(x, 7, 3);
}

QString groupCellText(long double x) { return cellTextOf(x, groupFileNumber(x)); }

namespace {

// The cell text of x from its tablr.txt number f = F(x, 7, 3).
QString cellTextOf(long double x, const QString& f)
{
    if (f.size() == 7 && f[0] == QLatin1Char(' ')) return f.mid(1);
    for (int d = 2; d >= 0; --d) {
        const QString g = fmtF(x, 6, d);
        if (g.size() == 6) return g;
    }
    return fmtF(x, 6, 0);
}

}  // namespace

QString octaneText(long double x) { return fmtF(x, 8, 2); }

namespace {

// The run up to line 21 of tablr.txt with the library as read for it, its lines put into out.
GroupComposition composeGroupTables(const GroupInputs& in, const LibraryFields& library, QStringList& out)
{
    const PeakTable& peaks = *in.peaks;
    const GroupSums& sums = *in.sums;

    GroupComposition r;
    setGroupGridLabels(r);
    r.unidentifiedWeightPct = toReal6(share(sums.unidentifiedAreaSum, sums.weightTotal));

    static const QString head = [] {
        QString h = QStringLiteral("По весу:") + QString(7, QLatin1Char(' '));
        for (int c = 2; c <= kMaxCarbon; ++c) h += padRight(QStringLiteral("C%1").arg(c), 7);
        return h + QStringLiteral("всего");
    }();
    out.reserve(22);
    out << head;
    fillTable(sums.groupMatrix, r.unidentifiedWeightPct, r.weightGrid, r.weightGroupBar,
              r.weightColumnTotal, out);

    // The volume walk reads the library forward once: peaks and library lines are both in
    // retention order, and a name missing further down stops the walk there.
    long double unidentified = 0;
    qsizetype pos = 0;
    for (int k = 1; k <= peaks.peakCount; ++k) {
        const QString& name = peaks.peakName[k];
        if (name == QLatin1String("?")) {
            unidentified += peaks.peakWeightedArea[k];
            continue;
        }
        const qsizetype found = library.findName(name, pos);
        if (found < 0) break;
        pos = found + 1;
        const LibraryFields::Fields& f = library.fields(found);
        const int g = f.group;
        const int c = f.carbon;
        // Substances of another group letter or outside C1..C15 have no cell: they are left out.
        if (g == 0 || c < 1 || c > kMaxCarbon) continue;
        long double d = f.density;
        if (!(d > 0)) d = 1;  // a missing density counts as an unnamed peak's, not as a division by 0
        r.groupVolumeMatrix[g][c] =
            toReal6(r.groupVolumeMatrix[g][c] + share(peaks.peakWeightedArea[k] / d, sums.volumeTotal));
    }
    r.unidentifiedVolumePct = toReal6(share(toReal6(unidentified), sums.volumeTotal));

    out << QStringLiteral("По объему:");
    fillTable(r.groupVolumeMatrix, r.unidentifiedVolumePct, r.volumeGrid, r.volumeGroupBar,
              r.volumeColumnTotal, out);

    r.researchOctane = toReal6(share(sums.octaneProductSum, sums.weightTotal) / 100);
    out << QStringLiteral("Октановое число (ИМ)") + octaneText(r.researchOctane);
    r.computed = true;
    return r;
}

}  // namespace

GroupComposition runGroupComposition(const GroupInputs& in)
{
    QStringList out;
    GroupComposition r = composeGroupTables(in, *groupLibrary(in.programDir, in.russianNames), out);
    writeTextLines(findCi(in.programDir, QStringLiteral("tablr.txt")), out);
    return r;
}

bool computeGroupComposition(Program& p)
{
    if (p.state.viewState != 4) return true;
    if (!peakTableMayBeUsed(p, QStringLiteral("Групповой состав не рассчитан"))) return true;
    GroupInputs in;
    in.programDir = p.programDir;
    in.russianNames = p.settings.russianNames;
    in.peaks = &p.peaks;
    in.sums = &p.groups;
    // tablr.txt is built whole (line 22 included) and replaced once, when the run is complete.
    ActionFiles action;
    QStringList tablr;
    // piano.dat is read once for the tables and the РМ step.
    const std::shared_ptr<const LibraryFields> library = groupLibrary(in.programDir, in.russianNames);
    // The window shows what was computed even when a later step fails.
    p.composition = composeGroupTables(in, *library, tablr);
    p.ui.refresh(Window::Groups);
    // Without the octane table only the РМ number is lost: the user is told which file failed
    // and why, and still sees the tables computed above; tablr.txt then has its 21 lines.
    bool complete = true;
    try {
        tablr << rmOctaneLine(p.programDir, *library, p.composition);
    } catch (const IoError& e) {
        p.ui.inform(e.message());
        complete = false;
    }
    writeTextLines(findCi(p.programDir, QStringLiteral("tablr.txt")), tablr);
    action.commit();
    p.ui.refresh(Window::Groups);
    p.ui.show(Window::Groups);
    return complete;
}

namespace {

Drawing cleared(int w, int h)
{
    Drawing d;
    d.width = w;
    d.height = h;
    d.rect(0, 0, w, h, colour::silver, colour::silver);
    return d;
}

// The scale lines of a bar picture, `lines` of them `pixels` apart from the baseline up, labelled
// in steps of `step` percent.
void scaleLines(Drawing& d, int lines, int pixels, int step)
{
    for (int k = 0; k < lines; ++k) {
        const int y = d.height - 10 - pixels * k;
        d.line(20, y, d.width - 2, y, colour::navy);
        // a three-digit top label stands further left, clear of the line
        const bool wide = step * (lines - 1) >= 100;
        d.text(wide ? 1 : 4, y - 4, fmtI(k * step, wide ? 3 : 2), colour::navy);
    }
}

// A bar of v percent on a scale of `pixels` per `step` percent, no higher than the top line.
int barHeight(long double v, int pixels, int step, int lines)
{
    const auto h = static_cast<int>(nearestInt(v / step * pixels));
    return std::clamp(h, 0, pixels * (lines - 1));
}

void bar(Drawing& d, int x, int width, int h, std::uint32_t c)
{
    const int base = d.height - 10;
    d.rect(x, base, x + width, base - h, c, c);
}

template <std::size_t N>
long double largestOf(const std::array<long double, N>& a, std::size_t from, std::size_t to)
{
    long double m = 0;
    for (std::size_t i = from; i <= to && i < N; ++i) m = std::max(m, a[i]);
    return m;
}

}  // namespace

int barScaleStep(long double largest, int lines)
{
    for (const int step : {10, 20, 25, 50})
        if (largest <= static_cast<long double>(step) * (lines - 1)) return step;
    return 100;
}

Drawing groupBarsImage(const GroupComposition& r, int width, int height)
{
    constexpr int kLines = 6, kPixels = 16;
    Drawing d = cleared(width, height);
    const long double largest =
        !r.computed ? 0
                    : std::max({largestOf(r.weightGroupBar, 1, kGroupCount), largestOf(r.volumeGroupBar, 1, kGroupCount),
                                r.unidentifiedWeightPct, r.unidentifiedVolumePct});
    const int step = barScaleStep(largest, kLines);
    scaleLines(d, kLines, kPixels, step);
    if (!r.computed) return d;
    const auto h = [&](long double v) { return barHeight(v, kPixels, step, kLines); };
    for (int g = 1; g <= kGroupCount; ++g) {
        const int x = (g - 1) * 30 + 20;
        bar(d, x, 20, h(r.weightGroupBar[g]), colour::blue);
        d.text(x, 2, groupBarLabel(g), colour::navy);
    }
    d.text(200, 2, QStringLiteral("н/оп"), colour::navy);
    bar(d, 200, 20, h(r.unidentifiedWeightPct), colour::blue);
    for (int g = 1; g <= kGroupCount; ++g) bar(d, (g - 1) * 30 + 25, 20, h(r.volumeGroupBar[g]), colour::aqua);
    bar(d, 205, 20, h(r.unidentifiedVolumePct), colour::aqua);
    return d;
}

Drawing carbonBarsImage(const GroupComposition& r, int width, int height)
{
    constexpr int kLines = 5, kPixels = 20;
    Drawing d = cleared(width, height);
    const long double largest =
        !r.computed ? 0 : std::max(largestOf(r.weightColumnTotal, 2, kMaxCarbon), largestOf(r.volumeColumnTotal, 2, kMaxCarbon));
    const int step = barScaleStep(largest, kLines);
    scaleLines(d, kLines, kPixels, step);
    if (!r.computed) return d;
    const auto h = [&](long double v) { return barHeight(v, kPixels, step, kLines); };
    for (int c = 2; c <= kMaxCarbon; ++c) {
        const int x = (c - 2) * 21 + 20;
        bar(d, x, 11, h(r.weightColumnTotal[c]), colour::blue);
        d.text(x, 2, c < 10 ? QStringLiteral("C%1").arg(c) : QString::number(c), colour::navy);
    }
    for (int c = 2; c <= kMaxCarbon; ++c) bar(d, (c - 2) * 21 + 25, 11, h(r.volumeColumnTotal[c]), colour::aqua);
    return d;
}

Drawing groupLegendImage(int width, int height)
{
    Drawing d = cleared(width, height);
    const int half = height / 2;
    d.rect(10, 20, width - 10, half - 5, colour::blue, colour::blue);
    d.text(8, 5, QStringLiteral("вес"), colour::navy);
    d.rect(10, half + 20, width - 10, height - 5, colour::aqua, colour::aqua);
    d.text(6, half + 5, QStringLiteral("об-м"), colour::navy);
    return d;
}

QString headingFileName(const QString& fileName, const QString& dataFolder)
{
    const QStringList parts = QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    const auto from = [&parts](qsizetype i) { return cut(parts.mid(i).join(QLatin1Char('/')), 32); };
    const auto isFolder = [&dataFolder](const QString& part) {
        return part.startsWith(dataFolder, Qt::CaseInsensitive);
    };
    if (!dataFolder.isEmpty()) {
        // The data folder is the directory after the first DATA, or the file's own directory,
        // kept to its first 8 characters: it is looked for there first, so that a longer folder
        // name still shows whole and a directory of the same name higher up is passed over.
        for (qsizetype i = 0; i + 2 < parts.size(); ++i) {
            if (parts[i].compare(QStringLiteral("DATA"), Qt::CaseInsensitive) != 0) continue;
            if (isFolder(parts[i + 1])) return from(i + 1);
            break;
        }
        if (parts.size() >= 2 && isFolder(parts[parts.size() - 2])) return from(parts.size() - 2);
        for (qsizetype i = 0; i < parts.size(); ++i)
            if (parts[i].compare(dataFolder, Qt::CaseInsensitive) == 0) return from(i);
    }
    return cut(parts.last(), 32);
}

bool saveGroupSample(Program& p)
{
    // Before the first run there is no table to keep.
    if (!p.composition.computed) return false;
    if (!p.ui.confirm(QStringLiteral("Сохранить данную таблицу как образец?"))) return false;
    const QString space = findCi(p.programDir, QStringLiteral("SPACE"));
    const QString path = findCi(space, QStringLiteral("tabl.obr"));
    const QStringList old = readTextLines(path);
    const QString key = QLatin1Char('@') + cut(p.chrom.comment, 80);
    QStringList lines;
    bool skipping = false;
    for (const QString& l : old) {
        if (l.startsWith(QLatin1Char('@'))) skipping = (l == key);
        if (!skipping) lines << l;
    }
    lines << key;
    for (int g = 1; g <= kGroupCount; ++g) {
        QString row;
        for (int col = 1; col <= 14; ++col) row += QLatin1Char(' ') + p.composition.weightGrid[g][col];
        lines << row;
    }
    writeTextLines(path, lines);
    return true;
}

namespace {

constexpr int kPrintedFields = 15;

// The printed table of tablr.txt lines 1-20: its labels and fields, each cut from its place in
// the line and stripped of the blanks that filled it.
struct PrintedTable {
    struct Row {
        int line = 0;
        QString label;
        std::array<QString, kPrintedFields> fields;
    };
    std::vector<Row> rows;
};

PrintedTable printedTable(const QStringList& tablr)
{
    PrintedTable t;
    for (int n = 1; n <= 20 && n <= tablr.size(); ++n) {
        if (n == 8 || n == 10 || n == 18) continue;
        const QString& line = tablr[n - 1];
        PrintedTable::Row r;
        r.line = n;
        r.label = field(line, 1, 13).trimmed();
        for (int k = 0; k < kPrintedFields; ++k) r.fields[static_cast<std::size_t>(k)] = field(line, 14 + 7 * k, 7).trimmed();
        t.rows.push_back(std::move(r));
    }
    return t;
}

// The right edges of the fields' columns at the given type size: the label column as wide as its
// longest label, each field column as wide as its longest text, a digit's width between them.
std::array<int, kPrintedFields> fieldRights(const PrintedTable& t, int left, int points, const PrintedTextWidth& width)
{
    const int gap = width(QStringLiteral("0"), points);
    int labels = 0;
    std::array<int, kPrintedFields> widest{};
    for (const PrintedTable::Row& r : t.rows) {
        labels = std::max(labels, width(r.label, points));
        for (std::size_t k = 0; k < widest.size(); ++k) widest[k] = std::max(widest[k], width(r.fields[k], points));
    }
    std::array<int, kPrintedFields> rights{};
    int x = left + labels;
    for (std::size_t k = 0; k < rights.size(); ++k) {
        x += gap + widest[k];
        rights[k] = x;
    }
    return rights;
}

}  // namespace

Drawing groupCompositionPage(const Program& p, int dpiX, int dpiY, const PrintedTextWidth& width, int pageWidth)
{
    const QStringList tablr = readTextLines(findCi(p.programDir, QStringLiteral("tablr.txt")));
    auto cmX = [dpiX](long double cm) { return static_cast<int>(nearestInt(dpiX * cm / 2.54L)); };
    auto cmY = [dpiY](long double cm) { return static_cast<int>(nearestInt(dpiY * cm / 2.54L)); };
    Drawing d;
    const int font = 10;
    const int dx = 2 * font, dy = 4 * font;
    d.text(0, 0, QStringLiteral("Групповой состав бензина по хроматограмме ") +
                     headingFileName(p.chrom.fileName, p.chrom.dataFolder),
           colour::black, font);
    // The table in the largest type up to 10 points whose columns fit the page.
    const PrintedTable table = printedTable(tablr);
    int points = font;
    std::array<int, kPrintedFields> rights = fieldRights(table, dx, points, width);
    while (pageWidth > 0 && points > 6 && rights.back() > pageWidth) rights = fieldRights(table, dx, --points, width);
    for (const PrintedTable::Row& r : table.rows) {
        const int n = r.line;
        const std::uint32_t c = (n == 1 || n == 9 || n == 11 || n == 19) ? colour::green : colour::navy;
        const int y = (n + 1) * dy;
        if (!r.label.isEmpty()) d.text(dx, y, r.label, c, points);
        for (std::size_t k = 0; k < r.fields.size(); ++k) {
            const QString& f = r.fields[k];
            if (!f.isEmpty()) d.text(rights[k] - width(f, points), y, f, c, points);
        }
    }
    for (int n = 21; n <= 22 && n <= tablr.size(); ++n)
        d.text(0, (n + 1) * dy, tablr[n - 1], colour::red, font);

    const int small = 8;
    const int T = 25 * dy;
    const int Hc = cmY(4);
    const int B = T + Hc;
    const int legendW = cmX(1);
    d.rect(0, T, legendW, T + Hc, colour::grey, colour::white);
    d.rect(10, T + 60, legendW - 10, T + Hc / 2 - 5, colour::blue, colour::blue);
    d.rect(10, T + Hc / 2 + 60, legendW - 10, T + Hc - 5, colour::aqua, colour::aqua);
    d.text(8, T + 5, QStringLiteral("вес"), colour::navy, small);
    d.text(6, T + Hc / 2 + 5, QStringLiteral("объем"), colour::navy, small);

    const GroupComposition& r = p.composition;
    // The charts' scales take the step that holds their largest bar, as on the screen.
    struct Chart {
        int slot, pixels, step, lines;
    };
    auto chart = [&](long double leftCm, long double rightCm, int lines, int slotCount, long double largest) {
        const int left = cmX(leftCm), right = cmX(rightCm);
        d.rect(left, T, right, B, colour::grey, colour::white);
        const int s = (B - T) / lines;
        const int step = barScaleStep(largest, lines);
        for (int k = 0; k < lines; ++k) {
            const int y = B - 10 - k * s;
            d.line(left + dpiX / 5, y, right - 2, y, colour::grey);
            d.text(left + 4, y - 4, fmtI(k * step, 2), colour::grey, small);
        }
        return Chart{(right - left) / slotCount, s, step, lines};
    };
    auto printedBar = [&](int x1, int x2, long double v, const Chart& c, std::uint32_t col) {
        const int h = barHeight(v, c.pixels, c.step, c.lines);
        d.rect(x1, B - 10, x2, B - 10 - h, col, col);
    };
    {
        long double largest = 0;
        for (int g = 1; g <= kGroupCount; ++g)
            largest = std::max({largest, readReal(r.weightGrid[g][15]), readReal(r.volumeGrid[g][15])});
        const Chart c = chart(1.2L, 9.2L, 6, 6, largest);
        for (int g = 1; g <= kGroupCount; ++g) {
            const int x = cmX(1.2L) + dpiX / 5 + (g - 1) * c.slot;
            printedBar(x, x + c.slot - 60, readReal(r.weightGrid[g][15]), c, colour::blue);
            printedBar(x + 30, x + c.slot - 30, readReal(r.volumeGrid[g][15]), c, colour::aqua);
            d.text(x + 30, T + 2, groupBarLabel(g), colour::navy, small);
        }
    }
    {
        long double largest = 0;
        for (int c = 2; c <= kMaxCarbon; ++c)
            largest = std::max({largest, readReal(r.weightGrid[8][c - 1]), readReal(r.volumeGrid[8][c - 1])});
        const Chart ch = chart(9.4L, 19.4L, 5, 14, largest);
        for (int c = 2; c <= kMaxCarbon; ++c) {
            const int x = cmX(9.4L) + dpiX / 5 + (c - 2) * ch.slot;
            printedBar(x, x + ch.slot - 30, readReal(r.weightGrid[8][c - 1]), ch, colour::blue);
            printedBar(x + 15, x + ch.slot - 15, readReal(r.volumeGrid[8][c - 1]), ch, colour::aqua);
            d.text(x, T + 2, QStringLiteral("C%1").arg(c), colour::navy, small);
        }
    }
    return d;
}

}  // namespace ze6r
