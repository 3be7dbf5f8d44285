#pragma once
// A small program directory for the results tests: SPACE with base.dat and theme files, tabl.txt
// and tablr.txt of a current result, its chromatogram with a comment, doc/npict, and a Ui that
// records what was said and answers questions as told.
#include "app/program.h"
#include "chromatogram/hrm_generator.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "results/day_numbers.h"
#include "results/themes.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ze6r::test {

struct ThemeRowData {
    QString date;                     // DD.MM.YYYY
    std::vector<long double> values;  // one per column
    int number = 1;
};

// A theme file's lines as this system writes them.
inline QStringList themeLines(const QStringList& columns, const std::vector<ThemeRowData>& rows,
                              const QString& unit = QStringLiteral("d"))
{
    QStringList lines{QStringLiteral("0"), unit, QStringLiteral("  0.0")};
    lines << columns << kThemeRule;
    for (const ThemeRowData& r : rows) {
        QString line = fmtI(r.number, 5) + QLatin1Char(' ') + r.date + kRowTime;
        for (long double v : r.values) line += fmtF(v, 8, 3);
        lines << line;
    }
    return lines;
}

// The date `days` after day.month.year, DD.MM.YYYY.
inline QString dateAfter(int days, int day = 15, int month = 1, int year = 2026)
{
    return dateText(QDate(year, month, day).addDays(days));
}

struct ThemeWorkspace {
    QTemporaryDir dir;
    Program p;
    QStringList said;       // information shown
    QStringList questions;  // confirmations asked
    bool answer = true;
    QStringList chosen;     // what the open dialog returns
    FileChoice lastChoice;

    ThemeWorkspace()
    {
        p.programDir = dir.path();
        p.documentsDir = dir.path() + QStringLiteral("/vndoc");
        QDir d(dir.path());
        d.mkpath(QStringLiteral("SPACE"));
        d.mkpath(QStringLiteral("DATA/DEMO"));
        d.mkpath(QStringLiteral("doc"));
        d.mkpath(QStringLiteral("vndoc"));
        p.chrom.dataFolder = QStringLiteral("DEMO");
        p.ui.inform = [this](const QString& t) { said << t; };
        p.ui.confirm = [this](const QString& q) {
            questions << q;
            return answer;
        };
        p.ui.chooseFiles = [this](const FileChoice& c) {
            lastChoice = c;
            return chosen;
        };
        writeTextLines(path(QStringLiteral("doc/npict")), {QStringLiteral("41")});
        baseDat(QStringLiteral("TEST"));
        currentResult(QStringLiteral("H12345a.hrm"), QStringLiteral("бензин АИ-95"));
        tablr();
    }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QString space(const QString& name) const { return path(QStringLiteral("SPACE/") + name); }

    void baseDat(const QString& name, const QString& unit = QStringLiteral("d"))
    {
        writeTextLines(space(QStringLiteral("base.dat")), {QStringLiteral("0"), name, unit, QStringLiteral("  0.0")});
    }
    void theme(const QString& name, const QStringList& columns, const std::vector<ThemeRowData>& rows,
               const QString& unit = QStringLiteral("d"))
    {
        writeTextLines(space(name + QStringLiteral(".db")), themeLines(columns, rows, unit));
    }
    QStringList themeFile(const QString& name) const { return readTextLines(space(name + QStringLiteral(".db"))); }

    // tabl.txt naming DEMO/<base> and that chromatogram with its comment.
    void currentResult(const QString& base, const QString& comment)
    {
        writeTextLines(path(QStringLiteral("tabl.txt")),
                       {QStringLiteral("Пики хроматограммы DEMO/") + base, QString(87, QLatin1Char('-'))});
        HrmSpec chromatogram;
        chromatogram.durationSec = 10;
        chromatogram.comment = comment;
        writeHrm(path(QStringLiteral("DATA/DEMO/") + base), chromatogram);
    }

    // tablr.txt whose group g (1-6) has row total 10*g + 0.125 and whose carbon column c has the
    // column total c + 0.5.
    void tablr()
    {
        QStringList lines{QStringLiteral("По весу:")};
        for (int g = 1; g <= 6; ++g) {
            QString line = padRight(themeGroupNames()[g - 1], 13);
            for (int c = 2; c <= 15; ++c) line += fmtF(g == 1 ? c : 0, 7, 3);
            line += fmtF(groupTotal(g), 7, 3);
            lines << line;
        }
        lines << QString();
        QString totals = padRight(QStringLiteral("всего"), 13);
        for (int c = 2; c <= 15; ++c) totals += fmtF(carbonTotal(c), 7, 3);
        lines << totals << QString();
        writeTextLines(path(QStringLiteral("tablr.txt")), lines);
    }
    static long double groupTotal(int g) { return 10 * g + 0.125L; }
    static long double carbonTotal(int c) { return c + 0.5L; }
};

}  // namespace ze6r::test
