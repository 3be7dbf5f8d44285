// Import of other instruments' traces into chromatogram files: what the loader makes of the new
// file must be the source's signal at the source's times.
#include "andi_fixture.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "exchange/hrm_import.h"
#include "fixtures/tool_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace ze6r;
using ze6r::testing::AndiContent;
using ze6r::testing::writeAndi;

namespace {

// A Gaussian peak: centre t and width sigma in seconds, height mv in millivolts above the
// baseline.
struct Peak {
    double t, mv, sigma;
};

// A gasoline-like trace in mV: a drifting baseline, peaks, a little deterministic noise.
double traceMv(double t, const std::vector<Peak>& peaks)
{
    // The baseline starts at 0.3 mV and climbs 0.2 mV per 1000 s under a ripple of ±0.002 mV. The
    // ripple depends on t alone, so a test can recompute the exact signal at the time of any
    // sample.
    double v = 0.3 + 0.0002 * t + 0.002 * std::sin(t * 7.3) ;
    for (const Peak& p : peaks) v += p.mv * std::exp(-0.5 * std::pow((t - p.t) / p.sigma, 2));
    return v;
}

// The tallest peak decides the measuring range expected of the import, and the last one, at 1700
// s, needs a trace longer than that; the 1860 s runs below leave room after it.
const std::vector<Peak> kPeaks = {{60, 5, 2}, {300, 120, 2.5}, {900, 800, 3}, {1700, 40, 4}};

// Point k lies at delay + k / hz seconds. perMv converts to the unit the source declares: 1000 for
// µV, 1 for mV, 0.001 for V; a mismatch with the unit would scale the whole signal.
std::vector<float> sampled(double hz, std::int64_t n, double perMv, const std::vector<Peak>& peaks = kPeaks,
                           double delay = 0)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = float(traceMv(delay + double(k) / hz, peaks) * perMv);
    return v;
}

struct Loaded {
    std::unique_ptr<Program> p = std::make_unique<Program>();
    QStringList said;
};

// loadChromatogram is given nothing but the program, so the file name and the filter time have to
// be in place before the call. tfMs is narrowed to 16 bits and must not exceed 32767.
Loaded load(const QString& file, int tfMs)
{
    Loaded l;
    l.p->chrom.fileName = file;
    l.p->method.filterTimeMs = static_cast<std::int16_t>(tfMs);
    l.p->ui.inform = [&l](const QString& t) { l.said << t; };
    loadChromatogram(*l.p);
    return l;
}

// The result is relative to the loader's offset, not an absolute voltage, and h must come from the
// import that wrote the file c was loaded from, since countMv belongs to that file's range.
double mvOf(const Chromatogram& c, int i, const ImportedHrm& h) { return c.samples[i] * h.countMv; }

// The time of a peak near t: the centre of the samples above half of the largest one within
// ±window s, each weighted by its height, in the program's time of samples.
double apexTime(const Chromatogram& c, double t, double window)
{
    // Seconds per sample; a decimation of 12 at 50 Hz gives 0.24 s. Samples are counted from 1,
    // and sample i stands at i * perSample.
    const double perSample = c.decimation / double(c.adcFrequency);
    // 0 means that no sample in the window was seen yet. If none lies there, both sums stay 0 and
    // the quotient is NaN, which fails the EXPECT_NEAR of the callers.
    int best = 0;
    for (int i = 1; i <= c.sampleCount; ++i)
        if (std::fabs(i * perSample - t) <= window && (best == 0 || c.samples[i] > c.samples[best])) best = i;
    double sum = 0, weighted = 0;
    for (int i = 1; i <= c.sampleCount; ++i) {
        // Leaving out everything below half height keeps the baseline and neighbouring peaks from
        // pulling the centre. The weighted mean resolves the time more finely than the sample
        // period, which the largest sample alone could not.
        if (std::fabs(i * perSample - t) > window || c.samples[i] < c.samples[best] / 2) continue;
        sum += c.samples[i];
        weighted += c.samples[i] * i * perSample;
    }
    return weighted / sum;
}

