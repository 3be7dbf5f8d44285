/*
 * Loads substance properties from a CSV file into a table that is searched by name, and maps the
 * fuel classes to their file words and report labels. readPropsTable goes through the text line by
 * line, splitCsvLine cuts a line into fields, the header settles which field holds what, and the
 * checked rows are stored with their names as keys. A line that cannot be used stops the loading,
 * so no partly read table is returned.
 */
#include "report/substance_props.h"

#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/paths.h"

#include <array>

namespace ze6r {

namespace {

QString tr8(const char* text) { return QString::fromUtf8(text); }

struct ClassName {
    FuelClass c;
    const char* word;
    const char* label;
};
// Rows follow the order of the enum, because fuelClassWord and fuelClassLabel use the enum value
// as the index: Olefin is 2 and must be the third row. A new class needs its place here, in the
// enum and in kFuelClassCount.
constexpr std::array<ClassName, kFuelClassCount> kClasses{{
    {FuelClass::Paraffin, "paraffin", "н-парафины"},
    {FuelClass::Isoparaffin, "isoparaffin", "изопарафины"},
    {FuelClass::Olefin, "olefin", "олефины"},
    {FuelClass::Naphthene, "naphthene", "нафтены"},
    {FuelClass::Aromatic, "aromatic", "ароматические"},
    {FuelClass::Alcohol, "alcohol", "спирты"},
    {FuelClass::Ether, "ether", "эфиры"},
}};

// The positions here are the field numbers given to at() below. The file may order its columns
// differently or hold further ones.
const QStringList kHeader = {QStringLiteral("english_name"), QStringLiteral("russian_name"), QStringLiteral("class"),
                             QStringLiteral("carbon"), QStringLiteral("hydrogen"), QStringLiteral("oxygen"),
                             QStringLiteral("molecular_weight"), QStringLiteral("density15")};

}  // namespace

std::optional<FuelClass> fuelClassOfWord(const QString& word)
{
    for (const ClassName& n : kClasses)
        if (word == QLatin1String(n.word)) return n.c;
    return std::nullopt;
}

QString fuelClassWord(FuelClass c) { return QString::fromLatin1(kClasses[static_cast<int>(c)].word); }
QString fuelClassLabel(FuelClass c) { return QString::fromUtf8(kClasses[static_cast<int>(c)].label); }
bool isOxygenate(FuelClass c) { return c == FuelClass::Alcohol || c == FuelClass::Ether; }

// The pointer leads into rows, so it must not be kept once rows changes or the table is gone.
const SubstanceProps* PropsTable::find(const QString& name) const
{
    const auto it = byName.constFind(name);
    return it == byName.constEnd() ? nullptr : &rows[static_cast<size_t>(*it)];
}

// One pass with a flag for being inside quotes: a,"b,""c""" gives the two fields a and b,"c". An
// empty line gives one empty field, and a quote left open takes the rest of the line, commas
// included.
QStringList splitCsvLine(const QString& line)
{
    QStringList fields;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    current += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            fields << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    fields << current;
    return fields;
}

QString propsPath(const QString& programDir) { return joinCi(programDir, {QStringLiteral("SPACE"), QStringLiteral("props.csv")}); }

PropsTable readPropsTable(const QString& path)
{
    const QString text = QString::fromUtf8(readWholeFile(path));
    QStringList lines = text.split(QLatin1Char('\n'));
    PropsTable t;
    int column[8];
    bool headerSeen = false;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        const QStringList f = splitCsvLine(line);
        const QString where = tr8("строка %1: ").arg(n + 1);
        if (!headerSeen) {
            for (int i = 0; i < 8; ++i) {
                column[i] = static_cast<int>(f.indexOf(kHeader[i]));
                // The header must name the eight columns exactly, density15 too, although its
                // cells may be empty.
                if (column[i] < 0) throwIoError(path, where + tr8("в заголовке нет столбца ") + kHeader[i]);
            }
            headerSeen = true;
            continue;
        }
        // A line shorter than the header yields empty text here: the required fields then fail
        // their checks, while an absent density passes as not known.
        auto at = [&](int i) { return column[i] < f.size() ? f[column[i]].trimmed() : QString(); };
        SubstanceProps s;
        s.englishName = at(0);
        s.russianName = at(1);
        if (s.englishName.isEmpty() && s.russianName.isEmpty()) throwIoError(path, where + tr8("нет названия вещества"));
        const auto c = fuelClassOfWord(at(2));
        if (!c) throwIoError(path, where + tr8("неизвестный класс \"") + at(2) + QStringLiteral("\""));
        s.fuelClass = *c;
        bool ok = true;
        auto integer = [&](int i) {
            bool good = false;
            const int v = at(i).toInt(&good);
            if (!good || v < 0) {
                throwIoError(path, where + tr8("поле ") + kHeader[i] + tr8(" не целое число: \"") + at(i) + QStringLiteral("\""));
            }
            return v;
        };
        s.carbon = integer(3);
        s.hydrogen = integer(4);
        s.oxygen = integer(5);
        s.molecularWeight = at(6).toDouble(&ok);
        if (!ok || s.molecularWeight <= 0)
            throwIoError(path, where + tr8("молекулярная масса не положительное число: \"") + at(6) + QStringLiteral("\""));
        if (!at(7).isEmpty()) {
            s.density15 = at(7).toDouble(&ok);
            if (!ok || s.density15 <= 0)
                throwIoError(path, where + tr8("плотность не положительное число: \"") + at(7) + QStringLiteral("\""));
        }
        const int row = static_cast<int>(t.rows.size());
        t.rows.push_back(s);
        QStringList names;
        if (!s.englishName.isEmpty()) names << s.englishName;
        // A name that is the same in both languages is entered once; otherwise the second entry
        // would be reported as a duplicate of the first.
        if (!s.russianName.isEmpty() && s.russianName != s.englishName) names << s.russianName;
        for (const QString& name : names) {
            if (t.byName.contains(name)) throwIoError(path, where + tr8("вещество ") + name + tr8(" уже было выше"));
            t.byName.insert(name, row);
        }
    }
    // Reached with no header when the file holds nothing but blank lines. A header without lines
    // after it is accepted and gives an empty table.
    if (!headerSeen) throwIoError(path, tr8("файл пустой"));
    return t;
}

}  // namespace ze6r
