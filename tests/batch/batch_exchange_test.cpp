// ze6r-batch beside the road of one analysis: its CSV tables read back against the fixed-width
// files of the same run, the import's lines and exit status, and the command line's manners.
#include "common/file_replace.h"
#include "common/text_file.h"
#include "exchange/trace.h"
#include "fixtures/copy_tree.h"
#include "fixtures/tool_run.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace ze6r;
using ze6r::testing::runTool;
using ze6r::testing::ToolRun;

namespace {

const QString kBatch = QStringLiteral(ZE6R_BATCH_EXE);
const QString kHrmgen = QStringLiteral(ZE6R_BINARY_DIR "/tools/hrmgen/hrmgen");

// A CSV file as Qt reads it: UTF-8, fields apart by commas, quoted fields with doubled quotes.
QList<QStringList> readCsv(const QString& path)
{
    const QString text = QString::fromUtf8(readWholeFile(path));
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // An index is needed because a doubled quote uses up two characters in one step. Inside
    // quotes, commas and line ends are plain data.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The look-ahead has to come before the test for a closing quote: in "a""b" the quote
            // after a is followed by another, so the two become one character and the field reads
            // a"b.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) field += c, ++i;
            else if (c == QLatin1Char('"')) quoted = false;
            else field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r')) {
        } else if (c == QLatin1Char('\n')) {
            // A row is stored when its line end arrives, so text after the last line end is
            // dropped. An empty line gives a row of one empty field.
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

QSet<QString> flagsIn(const QString& text)
{
    QSet<QString> flags;
    // Two dashes start a flag when a lower-case letter follows and no word character or dash
    // stands before them, so a---b gives nothing.
    static const QRegularExpression flag(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    // Manual page source writes a hyphen as \-, so \-\-out has to become --out before the search.
    auto it = flag.globalMatch(QString(text).replace(QStringLiteral("\\-"), QStringLiteral("-")));
    while (it.hasNext()) flags << it.next().captured();
    return flags;
}

}  // namespace

TEST(CommandLine, HelpVersionManPagesAndUnknownFlagsAgree)
{
    struct Tool {
        QString exe, name, man;
    } tools[] = {{kBatch, QStringLiteral("ze6r-batch"), QStringLiteral(ZE6R_SOURCE_DIR "/doc/ze6r-batch.1")},
                 {kHrmgen, QStringLiteral("hrmgen"), QStringLiteral(ZE6R_SOURCE_DIR "/doc/hrmgen.1")}};
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.name.toStdString());
        const ToolRun version = runTool(t.exe, {QStringLiteral("--version")});
        EXPECT_EQ(version.code, 0);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1 \\d+\\.\\d+\\.\\d+\\n$").arg(t.name)).match(version.out).hasMatch())
            << version.out.toStdString();
        const ToolRun help = runTool(t.exe, {QStringLiteral("--help")});
        EXPECT_EQ(help.code, 0);
        EXPECT_TRUE(help.out.contains(QStringLiteral("Exit status")));
        // every flag the help names is in the manual page, and the other way round
        const QSet<QString> helpFlags = flagsIn(help.out);
        const QSet<QString> manFlags = flagsIn(QString::fromUtf8(readWholeFile(t.man)));
        // Two empty sets would agree with each other, so a minimum of eight flags shows that the
        // help text was really searched.
        EXPECT_GE(helpFlags.size(), 8);
        for (const QString& f : helpFlags) EXPECT_TRUE(manFlags.contains(f)) << f.toStdString() << " not in " << t.man.toStdString();
        for (const QString& f : manFlags) EXPECT_TRUE(helpFlags.contains(f)) << f.toStdString() << " not in --help";
        // A wrong command line ends with status 2 and names the offending flag on standard error;
        // a refused file in the import test below ends with 1 instead.
        const ToolRun bad = runTool(t.exe, {QStringLiteral("--frobnicate"), QStringLiteral("x.hrm")});
        EXPECT_EQ(bad.code, 2);
        EXPECT_TRUE(bad.err.contains(QStringLiteral("--frobnicate"))) << bad.err.toStdString();
    }
    const ToolRun importBad = runTool(kBatch, {QStringLiteral("--import"), QStringLiteral("--bogus"), QStringLiteral("x.csv")});
    EXPECT_EQ(importBad.code, 2);
    EXPECT_TRUE(importBad.err.contains(QStringLiteral("--bogus")));
    EXPECT_EQ(runTool(kBatch, {QStringLiteral("--csv"), QStringLiteral("x.hrm")}).code, 2);  // --csv needs --out
}

