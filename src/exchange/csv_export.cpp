/*
 * Turns results already held by the program into tables of strings and those into CSV bytes. Each
 * table function builds its heading and rows from grids of display text, trimming the blanks that
 * pad the cells, and does no quoting itself. Quoting, separators and encoding are applied in one
 * place when the bytes are made, so a table can be built and examined without a file.
 */
#include "exchange/csv_export.h"

#include "app/program.h"
#include "common/file_replace.h"
#include "groups/boiling.h"
#include "groups/group_composition.h"
#include "identification/peak_table.h"
#include "results/theme_state.h"
#include "results/themes.h"

#include <QFileInfo>

namespace ze6r {

namespace {

// Without this, padded cells would be quoted by csvField for the blanks at their ends.
QStringList trimmed(const QStringList& cells)
{
    QStringList out;
    for (const QString& c : cells) out << c.trimmed();
    return out;
}

}  // namespace

QString csvField(const QString& text)
{
    // Inner quotes are doubled, so the text 5" tube is written as "5"" tube". Other text goes out
    // unchanged, and an empty field stays empty.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote) return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QByteArray csvBytes(const CsvTable& rows)
{
    // The last row is ended too, and a table without rows gives no bytes.
    QByteArray out;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& f : row) fields << csvField(f);
        out += fields.join(QLatin1Char(',')).toUtf8();
        out += "\r\n";
    }
    return out;
}

void writeCsv(const QString& path, const CsvTable& rows) { replaceFile(path, csvBytes(rows)); }

CsvTable peakTableCsv(Program& p)
{
    const PeakTableView v = fillPeakTableGrid(p);
    CsvTable t;
    t << v.headings;
    for (const auto& row : v.rows) t << trimmed(QStringList(row.begin(), row.end()));
    return t;
}

CsvTable groupCompositionCsv(const GroupComposition& r)
{
    CsvTable t;
    QStringList heading{QStringLiteral("Таблица"), QStringLiteral("Группа")};
    // The rows below have 17 fields: two labels, 14 carbon columns and the total. The heading has
    // kMaxCarbon + 2 fields, so it matches them only while kMaxCarbon is 15.
    for (int c = 2; c <= kMaxCarbon; ++c) heading << QStringLiteral("C%1").arg(c);
    heading << QStringLiteral("всего");
    t << heading;
    const std::pair<QString, const GroupGrid*> tables[] = {{QStringLiteral("по весу"), &r.weightGrid},
                                                           {QStringLiteral("по объему"), &r.volumeGrid}};
    for (const auto& [name, grid] : tables) {
        // Grid rows 1 to kGroupCount are the groups. Row 7 holds the unidentified share in its
        // last column and row 8 the totals, so a change in the grid's layout must be followed
        // here.
        for (int g = 1; g <= kGroupCount; ++g) {
            QStringList row{name, groupFileName(g).trimmed()};
            for (int col = 1; col <= 15; ++col) row << (*grid)[g][col].trimmed();
            t << row;
        }
        // Only the total exists for this share; the 14 empty cells move it under the last heading.
        QStringList unidentified{name, QStringLiteral("неопознанные")};
        for (int col = 1; col <= 14; ++col) unidentified << QString();
        unidentified << (*grid)[7][15].trimmed();
        t << unidentified;
        QStringList total{name, QStringLiteral("всего")};
        for (int col = 1; col <= 15; ++col) total << (*grid)[8][col].trimmed();
        t << total;
    }
    // The octane numbers in the totals column, so that every row has the heading's fields.
    auto octane = [&t](const QString& label, const QString& value) {
        QStringList row{QStringLiteral("октановое число"), label};
        for (int col = 1; col <= 14; ++col) row << QString();
        row << value;
        t << row;
    };
    octane(QStringLiteral("ИМ"), octaneText(r.researchOctane).trimmed());
    // The label is written even when there is no value, so the table keeps the same number of
    // rows.
    octane(QStringLiteral("РМ"), r.rmComputed ? octaneText(r.rmOctane).trimmed() : QString());
    return t;
}

CsvTable boilingCurvesCsv(const BoilingCurves& c)
{
    CsvTable t;
    t << QStringList{QStringLiteral("Уб. %"), QStringLiteral("по весу, °C"), QStringLiteral("по объему, °C")};
    for (int r = 1; r <= c.rows; ++r) t << trimmed({c.grid[r][0], c.grid[r][1], c.grid[r][2]});
    return t;
}

// Row 0 of the grid supplies the headings, so the grid must not be empty. Cells past the end of a
// short row come out as empty fields through value().
CsvTable themeCsv(const ThemeState& t)
{
    CsvTable out;
    QStringList heading{QStringLiteral("Номер анализа"), QStringLiteral("Дата анализа")};
    for (int c = 1; c <= t.columnCount; ++c) heading << t.grid[0].value(c).trimmed();
    out << heading;
    // Bounded by the grid's size as well as rowCount. t.rows is indexed directly and must reach as
    // far as this loop does.
    for (int r = 1; r <= t.rowCount && r < static_cast<int>(t.grid.size()); ++r) {
        if (!t.rows[static_cast<std::size_t>(r)].rowKept) continue;
        const QStringList& cells = t.grid[static_cast<std::size_t>(r)];
        QStringList row{t.rows[static_cast<std::size_t>(r)].rowNumber.trimmed(), cells.value(0).trimmed()};
        for (int c = 1; c <= t.columnCount; ++c) row << cells.value(c).trimmed();
        out << row;
    }
    return out;
}

// Only the last extension goes: "a.b.dat" gives "a.b".
QString csvBaseName(const Program& p) { return QFileInfo(p.chrom.fileName).completeBaseName(); }

}  // namespace ze6r
