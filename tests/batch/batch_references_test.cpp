// ze6r-batch over a copy of the shipped demo workspace with chromatograms whose references cannot
// be placed: a blank run after a gasoline, a workspace that never had an active standard.
#include "chromatogram/hrm_generator.h"
#include "common/file_replace.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "fixtures/copy_tree.h"
#include "fixtures/tool_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>


using namespace ze6r;
using ze6r::testing::BatchRun;
using ze6r::testing::runBatch;

namespace {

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
    QString sameConditions(const QString& name, const std::vector<double>& times, double height = 800,
                           double sigma = 3)
    {
        const QByteArray source = readWholeFile(demo(QStringLiteral("H3a.hrm")));
        HrmSpec s;
        s.frequencyWord = qFromLittleEndian<std::int16_t>(source.constData());
        for (int w = 1; w < 20; ++w) s.header[w] = qFromLittleEndian<std::int16_t>(source.constData() + 2 * w);
        s.header[18] = 0;  // no stored marks
        s.durationSec = 7020;
        s.noiseCounts = 2;
        for (double t : times) s.peaks.push_back(GenPeak{t, height, sigma, 0});
        s.comment = QStringLiteral("холостой опыт");
        const QString path = demo(name);
        writeHrm(path, s);
        return path;
    }

    // The search failed as references out of the list's order do; Enter then archived nothing,
    // said which reference has no place, and built a table without a row.
    void expectMisplacedReferencesUnused(const BatchRun& r, const QString& base, const QByteArray& pp,
                                         const QByteArray& stt) const
    {
        EXPECT_TRUE(r.errLines.contains(QStringLiteral("message: Невозможно найти реперы. Уменьшите Up min.")))
            << r.err().toStdString();
        const QRegularExpression placement(QStringLiteral(
            "^message: Репер \\S+ не размещён: .* Реперы в архиве pp не изменены; таблица пиков без реперов не строится\\.$"));
        EXPECT_EQ(r.errLines.filter(placement).size(), 1) << r.err().toStdString();
        EXPECT_EQ(readWholeFile(at(QStringLiteral("SPACE/pp"))), pp);
        EXPECT_EQ(readWholeFile(at(QStringLiteral("stt"))), stt);
        EXPECT_EQ(readTextLines(out + QLatin1Char('/') + base + QStringLiteral("/tabl.txt")).size(), 4);
    }

    QTemporaryDir dir;
    QString ws, out;
};

// A gasoline of every substance of the library, each at its time in the library's first
// standard: more peaks than the marking can hold.
std::vector<double> everySubstance(const QString& library)
{
    std::vector<double> times;
    const QStringList lines = readTextLines(library);
    bool substances = false;
    for (const QString& line : lines) {
        if (substances) times.push_back(double(readReal(field(line, 117, 7))));
        substances = substances || line.startsWith(QLatin1Char('-'));
    }
    return times;
}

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

// A gasoline with more peaks than 255: the marking stops short of the heavy end, where the last
// normal paraffins are expected. The stop is told; the references placed on the last peaks left
// are neither archived nor used for a table.
TEST_F(DemoBatch, GasolineBeyond255PeaksKeepsTheArchiveAndBuildsNoTableOnMisplacedReferences)
{
    const std::vector<double> times = everySubstance(at(QStringLiteral("piano.dat")));
    ASSERT_GT(times.size(), 300u);
    const QString gasoline = sameConditions(QStringLiteral("G1a.hrm"), times, 1500, 1.0);
    const QByteArray pp = readWholeFile(at(QStringLiteral("SPACE/pp")));
    const QByteArray stt = readWholeFile(at(QStringLiteral("stt")));
    const BatchRun r =
        runBatch({QStringLiteral("--workspace"), ws, QStringLiteral("--out"), out, QStringLiteral("--table"), gasoline});
    // A file whose references were not found counts as not processed.
    EXPECT_EQ(r.exitCode, 1) << r.err().toStdString();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("[1/1] G1a.hrm: 255 peaks, references not found")))
        << r.err().toStdString();

    // The stop names the time of the 255th peak's end and the length of the record (117 min).
    const QStringList peaks = readTextLines(out + QStringLiteral("/G1a/peaks.txt"));
    ASSERT_EQ(peaks.size(), 255);
    const QString reached = fmtF(readInteger(field(peaks[254], 16, 6)) * 0.24L / 60, 0, 2).trimmed();
    EXPECT_TRUE(r.errLines.contains(QStringLiteral("message: Отмечено 255 пиков, больше список не вмещает: разметка "
                                                   "остановлена на %1 мин из 117.00 мин, дальше пики не отмечены. При "
                                                   "большем Up min отмечается меньше пиков.")
                                        .arg(reached)))
        << r.err().toStdString();
    // The paraffins expected after the stop land on the last peaks left, out of order.
    expectMisplacedReferencesUnused(r, QStringLiteral("G1a"), pp, stt);
}

// Up min 5.0 on the straight-run demo gasoline leaves a third of its peaks unmarked: the
// references go to the nearest peaks left, and н-Декан lands before 1,2,4-Триметилбензол.
TEST_F(DemoBatch, LargeUpMinThatMisplacesTheReferencesBuildsNoTableOnThem)
{
    QStringList settings = readTextLines(at(QStringLiteral("SPACE/treat.dat")));
    ASSERT_GT(settings.size(), 5);
    settings[4] = QStringLiteral(" 5.00000000000000E+0000");  // Up min, mV
    writeTextLines(at(QStringLiteral("SPACE/treat.dat")), settings);
    const QByteArray pp = readWholeFile(at(QStringLiteral("SPACE/pp")));
    const QByteArray stt = readWholeFile(at(QStringLiteral("stt")));
    const BatchRun r = runBatch({QStringLiteral("--workspace"), ws, QStringLiteral("--out"), out, QStringLiteral("--table"),
                                 demo(QStringLiteral("H2a.hrm"))});
    EXPECT_EQ(r.exitCode, 1) << r.err().toStdString();
    expectMisplacedReferencesUnused(r, QStringLiteral("H2a"), pp, stt);
}