// The CSV tables of one run hold the numbers of the fixed-width files the same run wrote.
TEST(BatchCsv, TablesReadBackHoldTheNumbersOfTheFixedWidthFiles)
{
    QTemporaryDir dir;
    const QString ws = dir.path() + QStringLiteral("/ws");
    ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
    const QString out = dir.path() + QStringLiteral("/out");
    const ToolRun r = runTool(kBatch, {QStringLiteral("--workspace"), ws, QStringLiteral("--out"), out, QStringLiteral("--table"), QStringLiteral("--groups"),
                               QStringLiteral("--boiling"), QStringLiteral("--csv"), ws + QStringLiteral("/DATA/DEMO/H4a.hrm")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString d = out + QStringLiteral("/H4a/");

    const QList<QStringList> peaks = readCsv(d + QStringLiteral("peaks.csv"));
    const QStringList tabl = readTextLines(d + QStringLiteral("tabl.txt"));
    // tabl.txt begins with four heading lines and peaks.csv with one, so 120 peaks would mean 124
    // lines and 121 rows.
    ASSERT_EQ(peaks.size(), tabl.size() - 4 + 1);
    EXPECT_EQ(peaks[0], (QStringList{QStringLiteral("N"), QStringLiteral("t, min"), QStringLiteral("h, mV"), QStringLiteral("S,mV.s"),
                                     QStringLiteral("C, %wt"), QStringLiteral("C, %vol"), QStringLiteral("Вещество"),
                                     QStringLiteral("Примечание")}));
    // Byte 34 is the low byte of header word 17, the exponent of the signal range. peaks.csv holds
    // heights and areas with the range applied and tabl.txt without it, so an exponent of 2 means
    // a factor of 100 between them.
    const double gain = std::pow(10.0, readWholeFile(ws + QStringLiteral("/DATA/DEMO/H4a.hrm"))[34]);
    int named = 0;
    for (int k = 1; k < peaks.size(); ++k) {
        const QStringList& row = peaks[k];
        ASSERT_EQ(row.size(), 8) << k;
        const QString line = tabl[3 + k];
        EXPECT_EQ(row[0], QString::number(k));
        EXPECT_EQ(row[1], field(line, 4, 8).trimmed());
        // The tolerance is half a unit of the third decimal place times the gain, because the
        // rounding of the text column is multiplied too: 0.05 at a gain of 100.
        EXPECT_NEAR(row[2].toDouble(), field(line, 13, 9).toDouble() * gain, 0.0005 * gain) << k;
        EXPECT_NEAR(row[3].toDouble(), field(line, 23, 9).toDouble() * gain, 0.0005 * gain) << k;
        EXPECT_EQ(row[4], field(line, 33, 9).trimmed());
        EXPECT_EQ(row[5], field(line, 43, 9).trimmed());
        EXPECT_EQ(row[6], fieldFrom(line, 56).trimmed());
        if (row[6] != QStringLiteral("?")) ++named;
    }
    // Guards against a run that identified almost nothing, where the name columns would agree
    // while holding little but question marks.
    EXPECT_GT(named, 100);

    const QList<QStringList> groups = readCsv(d + QStringLiteral("groups.csv"));
    const QStringList tablr = readTextLines(d + QStringLiteral("tablr.txt"));
    // One heading, two tables of eight rows and two closing rows make 19.
    ASSERT_EQ(groups.size(), 1 + 2 * 8 + 2);
    for (const QStringList& row : groups) EXPECT_EQ(row.size(), 17);
    // group rows and totals of both tables against lines 2-7, 9 and 12-17, 19 of tablr.txt
    const int lineOf[] = {2, 3, 4, 5, 6, 7, -1, 9, 12, 13, 14, 15, 16, 17, -1, 19};
    for (int k = 0; k < 16; ++k) {
        if (lineOf[k] < 0) continue;
        const QString line = tablr[lineOf[k] - 1];
        const QStringList& row = groups[1 + k];
        EXPECT_EQ(row[1], field(line, 1, 13).trimmed());
        const int fields = lineOf[k] == 9 || lineOf[k] == 19 ? 14 : 15;
        // The name fills columns 1 to 13 and the values follow in columns of seven, so value c
        // begins at 14 + 7 * c; the last one, c = 14, begins at column 112.
        for (int c = 0; c < fields; ++c) EXPECT_EQ(row[2 + c], field(line, 14 + 7 * c, 7).trimmed()) << lineOf[k] << ' ' << c;
    }
    EXPECT_EQ(groups[17][16], fieldFrom(tablr[20], 21).trimmed());
    EXPECT_EQ(groups[18][16], fieldFrom(tablr[21], 21).trimmed());
    EXPECT_EQ(groups[17][1], QStringLiteral("ИМ"));

    const QList<QStringList> boiling = readCsv(d + QStringLiteral("boiling.csv"));
    const QStringList boilingTxt = readTextLines(d + QStringLiteral("boiling.txt"));
    ASSERT_EQ(boiling.size(), 22);
    // boiling.txt has no heading, so row r2 belongs to line r2 - 1. Collapsing its runs of spaces
    // makes the padded columns comparable with fields joined by single spaces.
    for (int r2 = 1; r2 <= 21; ++r2)
        EXPECT_EQ(boiling[r2].join(QLatin1Char(' ')), boilingTxt[r2 - 1].simplified()) << r2;
}

TEST(BatchImport, OneLinePerFileAndTheNewFilesProcess)
{
    QTemporaryDir dir;
    const QString ws = dir.path() + QStringLiteral("/ws");
    ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
    // a text table at 10 Hz in seconds and µV, a table with no data
    QString text = QStringLiteral("Time [s]\tSignal [uV]\n");
    for (int k = 1; k <= 30000; ++k) {
        const double t = k / 10.0;
        // Two Gaussian peaks, 40000 µV high at 700 s and 9000 µV at 1500 s, stand on a level of
        // 300 µV. The 30000 rows cover 3000 s, so both lie well inside the record.
        const double v = 300 + 40000 * std::exp(-0.5 * std::pow((t - 700) / 3, 2)) + 9000 * std::exp(-0.5 * std::pow((t - 1500) / 4, 2));
        text += QString::asprintf("%.1f\t%.1f\n", t, v);
    }
    QFile good(dir.filePath(QStringLiteral("good.tsv")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(text.toUtf8());
    good.close();
    QFile bad(dir.filePath(QStringLiteral("bad.csv")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("time,signal\n");
    bad.close();

    const QString to = ws + QStringLiteral("/DATA/IMP");
    // The good file is given on both sides of the bad one, to show that a refusal does not stop
    // the run and that a repeated source gets a file of its own.
    const ToolRun r = runTool(kBatch, {QStringLiteral("--import"), good.fileName(), bad.fileName(), good.fileName(), QStringLiteral("--to"),
                               to, QStringLiteral("--workspace"), ws});
    EXPECT_EQ(r.code, 1);
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three inputs give four lines because the refused one has an error line before its progress
    // line.
    ASSERT_EQ(lines.size(), 4) << r.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[1/3] good.tsv: H1a.hrm: 30000 точек, 10 Гц, диапазон 10^0")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("не заполнено: детектор, газ-носитель")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("error: Файл ")));
    EXPECT_EQ(lines[2], QStringLiteral("[2/3] bad.csv: refused"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("[3/3] good.tsv: H2a.hrm: ")));
    // The refused file used up no number: the third input became H2a, not H3a.
    EXPECT_EQ(QDir(to).entryList(QDir::Files), (QStringList{QStringLiteral("H1a.hrm"), QStringLiteral("H2a.hrm")}));
    EXPECT_EQ(readWholeFile(to + QStringLiteral("/H1a.hrm")), readWholeFile(to + QStringLiteral("/H2a.hrm")));

    // the new file goes the road of one analysis: both peaks marked at their times
    const ToolRun processed = runTool(kBatch, {QStringLiteral("--workspace"), ws, QStringLiteral("--out"), dir.path() + QStringLiteral("/out"),
                                       to + QStringLiteral("/H1a.hrm")});
    EXPECT_EQ(processed.code, 0) << processed.err.toStdString();
    const QStringList peaks = readTextLines(dir.path() + QStringLiteral("/out/H1a/peaks.txt"));
    ASSERT_EQ(peaks.size(), 2) << processed.err.toStdString();
    // 10 Hz with Тф 240 ms: w = 2, a sample every 0.2 s
    EXPECT_NEAR(field(peaks[0], 10, 6).toDouble() * 0.2, 700, 0.2);
    // The marked position counts samples, so 1500 s is sample 7500 and the tolerance is one
    // sample.
    EXPECT_NEAR(field(peaks[1], 10, 6).toDouble() * 0.2, 1500, 0.2);
}