// The order of the detector lines matters: the passport stores a line's number counted from 1, so
// the first line, ПИД, is expected as 1 in the passport test.
ImportSettings settingsWith(int tf)
{
    ImportSettings s;
    s.filterTimeMs = tf;
    s.detectors = {QStringLiteral("ПИД - пламенно-ионизационный"), QStringLiteral("ДТП - по теплопроводности")};
    return s;
}

}  // namespace

// The word is what the file stores and hz the rate it stands for; they differ for 12, 6 and 3,
// which mean 12.5, 6.25 and 3.125 Hz. That is why a source at exactly 12 Hz cannot keep its rate
// and goes up to 12.5, while 13.2 goes up to 14.
TEST(StorableRate, ExactRatesStayAndOthersGoToTheNextStorableOne)
{
    struct Case {
        double hz;
        int word;
        double stored;
    } cases[] = {{50, 50, 50},      {12.5, 12, 12.5}, {12, 12, 12.5},     {6, 6, 6.25},  {3, 3, 3.125},
                 {2.5, 3, 3.125},   {3.05, 3, 3.125}, {6.25, 6, 6.25},    {13.2, 14, 14}, {0.5, 1, 1},
                 {1.0 / 0.02f, 50, 50}, {100, 100, 100}, {11.2, 12, 12.5}, {32767, 32767, 32767}};
    // 1.0 / 0.02f is about 50.000001 because of the float; the tolerance of 2e-6 takes it as 50,
    // where strict rounding up would give 51.
    for (const Case& c : cases) {
        const auto r = storableRateFor(c.hz, 2e-6);
        ASSERT_TRUE(r) << c.hz;
        EXPECT_EQ(r->word, c.word) << c.hz;
        EXPECT_DOUBLE_EQ(double(r->hz), c.stored) << c.hz;
    }
    // 32767, the largest signed 16-bit value, is still accepted in the table above; 40000 has no
    // storable rate at or above it, so the result is empty.
    EXPECT_FALSE(storableRateFor(40000, 2e-6));
}

