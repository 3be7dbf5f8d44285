// ze6r-batch --table --convert on a copy of the shipped demo workspace: the standard column of
// piano.dat is rewritten from the demo chromatogram and the former library is kept as piano.bak.
#include "common/file_replace.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "identification/library.h"
#include "fixtures/copy_tree.h"
#include "fixtures/tool_run.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace ze6r;
using ze6r::testing::runTool;
using ze6r::testing::ToolRun;

namespace {

QString runConvert(const QString& ws)
{
    const ToolRun r = runTool(QStringLiteral(ZE6R_BATCH_EXE), {QStringLiteral("--workspace"), ws, QStringLiteral("--table"),
                                                               QStringLiteral("--convert"), ws + QStringLiteral("/DATA/DEMO/H1a.hrm")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return r.err;
}

int separatorOf(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (isSeparatorLine(lines[i])) return i;
    return -1;
}

// The line whose library name (either language) is name, from line `from` on; -1 when none.
int lineNamed(const QStringList& lines, const QString& name, int from)
{
    for (int i = from; i < lines.size(); ++i)
        if (libraryName(lines[i], true) == name || libraryName(lines[i], false) == name) return i;
    return -1;
}

}  // namespace

TEST(BatchConvert, StandardColumnIsRewrittenFromTheTableAndTheFormerLibraryBecomesTheBackup)
{
    QTemporaryDir dir;
    const QString ws = dir.path() + QStringLiteral("/ws");
    ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
    const QByteArray before = readWholeFile(ws + QStringLiteral("/piano.dat"));
    const QStringList old = decodeTextLines(before);

    runConvert(ws);
    const QByteArray first = readWholeFile(ws + QStringLiteral("/piano.dat"));
    EXPECT_EQ(readWholeFile(ws + QStringLiteral("/piano.bak")), before);
    ASSERT_NE(first, before);
    const QStringList now = decodeTextLines(first);

    // The demo was run under the conditions of a standard already in the archive: the standards
    // section is unchanged and every line keeps its place.
    const int sep = separatorOf(old);
    ASSERT_GT(sep, 0);
    ASSERT_EQ(now.size(), old.size());
    for (int i = 0; i <= sep; ++i) EXPECT_EQ(now[i], old[i]) << i;

    // The column rewritten is the one whose fields differ; outside it every character stays.
    int column = -1;
    for (int i = sep + 1; i < old.size() && column < 0; ++i)
        for (int k = 0; k < kMaxStandardFields && column < 0; ++k)
            if (field(now[i], kStandardFieldStart + kStandardFieldWidth * k, kStandardFieldWidth)
                != field(old[i], kStandardFieldStart + kStandardFieldWidth * k, kStandardFieldWidth))
                column = k;
    ASSERT_GE(column, 0);
    ASSERT_LT(column, sep);
    const int at = kStandardFieldStart + kStandardFieldWidth * column;
    auto fieldOf = [at](const QString& line) { return field(line, at, kStandardFieldWidth); };
    for (int i = sep + 1; i < old.size(); ++i) {
        EXPECT_EQ(now[i].left(at - 1), old[i].left(at - 1)) << i;
        EXPECT_EQ(now[i].mid(at - 1 + kStandardFieldWidth), old[i].mid(at - 1 + kStandardFieldWidth)) << i;
    }

    // Each named peak of the table gets its measured time with "*" on its substance's line; the
    // substances before it get times interpolated between the previous named peak's and its own
    // (the first from index 100 at 210 s), which rise with the library's retention index.
    const QStringList table = readTextLines(ws + QStringLiteral("/tabl.txt"));
    int line = sep + 1;
    long double tPrev = 210;
    int named = 0;
    for (int r = 4; r < table.size(); ++r) {
        const QString name = fieldFrom(table[r], 56).trimmed();
        if (name.isEmpty() || name == QLatin1String("?")) continue;
        const int own = lineNamed(now, name, line);
        ASSERT_GE(own, 0) << name.toStdString();
        const long double minutes = readReal(field(table[r], 4, 8));
        const QString f = fieldOf(now[own]);
        EXPECT_EQ(f.left(1), QStringLiteral("*")) << name.toStdString();
        const long double t = readReal(f.mid(1));
        EXPECT_NEAR(static_cast<double>(t), static_cast<double>(minutes * 60), 0.31) << name.toStdString();
        for (int j = line; j < own; ++j) {
            const QString g = fieldOf(now[j]);
            EXPECT_EQ(g.left(1), QStringLiteral(" ")) << j;
            EXPECT_EQ(g.mid(1), fmtF(readReal(g.mid(1)), 7, 1)) << j;
            const long double tj = readReal(g.mid(1));
            EXPECT_GE(tj, std::min(tPrev, t) - 0.05L) << j;
            EXPECT_LE(tj, std::max(tPrev, t) + 0.05L) << j;
        }
        tPrev = t;
        line = own + 1;
        ++named;
    }
    EXPECT_GT(named, 10);
    // Index 100 is the interpolation's fixed start: the first substance, methane, lies on it.
    EXPECT_EQ(fieldOf(now[sep + 1]), QStringLiteral("   210.0"));
    // Past the last named peak's substance the former times stay.
    for (int i = line; i < old.size(); ++i) EXPECT_EQ(now[i], old[i]) << i;

    // The same chromatogram once more: the same library, the first result now the backup.
    runConvert(ws);
    EXPECT_EQ(readWholeFile(ws + QStringLiteral("/piano.dat")), first);
    EXPECT_EQ(readWholeFile(ws + QStringLiteral("/piano.bak")), first);
}

TEST(BatchConvert, ANumberNoRealHoldsInTheLibraryOrTheBinsIsToldByItsFileAndLineAndChangesNothing)
{
    QTemporaryDir dir;
    const QString ws = dir.path() + QStringLiteral("/ws");
    ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
    const QString library = ws + QStringLiteral("/piano.dat");
    QStringList lines = readTextLines(library);
    const int toluene = lineNamed(lines, QStringLiteral("Толуол"), separatorOf(lines) + 1);
    ASSERT_GT(toluene, 0);
    lines[toluene].replace(77, 6, QStringLiteral(" 1e308"));  // its response factor
    writeTextLines(library, lines);
    const QString bins = ws + QStringLiteral("/oktan");
    const QByteArray goodBins = readWholeFile(bins);

    const QString chromatogram = ws + QStringLiteral("/DATA/DEMO/H1a.hrm");
    const QString pp = ws + QStringLiteral("/SPACE/pp");
    const QByteArray before[] = {readWholeFile(chromatogram), readWholeFile(pp), readWholeFile(library)};
    int exitCode = -1;
    auto run = [&] {
        const ToolRun r = runTool(QStringLiteral(ZE6R_BATCH_EXE), {QStringLiteral("--workspace"), ws, QStringLiteral("--table"),
                                                                   QStringLiteral("--groups"), QStringLiteral("--convert"), chromatogram});
        exitCode = r.code;
        return r.err;
    };
    QString err = run();
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(err.contains(library + QStringLiteral(": ")) || err.contains(QStringLiteral(": ") + library)) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("строка %1").arg(toluene + 1))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("stoi")) || err.contains(QStringLiteral("Real6"))) << err.toStdString();
    EXPECT_EQ(readWholeFile(chromatogram), before[0]);
    EXPECT_EQ(readWholeFile(pp), before[1]);
    EXPECT_EQ(readWholeFile(library), before[2]);

    // The library mended, the bins file damaged: told by its own name and line (the tables are
    // still written, without the РМ number, as with a missing bins file).
    replaceFile(library, readWholeFile(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace/piano.dat")));
    QStringList binLines = decodeTextLines(goodBins);
    binLines[5].replace(16, 6, QStringLiteral(" 1e308"));
    writeTextLines(bins, binLines);
    err = run();
    EXPECT_TRUE(err.contains(bins)) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("строка 6"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Real6"))) << err.toStdString();
    // tablr.txt without its РМ line is not a finished --groups: the run does not end as a success.
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(err.contains(QStringLiteral("octane number not computed"))) << err.toStdString();
    EXPECT_EQ(readTextLines(ws + QStringLiteral("/tablr.txt")).size(), 21);

    // Without the bins file at all the same; with it back the run succeeds.
    QFile::remove(bins);
    err = run();
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(err.contains(QStringLiteral("octane number not computed"))) << err.toStdString();
    replaceFile(bins, goodBins);
    err = run();
    EXPECT_EQ(exitCode, 0) << err.toStdString();
    EXPECT_EQ(readTextLines(ws + QStringLiteral("/tablr.txt")).size(), 22);
}
