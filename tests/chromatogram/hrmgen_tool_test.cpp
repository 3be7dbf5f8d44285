// The hrmgen command line: what it writes loads as asked, and its dump shows what the loader makes.
#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/text_file.h"
#include "fixtures/tool_run.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ze6r;
using ze6r::testing::runTool;
using ze6r::testing::ToolRun;

namespace {

// The tool's path is joined from string literals at compile time, so ZE6R_BINARY_DIR has to be
// defined as a quoted string.
ToolRun hrmgen(const QStringList& args)
{
    return runTool(QStringLiteral(ZE6R_BINARY_DIR "/tools/hrmgen/hrmgen"), args, 30000);
}

}  // namespace

// Writes one file with most options set, then loads it twice: once in this process through
// loadChromatogram, once through the tool's own --dump. The two readings must agree sample by
// sample.
TEST(HrmgenTool, WritesAFileAndDumpsItAsTheLoaderReadsIt)
{
    QTemporaryDir dir;
    const QString ws = dir.path();
    ASSERT_TRUE(QDir(ws).mkpath(QStringLiteral("DATA/demo")));
    ASSERT_TRUE(QDir(ws).mkpath(QStringLiteral("SPACE")));
    writeTextLines(ws + QStringLiteral("/SPACE/treat.dat"),
                   {QStringLiteral("200"), QStringLiteral("200"), QStringLiteral(" 1.0E+0000"), QStringLiteral("2")});
    // The lines cover what a peaks file may hold: a # line, a peak without a tail, an empty line
    // and a peak with a tail. A run that stopped on any of them would fail the exit code check
    // below.
    writeTextLines(ws + QStringLiteral("/peaks.txt"),
                   {QStringLiteral("# time height sigma tail"), QStringLiteral("30 2000 1.5"), QString(),
                    QStringLiteral("60.5 8000 2 1.5")});
    const QString file = ws + QStringLiteral("/DATA/demo/H4a.hrm");
    const ToolRun made = hrmgen({QStringLiteral("--freq"), QStringLiteral("6"), QStringLiteral("--duration"), QStringLiteral("100"),
                             QStringLiteral("--peak"), QStringLiteral("80:3000:1,90:500:1:2"), QStringLiteral("--peaks-file"),
                             ws + QStringLiteral("/peaks.txt"), QStringLiteral("--baseline"), QStringLiteral("50"),
                             QStringLiteral("--noise"), QStringLiteral("2"), QStringLiteral("--header"), QStringLiteral("17=1"),
                             QStringLiteral("--comment"), QStringLiteral("Проба АИ-92"), QStringLiteral("--mark"),
                             QStringLiteral("10:40:B"), QStringLiteral("--mark"), QStringLiteral("41:60:E"),
                             QStringLiteral("--tf"), QStringLiteral("480"), file});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();

    // The folder, file name and marking mode are set before the load. The file lies in DATA/demo
    // under programDir, in keeping with dataFolder.
    Program p;
    p.programDir = ws;
    p.chrom.dataFolder = QStringLiteral("demo");
    p.chrom.fileName = file;
    p.method.markingMode = 2;
    loadChromatogram(p);
    ASSERT_EQ(p.state.processingBlocked, 0);
    // The option is the whole number 6, yet the loaded rate is 6.25. That value is exact in
    // binary, so plain equality is enough.
    EXPECT_EQ(p.chrom.adcFrequency, 6.25L);
    // One sample lasts 1000 / 6.25 = 160 ms, and 480 / 160 = 3.
    EXPECT_EQ(p.chrom.decimation, 3);  // the file's Тф 480 ms at 6.25 Hz
    EXPECT_EQ(p.chrom.rangeExponent, 1);
    // Four peaks were generated, two on the command line and two from peaks.txt, but only two
    // marks were given; the count follows the marks.
    EXPECT_EQ(p.peaks.peakCount, 2);
    EXPECT_EQ(readComment(file), QStringLiteral("Проба АИ-92"));

    const ToolRun dump = hrmgen({QStringLiteral("--dump"), file, QStringLiteral("--workspace"), ws});
    ASSERT_EQ(dump.code, 0) << dump.err.toStdString();
    const QStringList lines = dump.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // contains() compares whole lines, so "decimation: 3" would not be satisfied by "decimation:
    // 30".
    for (const char* want : {"adcFrequency: 6.25", "decimation: 3", "filterTimeMs: 480", "markingMode: 2",
                             "comment: Проба АИ-92", "marks: 2", "10 40 B", "41 60 E", "rangeExponent: 1"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(want))) << want;
    // indexOf gives -1 when the heading is absent, which makes first 0 and fails the next check.
    const qsizetype first = lines.indexOf(QStringLiteral("samples:")) + 1;
    ASSERT_GT(first, 0);
    // The samples must be the last part of the dump, one to a line. This stops the test before the
    // loop could index past the list.
    ASSERT_EQ(lines.size() - first, p.chrom.sampleCount);
    // Loaded samples count from 1 and the lines from 0, so sample 1 is at lines[first].
    for (int i = 1; i <= p.chrom.sampleCount; ++i)
        ASSERT_EQ(lines[first + i - 1].toInt(), p.chrom.samples[i]) << i;
}

TEST(HrmgenTool, RefusesBadOptionsAndMissingSettingsAreSaid)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.hrm"));
    struct Case {
        QStringList args;
        const char* said;
    } cases[] = {
        {{QStringLiteral("--peak"), QStringLiteral("1:2"), out}, "a peak is time, height, sigma"},
        {{QStringLiteral("--peak"), QStringLiteral("1:2:0"), out}, "sigma must be above 0"},
        {{QStringLiteral("--header"), QStringLiteral("14=3"), out}, "words 14 and 18"},
        {{QStringLiteral("--freq"), QStringLiteral("abc"), out}, "expected an integer"},
        {{QStringLiteral("--mark"), QStringLiteral("1:2"), out}, "START:END:KIND"},
        {{QStringLiteral("--bogus"), out}, "unknown option --bogus"},
        {{QStringLiteral("--peaks-file"), dir.filePath(QStringLiteral("none.txt")), out}, "none.txt"},
    };
    // All cases share one output path, so a file left by any refused run would also fail the cases
    // after it.
    for (const Case& c : cases) {
        const ToolRun r = hrmgen(c.args);
        EXPECT_EQ(r.code, 2) << c.said;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.said;
    }

    // The refusals left nothing at this path, so the dump below reads what this run writes.
    const ToolRun made = hrmgen({QStringLiteral("--duration"), QStringLiteral("30"), out});
    ASSERT_EQ(made.code, 0);
    // This workspace has no SPACE folder. The absent settings are reported on the error stream
    // while the dump still succeeds.
    const ToolRun dump = hrmgen({QStringLiteral("--dump"), out, QStringLiteral("--workspace"), dir.path()});
    EXPECT_EQ(dump.code, 0);
    EXPECT_TRUE(dump.err.contains(QStringLiteral("treat.dat not found")));
    // No --freq was given, so 12.5 Hz is the tool's default. A sample lasts 80 ms, and 200 / 80 =
    // 2.5 is expected to give 2, not 3.
    EXPECT_TRUE(dump.out.contains(QStringLiteral("decimation: 2")));  // Тф 200 ms at 12.5 Hz

    const ToolRun help = hrmgen({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--peaks-file F")));
}
