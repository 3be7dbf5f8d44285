// ze6r-batch over a copy of the shipped demo workspace with chromatograms whose references cannot
// be placed: a blank run after a gasoline, a workspace that never had an active standard.
#include "chromatogram/hrm_generator.h"
#include "common/file_replace.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "fixtures/copy_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

struct BatchRun {
    int exitCode = -1;
    QStringList errLines;
    QString err() const { return errLines.join(QLatin1Char('\n')); }
};

BatchRun runBatch(const QStringList& args)
{
    QProcess proc;
    proc.start(QStringLiteral(ZE6R_BATCH_EXE), args);
    EXPECT_TRUE(proc.waitForFinished(120000));
    BatchRun r;
    r.exitCode = proc.exitCode();
    r.errLines = QString::fromLocal8Bit(proc.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return r;
}

class DemoBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ws = dir.path() + QStringLiteral("/ws");
        out = dir.path() + QStringLiteral("/out");
        ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
    }
    QString demo(const QString& name) const { return ws + QStringLiteral("/DATA/DEMO/") + name; }
    QString at(const QString& rel) const { return ws + QLatin1Char('/') + rel; }

    // A chromatogram recorded under the same conditions as the demo file H3a (its header words),
    // 117 minutes long, with a peak of `height` counts at each of the given times.
    QString sameConditions(const QString& name, const std::vector<double>& times, double height = 800)
    {
        const QByteArray source = readWholeFile(demo(QStringLiteral("H3a.hrm")));
        HrmSpec s;
        s.frequencyWord = qFromLittleEndian<std::int16_t>(source.constData());
        for (int w = 1; w < 20; ++w) s.header[w] = qFromLittleEndian<std::int16_t>(source.constData() + 2 * w);
        s.header[18] = 0;  // no stored marks
        s.durationSec = 7020;
        s.noiseCounts = 2;
        for (double t : times) s.peaks.push_back(GenPeak{t, height, 3.0, 0});
        s.comment = QStringLiteral("холостой опыт");
        const QString path = demo(name);
        writeHrm(path, s);
        return path;
    }

    QTemporaryDir dir;
    QString ws, out;
};

std::vector<double> blankTimes()
{
    std::vector<double> times;
    for (int i = 1; i <= 15; ++i) times.push_back(200 + 300 * i);
    return times;
}

}  // namespace

// A blank run names no peak: its table is empty, the archive keeps the gasoline's references, and
// a conversion to a standard refuses instead of writing the gasoline's identification again.
TEST_F(DemoBatch, BlankAfterAGasolineGetsAnEmptyTableAndChangesNoArchive)
{
    const QString blank = sameConditions(QStringLiteral("B1a.hrm"), blankTimes());
    const BatchRun r = runBatch({QStringLiteral("--workspace"), ws, QStringLiteral("--out"), out, QStringLiteral("--table"),
                                 QStringLiteral("--convert"), demo(QStringLiteral("H3a.hrm")), blank});
    EXPECT_EQ(r.exitCode, 0) << r.err().toStdString();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("[2/2] B1a.hrm: 15 peaks, 0 identified"))) << r.err().toStdString();
    EXPECT_TRUE(r.errLines.contains(
        QStringLiteral("message: В таблице пиков нет опознанных веществ: обращение в стандарт не выполнено")))
        << r.err().toStdString();

    // peaks.txt lists the blank's own 15 peaks, unnamed, at its own times.
    const QStringList peaks = readTextLines(out + QStringLiteral("/B1a/peaks.txt"));
    ASSERT_EQ(peaks.size(), 15);
    const long double secondsPerSample = 3 / 12.5L;
    for (int k = 1; k <= 15; ++k) {
        const QString& line = peaks[k - 1];
        EXPECT_EQ(fieldFrom(line, 45), QStringLiteral(" ?")) << k;
        EXPECT_NEAR(double(readInteger(field(line, 10, 6)) * secondsPerSample), blankTimes()[k - 1], 5.0) << k;
    }
    // The table holds its heading and no row.
    const QStringList table = readTextLines(out + QStringLiteral("/B1a/tabl.txt"));
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(readWholeFile(at(QStringLiteral("tabl.txt"))), readWholeFile(out + QStringLiteral("/B1a/tabl.txt")));

    // pp, stt and the library stay as the gasoline left them; piano.bak too.
    EXPECT_EQ(readWholeFile(out + QStringLiteral("/B1a/SPACE/pp")), readWholeFile(out + QStringLiteral("/H3a/SPACE/pp")));
    EXPECT_EQ(readWholeFile(out + QStringLiteral("/B1a/stt")), readWholeFile(out + QStringLiteral("/H3a/stt")));
    EXPECT_EQ(readWholeFile(at(QStringLiteral("piano.dat"))), readWholeFile(out + QStringLiteral("/H3a/piano.dat")));
    EXPECT_EQ(readWholeFile(at(QStringLiteral("piano.bak"))),
              readWholeFile(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace/piano.dat")));
}

// A new installation has no stt until references are first looked for, and a blank run never
// looks for them: its table is still built and every output written.
TEST_F(DemoBatch, WorkspaceWithoutAnActiveStandardStillGivesEveryOutput)
{
    ASSERT_TRUE(QFile::remove(at(QStringLiteral("stt"))));
    const QString blank = sameConditions(QStringLiteral("B1a.hrm"), blankTimes());
    // A copy of stt left by an earlier run in the same output folder must not stay behind.
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/B1a")));
    writeTextLines(out + QStringLiteral("/B1a/stt"), {QStringLiteral("#earlier")});

    const BatchRun r = runBatch({QStringLiteral("--workspace"), ws, QStringLiteral("--out"), out, QStringLiteral("--table"),
                                 QStringLiteral("--groups"), QStringLiteral("--boiling"), blank});
    EXPECT_EQ(r.exitCode, 0) << r.err().toStdString();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("[1/1] B1a.hrm: 15 peaks, 0 identified"))) << r.err().toStdString();
    const QString base = out + QStringLiteral("/B1a/");
    EXPECT_EQ(readWholeFile(base + QStringLiteral("tabl.txt")), readWholeFile(at(QStringLiteral("tabl.txt"))));
    EXPECT_EQ(readWholeFile(base + QStringLiteral("SPACE/pp")), readWholeFile(at(QStringLiteral("SPACE/pp"))));
    EXPECT_EQ(readWholeFile(base + QStringLiteral("tablr.txt")), readWholeFile(at(QStringLiteral("tablr.txt"))));
    // Without a named substance there is no boiling curve: the file is there, with no row.
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("boiling.txt")));
    EXPECT_TRUE(readTextLines(base + QStringLiteral("boiling.txt")).isEmpty());
    EXPECT_EQ(readTextLines(base + QStringLiteral("peaks.txt")).size(), 15);
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("stt")));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("stt"))));
}
