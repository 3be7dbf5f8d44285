// ze6r-batch --groups --boiling on a copy of the shipped demo workspace.
#include "common/file_replace.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "fixtures/copy_tree.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

}  // namespace

// Runs the batch program as a separate process on one chromatogram of a temporary workspace copy,
// then judges it only by its exit code and the two text files it leaves in that chromatogram's
// output folder.
TEST(BatchGroups, GroupsAndBoilingStagesWriteTablrAndBoilingTxt)
{
    QTemporaryDir dir;
    const QString ws = dir.path() + QStringLiteral("/ws");
    const QString out = dir.path() + QStringLiteral("/out");
    ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
    // Sorting by name keeps the choice of first() the same from run to run.
    const QStringList files = QDir(ws + QStringLiteral("/DATA/DEMO")).entryList({QStringLiteral("*.hrm")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    QProcess proc;
    proc.start(QStringLiteral(ZE6R_BATCH_EXE),
               {QStringLiteral("--workspace"), ws, QStringLiteral("--out"), out, QStringLiteral("--groups"),
                QStringLiteral("--boiling"), ws + QStringLiteral("/DATA/DEMO/") + files.first()});
    ASSERT_TRUE(proc.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(proc.readAllStandardError());
    ASSERT_EQ(proc.exitCode(), 0) << err.toStdString();
    // Each input gets its own folder under --out, named without the last suffix: H1a.hrm gives
    // out/H1a.
    const QString base = out + QLatin1Char('/') + QFileInfo(files.first()).completeBaseName();

    // tablr.txt of the program directory, copied whole: 22 lines with both octane numbers.
    const QByteArray tablr = readWholeFile(ws + QStringLiteral("/tablr.txt"));
    EXPECT_EQ(readWholeFile(base + QStringLiteral("/tablr.txt")), tablr);
    const QStringList lines = decodeTextLines(tablr);
    ASSERT_EQ(lines.size(), 22);
    EXPECT_TRUE(lines[20].startsWith(QStringLiteral("Октановое число (ИМ)")));
    EXPECT_TRUE(lines[21].startsWith(QStringLiteral("Октановое число (РМ)")));

    const QStringList boiling = readTextLines(base + QStringLiteral("/boiling.txt"));
    ASSERT_EQ(boiling.size(), 21);
    // Three columns of 5, 6 and 6 characters with single spaces between, so they start at
    // positions 1, 7 and 14, the 1-based starts passed to field() below.
    const QRegularExpression layout(QStringLiteral("^[ 0-9.]{5} [ 0-9.-]{6} [ 0-9.-]{6}$"));
    // Below absolute zero in Celsius, so the first row passes the order check even with a negative
    // temperature.
    long double lastWeight = -1000, lastVolume = -1000;
    for (int r = 0; r < 21; ++r) {
        const QString& l = boiling[r];
        EXPECT_TRUE(layout.match(l).hasMatch()) << l.toStdString();
        // The ends are 0.5 and 99.5 instead of 0 and 100; between them row 1 is 5.0 and row 19 is
        // 95.0.
        const long double f = r == 0 ? 0.5L : (r == 20 ? 99.5L : 5.0L * r);
        EXPECT_EQ(field(l, 1, 5), fmtF(f, 5, 1));
        // Fractions boil off in order of rising temperature.
        const long double tw = readReal(field(l, 7, 6)), tv = readReal(field(l, 14, 6));
        // Equal neighbours pass; only a drop in temperature fails.
        EXPECT_GE(tw, lastWeight) << r;
        EXPECT_GE(tv, lastVolume) << r;
        lastWeight = tw;
        lastVolume = tv;
    }
}