// Each source kind goes through the loader as the program opens files: samples at their times,
// peaks at their retention times whatever the decimation and the block structure.
TEST(AndiImport, LoaderFindsTheSourceSignalAtItsTimes)
{
    // The w in the labels is the filter time divided by the point interval, rounded: 240 ms / 20
    // ms = 12, and 240 ms / 50 ms = 4.8 gives 5. In the last row 40 / 20 = 2 would leave about
    // 46500 samples, so fitting into 32768 takes a decimation of at least 3 (93003 / 3 = 31001).
    struct Case {
        const char* what;
        float interval;
        std::int64_t points;
        int tf;
        std::string unit;
        double perMv;
        int word;
        bool resampled;
        bool tooLong;
    } cases[] = {
        {"5 Hz µV, w 1", 0.2f, 9300, 200, "uV", 1000, 5, false, false},
        {"12.5 Hz mV, w 2", 0.08f, 23300, 160, "mV", 1, 12, false, false},
        {"50 Hz µV, w 12: 8 words of each block unused", 0.02f, 93003, 240, "uV", 1000, 50, false, false},
        {"20 Hz V, w 5", 0.05f, 37201, 240, "V", 0.001, 20, false, false},
        {"12 Hz resampled to 12.5", float(1.0 / 12), 22320, 240, "mV", 1, 12, true, false},
        {"50 Hz, Тф 40: longer than 32768 samples", 0.02f, 93003, 40, "uV", 1000, 50, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        AndiContent s;
        s.interval = c.interval;
        s.unit = c.unit;
        // The rate comes from the float interval as the file stores it, not from the round
        // decimal, so the signal is computed at the same times a reader works out and no drift
        // builds up over 93003 points.
        s.values = sampled(1.0 / double(c.interval), c.points, c.perMv);
        const QString src = dir.filePath(QStringLiteral("run.cdf"));
        ASSERT_TRUE(writeAndi(src, s));
        // DATA/IMP does not exist in the fresh temporary folder: the import has to create it, and
        // the first file there is numbered 1.
        const ImportOutcome o = importIntoFolder(src, dir.filePath(QStringLiteral("DATA/IMP")), {}, settingsWith(c.tf));
        EXPECT_EQ(QFileInfo(o.target).fileName(), QStringLiteral("H1a.hrm"));
        EXPECT_EQ(o.hrm.rate.word, c.word);
        EXPECT_EQ(o.hrm.resampled, c.resampled);
        EXPECT_EQ(o.hrm.tooLong, c.tooLong);
        EXPECT_EQ(o.hrm.said.join(QLatin1Char('|')).contains(QStringLiteral("пересчитано")), c.resampled);
        EXPECT_EQ(o.hrm.rangeExponent, 1);  // the 800 mV peak passes 156 mV, not 1562 mV

        Loaded l = load(o.target, c.tf);
        ASSERT_EQ(l.p->state.processingBlocked, 0) << l.said.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(l.said.join(QLatin1Char('|')).contains(QStringLiteral("Файл велик")), c.tooLong);
        const Chromatogram& ch = l.p->chrom;
        EXPECT_EQ(std::int64_t(ch.decimation), o.hrm.decimation);
        const double period = ch.decimation / double(ch.adcFrequency);
        const double length = double(c.points - 1) * double(c.interval);
        // The samples may end at most one period before the last source point, so a tail cut off
        // in loading fails here, also for the trace reported as too long.
        EXPECT_GE(ch.sampleCount * period, length - period);
        for (const Peak& pk : kPeaks) {
            EXPECT_NEAR(apexTime(ch, pk.t, 10), pk.t, period) << "peak at " << pk.t;
            // The sample's value against the source at the sample's time, both above the level
            // of sample 8 (the loader's offset correction).
            const int i = static_cast<int>(std::lround(pk.t / period));
            // The source is evaluated at the time of sample i, not at the apex: with a period of
            // 0.24 s the peak at 1700 s falls nearest to sample 7083, at 1699.92 s. The allowance
            // of 2 % of the height plus one count covers what the decimation does to a peak; for
            // 800 mV that is 16 mV and a count.
            const double expected = traceMv(i * period, kPeaks) - traceMv(8 * period, kPeaks);
            EXPECT_NEAR(mvOf(ch, i, o.hrm), expected, 0.02 * pk.mv + o.hrm.countMv) << "peak at " << pk.t;
        }
    }
}

// With a decimation of 1 the samples are the source's points themselves, to one count.
TEST(AndiImport, SamplesMatchTheSourceWithinOneCount)
{
    QTemporaryDir dir;
    AndiContent s;
    s.interval = 0.2f;
    s.delay = 3.0f;  // the first point 3 s after the injection
    s.values = sampled(5, 9000, 1000, kPeaks, 3.0);
    const QString src = dir.filePath(QStringLiteral("run.cdf"));
    ASSERT_TRUE(writeAndi(src, s));
    const ImportOutcome o = importIntoFolder(src, dir.path(), {}, settingsWith(200));
    Loaded l = load(o.target, 200);
    const Chromatogram& ch = l.p->chrom;
    ASSERT_EQ(ch.decimation, 1);
    // Sample 8 stands at 1.6 s, before the first point at 3.0 s, so the offset the loader
    // subtracts is the first point's value. It is about 0.3 mV here, so the lower bound of 0 does
    // not come into play.
    const double c8 = std::max(traceMv(3.0, kPeaks), 0.0);  // before the first point the first point's value
    int compared = 0;
    // Sample 15 falls on the first point, at 3.0 s, so 16 is the first sample past the stretch
    // filled with a repeated value.
    for (int i = 16; i <= ch.sampleCount; ++i) {
        const double t = i / 5.0;
        if (t > 3.0 + 8999 * 0.2) break;
        const double expected = (traceMv(t, kPeaks) - c8) / o.hrm.countMv;
        ASSERT_NEAR(ch.samples[i], expected, 1.0) << "sample " << i;
        ++compared;
    }
    // Guards against a loop that ends early and proves nothing: the last point lies at 1802.8 s,
    // sample 9014, so up to 8999 samples can be compared.
    EXPECT_GT(compared, 8900);
}

// Point k has the same voltage in both sources and only the unit and its factor differ, so the
// converted words have to agree. The highest peak is 90 mV, below the 156 mV limit, which is why
// both expect range exponent 0.
TEST(AndiImport, TheSameSignalInMicrovoltsAndVoltsGivesTheSameFile)
{
    QTemporaryDir dir;
    QByteArray words[2];
    const std::pair<std::string, double> units[] = {{"microvolts", 1000}, {"V", 0.001}};
    for (int k = 0; k < 2; ++k) {
        AndiContent s;
        s.unit = units[k].first;
        s.values = sampled(5, 3000, units[k].second, {{100, 30, 2}, {400, 90, 3}});
        const QString src = dir.filePath(QStringLiteral("u%1.cdf").arg(k));
        ASSERT_TRUE(writeAndi(src, s));
        const ImportedHrm h = buildImportedHrm(readTrace(src, {}), settingsWith(200));
        EXPECT_EQ(h.rangeExponent, 0);
        // Only the signal is compared: the first 40 bytes, the passport, are cut off, and so is
        // the tail of one 16-bit word per comment character plus one more.
        words[k] = h.bytes.mid(40, h.bytes.size() - 40 - 2 * (h.comment.size() + 1));
    }
    // float rounding of the two sources may move a count here and there, no more
    ASSERT_EQ(words[0].size(), words[1].size());
    const auto a = hrmWords(words[0]), b = hrmWords(words[1]);
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_LE(std::abs(a[i] - b[i]), 1) << i;
}

// One source fills what it can and the other lacks name and date and has an unknown detector. Both
// go into the same folder, so the second also shows that the numbering continues.
TEST(AndiImport, PassportCommentAndDateComeFromTheSample)
{
    QTemporaryDir dir;
    AndiContent s;
    s.values = sampled(5, 2000, 1000);
    s.injectionVolume = 1.0f;
    const QString src = dir.filePath(QStringLiteral("run.cdf"));
    ASSERT_TRUE(writeAndi(src, s));
    const ImportOutcome o = importIntoFolder(src, dir.path(), {}, settingsWith(200));
    const auto w = hrmWords(readWholeFile(o.target));
    EXPECT_EQ(w[0], 5);
    EXPECT_EQ(w[1], 1);   // ПИД, the first line of the detector dictionary
    EXPECT_EQ(w[8], 1);   // row 10, the sample volume in µl
    EXPECT_EQ(w[13], 4);
    EXPECT_EQ(w[18], 0);
    // The last word of the file is the filter time passed in the settings, in ms.
    EXPECT_EQ(w.back(), 200);
    EXPECT_EQ(readComment(o.target), QStringLiteral("Бензин АИ-95 партия 7 14.03.2025 10:22"));
    // The clock reading of the stamp is expected as it was written, seconds included; the +0300
    // behind it does not shift it. The comment above shows the same time to the minute only.
    EXPECT_EQ(modificationTime(o.target), QDateTime(QDate(2025, 3, 14), QTime(10, 22, 33)));
    const QString unfilled = o.hrm.unfilled.join(QLatin1Char(','));
    EXPECT_TRUE(unfilled.contains(QStringLiteral("газ-носитель")));
    EXPECT_TRUE(unfilled.contains(QStringLiteral("колонка")));
    EXPECT_FALSE(o.hrm.unfilled.contains(QStringLiteral("детектор")));
    EXPECT_FALSE(unfilled.contains(QStringLiteral("объем пробы")));
    EXPECT_FALSE(unfilled.contains(QStringLiteral("дата")));
    EXPECT_TRUE(o.report().contains(QStringLiteral("Не заполнено: ")));

    AndiContent bare;
    bare.values = sampled(5, 2000, 1000);
    // ECD matches neither dictionary line, so the passport word is 0 and the report quotes the
    // name. Without a sample name the comment falls back to the source's base name, and without a
    // stamp no date follows it.
    bare.detectorName = "ECD";
    bare.sampleName.clear();
    bare.injectionStamp.clear();
    ASSERT_TRUE(writeAndi(dir.filePath(QStringLiteral("bare.cdf")), bare));
    const ImportOutcome b = importIntoFolder(dir.filePath(QStringLiteral("bare.cdf")), dir.path(), {}, settingsWith(200));
    EXPECT_EQ(QFileInfo(b.target).fileName(), QStringLiteral("H2a.hrm"));  // after H1a, the first import
    EXPECT_EQ(readComment(b.target), QStringLiteral("bare"));
    EXPECT_EQ(hrmWords(readWholeFile(b.target))[1], 0);
    const QString missing = b.hrm.unfilled.join(QLatin1Char(','));
    EXPECT_TRUE(missing.contains(QStringLiteral("детектор («ECD» нет в словаре)")));
    EXPECT_TRUE(missing.contains(QStringLiteral("дата анализа")));
    EXPECT_TRUE(missing.contains(QStringLiteral("имя пробы")));
}

TEST(AndiImport, GapsSaturationAndUnevenTimesAreTold)
{
    QTemporaryDir dir;
    // three points without a value bridged by the straight line between their neighbours
    AndiContent gaps;
    gaps.values = sampled(5, 2000, 1000);
    // At 5 Hz these points lie from 100.0 to 100.4 s, on the quiet baseline between the peaks at
    // 60 and 300 s. The bridge is therefore almost level, and the mean of samples 500 and 504
    // serves for both samples checked below.
    gaps.values[500] = gaps.values[501] = gaps.values[502] = std::nanf("");
    ASSERT_TRUE(writeAndi(dir.filePath(QStringLiteral("gaps.cdf")), gaps));
    const ImportOutcome g = importIntoFolder(dir.filePath(QStringLiteral("gaps.cdf")), dir.path(), {}, settingsWith(200));
    EXPECT_TRUE(g.hrm.said.join(QLatin1Char('|')).contains(QStringLiteral("3 точек без значения")));
    Loaded lg = load(g.target, 200);
    const auto& sg = lg.p->chrom.samples;
    // point k of the source is sample k (its time (k) / 5 s... sample i at i / 5 s)
    EXPECT_NEAR(sg[501], (sg[500] + sg[504]) / 2.0, 1.0);
    EXPECT_NEAR(sg[502], (sg[500] + sg[504]) / 2.0, 1.0);

    // a peak cut flat at the source's limit
    AndiContent flat;
    flat.values = sampled(5, 2000, 1000, {{200, 900, 3}});
    // Cutting the 900 mV peak at 500 mV leaves a flat top about 6.5 s wide, some 32 equal points
    // in a row.
    for (float& v : flat.values) v = std::min(v, 500000.0f);
    ASSERT_TRUE(writeAndi(dir.filePath(QStringLiteral("flat.cdf")), flat));
    const ImportedHrm f = buildImportedHrm(readTrace(dir.filePath(QStringLiteral("flat.cdf")), {}), settingsWith(200));
    EXPECT_TRUE(f.said.join(QLatin1Char('|')).contains(QStringLiteral("насыщен"))) << f.said.join(QLatin1Char('|')).toStdString();
    AndiContent round;
    // The control: the same peak, uncut, must not be reported, so height alone does not bring the
    // message.
    round.values = sampled(5, 2000, 1000, {{200, 900, 3}});
    ASSERT_TRUE(writeAndi(dir.filePath(QStringLiteral("round.cdf")), round));
    const ImportedHrm r = buildImportedHrm(readTrace(dir.filePath(QStringLiteral("round.cdf")), {}), settingsWith(200));
    EXPECT_FALSE(r.said.join(QLatin1Char('|')).contains(QStringLiteral("насыщен")));

    // one time per point, unevenly spaced: resampled to a storable rate, peaks kept in place
    AndiContent uneven;
    uneven.interval.reset();
    for (int k = 0; k < 4000; ++k) {
        // The times swing by up to 0.05 s around a step of 0.25 s, so the steps vary between
        // roughly 0.22 and 0.28 s but the times still rise. The mean of 4 Hz is the rate expected
        // below.
        const double t = k * 0.25 + 0.05 * std::sin(k * 0.7);
        uneven.retention.push_back(float(t));
        // The value is taken at the shifted time, so a reader that assumed even spacing would
        // distort the peaks.
        uneven.values.push_back(float(traceMv(t, {{300, 50, 3}, {700, 20, 3}}) * 1000));
    }
    ASSERT_TRUE(writeAndi(dir.filePath(QStringLiteral("uneven.cdf")), uneven));
    const ImportOutcome u = importIntoFolder(dir.filePath(QStringLiteral("uneven.cdf")), dir.path(), {}, settingsWith(200));
    EXPECT_TRUE(u.hrm.resampled);
    EXPECT_EQ(u.hrm.rate.word, 4);
    EXPECT_TRUE(u.hrm.said.join(QLatin1Char('|')).contains(QStringLiteral("неравномерны")));
    Loaded lu = load(u.target, 200);
    EXPECT_NEAR(apexTime(lu.p->chrom, 300, 10), 300, 0.25);
    EXPECT_NEAR(apexTime(lu.p->chrom, 700, 10), 700, 0.25);
}

TEST(AndiImport, FilesThatCannotBecomeAChromatogramAreRefusedByName)
{
    struct Case {
        const char* what;
        AndiContent content;
        int tf;
        QStringList told;
    };
    AndiContent noOrdinate;
    noOrdinate.withOrdinate = false;
    noOrdinate.values = std::vector<float>(500, 1.0f);
    AndiContent noTime;
    noTime.values = std::vector<float>(500, 1.0f);
    noTime.interval.reset();
    AndiContent empty;
    AndiContent allNan;
    allNan.values = std::vector<float>(500, std::nanf(""));
    AndiContent shortRun;
    // The default interval of 0.2 s stays, so the only thing wrong with this source is its 50
    // points, fewer than the 80 the message asks for.
    shortRun.values = std::vector<float>(50, 1.0f);
    // 1 Hz, 1.1 million points: w 34 would need Тф 34000 ms, more than the last word holds
    AndiContent tooLong;
    tooLong.interval = 1.0f;
    // 1100000 / 32768 is about 33.6, hence the decimation of 34 in the message; at 1 Hz each point
    // takes 1000 ms.
    tooLong.values = std::vector<float>(1'100'000, 1.0f);
    const Case cases[] = {
        {"no signal variable", noOrdinate, 200, {QStringLiteral("ordinate_values")}},
        {"no time base", noTime, 200, {QStringLiteral("actual_sampling_interval"), QStringLiteral("raw_data_retention")}},
        {"an empty signal", empty, 200, {QStringLiteral("сигнал пуст")}},
        {"NaN everywhere", allNan, 200, {QStringLiteral("ни одна из 500 точек")}},
        {"too short", shortRun, 200, {QStringLiteral("коротка"), QStringLiteral("не меньше 80")}},
        {"past the file's word limit", tooLong, 200,
         {QStringLiteral("1100000 точек"), QStringLiteral("прореживания 34"), QStringLiteral("Тф 34000 мс")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("bad.cdf"));
        ASSERT_TRUE(writeAndi(src, c.content));
        const QString folder = dir.filePath(QStringLiteral("DATA/IMP"));
        try {
            // A plain try lets the message be examined; ADD_FAILURE is reached only if no
            // exception came.
            importIntoFolder(src, folder, {}, settingsWith(c.tf));
            ADD_FAILURE() << "imported";
        } catch (const ImportError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Файл ") + src + QStringLiteral(" не импортирован: ")));
            for (const QString& t : c.told) EXPECT_TRUE(e.message().contains(t)) << e.message().toStdString();
        }
        // A refusal must leave no half-written file. A folder that was never created lists as
        // empty too, so both outcomes pass.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    }
    // not a netCDF file at all, and no file at all
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("junk.cdf")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The first four bytes are the signature of a classic netCDF file, so a look at the signature
    // alone would accept it. The hex escape ends before the g, which is not a hex digit.
    junk.write("CDF\x01garbage that is no netCDF header");
    junk.close();
    EXPECT_THROW(readTrace(junk.fileName(), {}), ImportError);
    // A missing file raises IoError, unlike a file that exists but cannot be imported.
    EXPECT_THROW(readTrace(dir.filePath(QStringLiteral("none.cdf")), {}), IoError);
    QFile text(dir.filePath(QStringLiteral("text.cdf")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("0.1,2\n0.2,3\n");
    text.close();
    try {
        readTrace(text.fileName(), {});
        ADD_FAILURE() << "read";
    } catch (const ImportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("не файл netCDF"))) << e.message().toStdString();
    }
}

// The same trace written by different programs' text exports gives the same file.
TEST(TextImport, DecimalStylesSeparatorsAndUnitsReadAlike)
{
    // line must convert to a plain function pointer, so the lambdas below may not capture
    // anything. notes lists what the reader has to say about guessed units; an empty list demands
    // silence.
    struct Case {
        const char* what;
        QString heading;
        QString (*line)(double minutes, double mv);
        ImportOptions options;
        QStringList notes;
    };
    const auto commaPoint = [](double m, double mv) { return QString::asprintf("%.5f,%.4f", m, mv); };
    const auto semicolonComma = [](double m, double mv) {
        // asprintf writes a decimal point in any locale, so replacing every point gives decimal
        // commas while the semicolon stays the separator.
        return QString::asprintf("%.5f;%.1f", m, mv * 1000).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    const auto tabSeconds = [](double m, double mv) { return QString::asprintf("%.3f\t%.7f", m * 60, mv / 1000); };
    const auto milliseconds = [](double m, double mv) { return QString::asprintf("%.0f;%.4f", m * 60000, mv); };
    const auto blanksComma = [](double m, double mv) {
        return QString::asprintf("  %.5f   %.4f", m, mv).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    const Case cases[] = {
        {"comma, point, minutes and mV named", QStringLiteral("Time (min),Signal (mV)"), commaPoint, {}, {}},
        {"semicolon, decimal comma, µV", QStringLiteral("Время, мин;Сигнал, мкВ"), semicolonComma, {}, {}},
        {"tab, seconds and V named", QStringLiteral("\"time [s]\"\t\"signal [V]\""), tabSeconds, {}, {}},
        {"no heading: minutes and mV taken and said", QString(), blanksComma, {},
         {QStringLiteral("время взято в минутах"), QStringLiteral("значения взяты в мВ")}},
        {"no heading, units by option", QString(), tabSeconds, {TimeUnit::Seconds, QStringLiteral("V")}, {}},
        {"milliseconds named", QStringLiteral("Time [ms];Signal [mV]"), milliseconds, {}, {}},
    };
    // The first row of the table sets the reference, and the others are compared with it, not with
    // the computed signal.
    QByteArray reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QString text = c.heading.isEmpty() ? QString() : c.heading + QStringLiteral("\r\n");
        for (int k = 0; k < 3000; ++k) {
            const double t = k * 0.2;
            // Five decimals of a minute round the time to within 0.0003 s. Against a step of 0.2 s
            // that must still pass as an even spacing, or resampled below would be true.
            text += c.line(t / 60, traceMv(t, {{120, 40, 2}, {400, 9, 3}})) + QStringLiteral("\r\n");
        }
        const QString src = dir.filePath(QStringLiteral("trace.csv"));
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        const ImportedTrace t = readTrace(src, c.options);
        const ImportedHrm h = buildImportedHrm(t, settingsWith(200));
        EXPECT_EQ(h.rate.word, 5);
        EXPECT_FALSE(h.resampled);
        EXPECT_EQ(h.sourcePoints, 3000);
        const QString said = (t.notes + h.said).join(QLatin1Char('|'));
        for (const QString& n : c.notes) EXPECT_TRUE(said.contains(n)) << said.toStdString();
        if (c.notes.isEmpty()) {
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        }
        // Only the signal words behind the 40-byte passport are taken; the comment and filter time
        // at the end stay out of the comparison.
        const QByteArray raw = h.bytes.mid(40, 2 * h.rawWords);
        if (reference.isEmpty()) {
            reference = raw;
            continue;
        }
        ASSERT_EQ(raw.size(), reference.size());
        const auto a = hrmWords(raw), b = hrmWords(reference);
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_LE(std::abs(a[i] - b[i]), 1) << i;
    }
}

TEST(TextImport, ALineThatIsNoPairOfNumbersIsRefusedWithItsNumber)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("bad.csv"));
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("time,signal\n0.0,1.0\n0.1,abc\n0.2,1.0\n");
    f.close();
    try {
        readTrace(src, {});
        ADD_FAILURE() << "read";
    } catch (const ImportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("строка 3"))) << e.message().toStdString();
    }
}

