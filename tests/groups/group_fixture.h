#pragma once
// A small program directory for the group tests: a library written line by line in its file
// layout, tabl.txt rows, the octane bins and the samples file.
#include "app/program.h"
#include "common/numbers.h"
#include "common/text_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace ze6r::test {

struct Substance {
    QString name;  // used as the Russian and the English name
    QString group; // group letter and carbon number, as "P6"
    long double index = 0;
    long double density = 0.7L;
    long double boiling = 0;
    int octane = 0;
};

inline QString libraryLine(const Substance& s)
{
    return padRight(s.name, 32) + padRight(s.name, 32) + padRight(s.group, 3) + fmtF(s.index, 10, 2) +
           fmtF(1, 6, 3) + fmtF(100, 10, 3) + fmtF(s.density, 8, 4) + fmtF(s.boiling, 9, 2) +
           fmtF(s.octane, 5, 0) + QStringLiteral("  1000.0");
}

// A tabl.txt row with the weight percent w and the name.
inline QString tablRow(int k, long double w, const QString& name)
{
    return fmtI(k, 3) + fmtF(4 + k, 8, 2) + QLatin1Char(' ') + fmtF(1, 9, 3) + QLatin1Char(' ') +
           fmtF(1, 9, 3) + QLatin1Char(' ') + fmtF(w, 9, 3) + QLatin1Char(' ') + fmtF(w, 9, 3) +
           QStringLiteral("    ") + name;
}

struct Workspace {
    QTemporaryDir dir;
    Program p;

    Workspace()
    {
        p.programDir = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("SPACE"));
        p.state.viewState = 4;
        p.settings.russianNames = true;
    }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    void library(const std::vector<Substance>& subs, const QStringList& standards = {})
    {
        QStringList lines = standards;
        lines << QStringLiteral("-----");
        for (const Substance& s : subs) lines << libraryLine(s);
        writeTextLines(path(QStringLiteral("piano.dat")), lines);
    }
    // Peaks with their names and weighted areas; the peak table's tabl.txt rows go with them.
    void peaks(const std::vector<std::pair<QString, long double>>& list, long double weightTotal,
               long double volumeTotal)
    {
        p.peaks.peakCount = std::uint8_t(list.size());
        QStringList rows = {QStringLiteral("Пики хроматограммы"), QString(87, QLatin1Char('-')),
                            QStringLiteral(" N    t,min"), QString(87, QLatin1Char('-'))};
        for (std::size_t i = 0; i < list.size(); ++i) {
            p.peaks.peakName[i + 1] = list[i].first;
            p.peaks.peakWeightedArea[i + 1] = list[i].second;
            rows << tablRow(int(i + 1), weightTotal != 0 ? list[i].second / weightTotal * 100 : 0, list[i].first);
        }
        p.groups.weightTotal = weightTotal;
        p.groups.volumeTotal = volumeTotal;
        writeTextLines(path(QStringLiteral("tabl.txt")), rows);
    }
    // Bins as (upper bound, coefficient).
    void oktan(const std::vector<std::pair<long double, long double>>& bins)
    {
        QStringList lines = {QStringLiteral("octane bins"), QStringLiteral("bound  coef")};
        for (const auto& [bound, coef] : bins)
            lines << QStringLiteral("   bin  ") + fmtF(bound, 8, 2) + fmtF(coef, 6, 3);
        writeTextLines(path(QStringLiteral("oktan")), lines);
    }
    QString samples() const { return path(QStringLiteral("SPACE/tabl.obr")); }
};

}  // namespace ze6r::test
