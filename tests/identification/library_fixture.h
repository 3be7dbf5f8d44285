#pragma once
// A tiny workspace for the library tests: a temporary program directory with SPACE, and
// substance lines built field by field so that every test shows the values it relies on.
#include "app/program.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Test failures show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ze6r::testing {

struct Substance {
    Substance(QString english, QString russian, QString group, double index, double factor = 1,
              double weight = 0, double density = 0, double boiling = 0, double octane = 0,
              QString fields = QString())
        : english(english), russian(russian), group(group), index(index), factor(factor), weight(weight),
          density(density), boiling(boiling), octane(octane), fields(fields)
    {
    }
    QString english, russian, group;
    double index, factor, weight, density, boiling, octane;
    QString fields;  // the standard fields as they stand from character 116
};

inline QString substanceLine(const Substance& s)
{
    return padRight(s.english, 32) + padRight(s.russian, 32) + padRight(s.group, 3) +
           fmtF(s.index, 10, 2) + fmtF(s.factor, 6, 3) + fmtF(s.weight, 10, 3) + fmtF(s.density, 8, 4) +
           fmtF(s.boiling, 9, 2) + fmtF(s.octane, 5, 0) + s.fields;
}

// One standard field: marker and F(t, 7, 1).
inline QString timeField(double t, bool measured = false)
{
    return (measured ? QStringLiteral("*") : QStringLiteral(" ")) + fmtF(t, 7, 1);
}

class Workspace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("SPACE")));
        p.programDir = dir.path();
        p.ui.inform = [this](const QString& t) { said << t; };
        p.ui.confirm = [this](const QString& t) {
            said << t;
            return answer;
        };
        p.ui.redraw = [this] { said << QStringLiteral("<redraw>"); };
    }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    void write(const QString& name, const QStringList& lines) { writeTextLines(path(name), lines); }
    QStringList read(const QString& name) const { return readTextLines(path(name)); }
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }

    QTemporaryDir dir;
    Program p;
    QStringList said;
    bool answer = true;
};

}  // namespace ze6r::testing
