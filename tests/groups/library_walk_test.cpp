#include "groups/library_walk.h"

#include "common/text_file.h"

#include <gtest/gtest.h>

using namespace ze6r;

namespace {

QString libraryLine(const QString& english, const QString& russian)
{
    return padRight(english, 32) + padRight(russian, 32) + QStringLiteral("P5     500.00 1.000   100.000  0.6500    36.10");
}

}  // namespace

// The walks find a peak's next line through the names' lengths and end characters; every line
// they find is the one the comparison of the name field finds, line after line.
TEST(LibraryWalk, TheNextLineOfANameIsTheOneTheNameFieldComparisonFinds)
{
    const QStringList lines = {
        QStringLiteral("# 1 1  1   1 250 300"),
        QStringLiteral("-"),
        libraryLine(QStringLiteral("Pentane"), QStringLiteral("Пентан")),
        libraryLine(QStringLiteral("Pentene"), QStringLiteral("Пентен")),  // same length and ends as Pentane
        libraryLine(QStringLiteral("Pentane"), QStringLiteral("Пентан")),  // the name again further down
        libraryLine(QStringLiteral("two words"), QStringLiteral("два слова")),
        libraryLine(QString(), QString()),  // blank name fields
        QString(),
        QStringLiteral("short"),
        libraryLine(QString(32, QLatin1Char('x')), QString(32, QChar(0x0436))),  // a name filling its field
        libraryLine(QStringLiteral(" Lead"), QStringLiteral(" Ведущий")),
    };
    const QStringList names = {QStringLiteral("Pentane"), QStringLiteral("Pentene"), QStringLiteral("Пентан"),
                               QStringLiteral("Pent"),    QStringLiteral("two"),     QStringLiteral("two words"),
                               QStringLiteral("два слова"), QString(),               QStringLiteral(""),
                               QStringLiteral("short"),   QString(32, QLatin1Char('x')), QString(33, QLatin1Char('x')),
                               QString(32, QChar(0x0436)), QStringLiteral("Lead"),   QStringLiteral("-"),
                               QStringLiteral("#")};
    for (const bool russian : {false, true}) {
        const LibraryFields library(lines, russian);
        for (const QString& name : names) {
            for (qsizetype from = 0; from <= lines.size(); ++from) {
                qsizetype expected = -1;
                for (qsizetype i = from; i < lines.size() && expected < 0; ++i)
                    if (hasLibraryName(lines[i], russian, name)) expected = i;
                EXPECT_EQ(library.findName(name, from), expected) << name.toStdString() << " from " << from << " russian " << russian;
            }
        }
    }
    const LibraryFields english(lines, false);
    EXPECT_EQ(english.findName(QStringLiteral("Pentane"), 3), 4);
    EXPECT_EQ(english.findName(QStringLiteral("Pentene"), 0), 3);
    EXPECT_EQ(english.findName(QStringLiteral("two"), 0), 5);  // the field begins with it, then a blank
    EXPECT_EQ(english.findName(QString(33, QLatin1Char('x')), 0), -1);
    EXPECT_EQ(LibraryFields(lines, true).findName(QStringLiteral("Пентан"), 3), 4);
}