// import, then hrmgen --dump: the program's samples are the source's points within one count,
// at the source's times within one sample period.
TEST(ImportRoundTrip, HrmgenDumpShowsTheSourceSamples)
{
    QTemporaryDir dir;
    QString text = QStringLiteral("t, s;U, mV\n");
    std::vector<double> source;
    for (int k = 0; k < 4000; ++k) {
        // The first point stands one interval after the injection, at 0.08 s, so point k falls
        // exactly on the time of word k + 1.
        const double t = (k + 1) / 12.5;
        source.push_back(traceMv(t, {{100, 60, 1.5}, {250, 140, 2}}));
        text += QString::asprintf("%.2f;%.5f\n", t, source.back()).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    const QString src = dir.filePath(QStringLiteral("trace.txt"));
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    const ImportOutcome o = importIntoFolder(src, dir.filePath(QStringLiteral("DATA/X")), {}, settingsWith(80));
    ASSERT_EQ(o.hrm.rate.word, 12);
    // no treat.dat in the workspace: the dump takes Тф 200 ms, w = nearest(2.5) = 2
    const ze6r::testing::ToolRun dump = ze6r::testing::runTool(QStringLiteral(ZE6R_BINARY_DIR "/tools/hrmgen/hrmgen"),
        {QStringLiteral("--dump"), o.target, QStringLiteral("--workspace"), dir.path()}, 30000);
    ASSERT_EQ(dump.code, 0) << dump.err.toStdString();
    const QStringList lines = dump.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_TRUE(lines.contains(QStringLiteral("decimation: 2")));
    const auto at = lines.indexOf(QStringLiteral("samples:"));
    ASSERT_GT(at, 0);
    const double count = o.hrm.countMv;
    // w = 2: a sample is the last word of its group, source point 2i - 1 (at 2i / 12.5 s)
    const double offset = source[15];
    // The level subtracted is that of sample 8, whose source point is 2 * 8 - 1 = 15. The last
    // sample compared, 1990, uses point 3979 of 4000, so the index stays in range.
    int compared = 0;
    for (int i = 9; i <= 1990; ++i) {
        const double expected = (source[static_cast<std::size_t>(2 * i - 1)] - offset) / count;
        ASSERT_NEAR(lines[at + i].toDouble(), expected, 1.0) << "sample " << i;
        ++compared;
    }
    EXPECT_EQ(compared, 1982);
}

// A source whose points lie halfway between the file's word times (a first point 0.03 s after
// the injection at 50 Hz): every word takes the later point, none is taken twice or passed over,
// however the interval worked out from the table's times rounds.
TEST(TextImport, PointsHalfwayBetweenWordTimesAreTakenOnceEach)
{
    // On a ramp each point has its own value, so a point taken twice or skipped shows up as an
    // error of 0.01 mV.
    QTemporaryDir dir;
    QString text = QStringLiteral("t (s),U (mV)\n");
    for (int k = 0; k < 6000; ++k) text += QString::asprintf("%.6f,%.4f\n", 0.03 + k * 0.02, k * 0.01);
    const QString src = dir.filePath(QStringLiteral("ramp.csv"));
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    // A filter time of 20 ms equals the interval at 50 Hz, so the decimation is 1 and each word
    // can be checked as a sample of its own.
    const ImportOutcome o = importIntoFolder(src, dir.path(), {}, settingsWith(20));
    ASSERT_FALSE(o.hrm.resampled);
    Loaded l = load(o.target, 20);
    const Chromatogram& c = l.p->chrom;
    ASSERT_EQ(c.decimation, 1);
    // sample i (at i / 50 s) is the point at i / 50 + 0.01 s: point i - 1, 0.01 mV a point,
    // less sample 8 (point 7)
    for (int i = 20; i < 5950; ++i) {
        // Sample 20, at 0.40 s, takes point 19, at 0.03 + 19 * 0.02 = 0.41 s: 0.19 mV less the
        // 0.07 mV of point 7 gives 0.12 mV.
        const double expected = (i - 1) * 0.01 - 7 * 0.01;
        ASSERT_NEAR(c.samples[i] * o.hrm.countMv, expected, o.hrm.countMv) << "sample " << i;
    }
}
