#include "app/program.h"
#include "common/real6.h"
#include "marking/detection.h"
#include "marking/pipeline.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ze6r;

namespace {

void setSignal(Program& p, const std::vector<int>& x)
{
    p.chrom.sampleCount = static_cast<std::uint16_t>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) p.chrom.samples[i + 1] = static_cast<std::int16_t>(x[i]);
}

// A flat lead of `lead` samples at 0, a rise of `step` counts for `rise` samples, a plateau of
// `plateau` samples, the same fall, and a flat tail.
void appendPeak(std::vector<int>& x, int lead, int step, int rise, int plateau, int tail = 20)
{
    for (int i = 0; i < lead; ++i) x.push_back(0);
    for (int i = 1; i <= rise; ++i) x.push_back(step * i);
    for (int i = 0; i < plateau; ++i) x.push_back(step * rise);
    for (int i = rise - 1; i >= 0; --i) x.push_back(step * i);
    for (int i = 0; i < tail; ++i) x.push_back(0);
}

Program program(long double minPeakMv = 0.5L, std::int16_t filterMs = 200)
{
    Program p;
    p.method.minPeakMv = toReal6(minPeakMv);
    p.method.filterTimeMs = filterMs;
    p.state.viewState = 1;
    return p;
}

std::string kinds(const Program& p)
{
    std::string s;
    for (int i = 1; i <= p.peaks.peakCount; ++i) s += p.peaks.peakKind[i];
    return s;
}

}  // namespace

TEST(Detection, ThresholdsFollowUpMinAndRange)
{
    Program p = program(0.5L);
    DetectionThresholds t = detectionThresholds(p);
    EXPECT_EQ(t.gain, 1);
    EXPECT_EQ(t.thr, toReal6(1.048576L));
    EXPECT_EQ(t.half, toReal6(0.524288L));

    p.chrom.rangeExponent = 2;
    t = detectionThresholds(p);
    EXPECT_EQ(t.gain, 100);
    EXPECT_EQ(t.thr, toReal6(0.01048576L));
}

TEST(Detection, UpMinBeyondTheRealRangeOfTheThresholdFindsNoPeak)
{
    Program p = program(1e38L);  // thr would be 2.1e38 counts, beyond the largest Real6
    p.chrom.sampleCount = 100;
    for (int i = 40; i <= 60; ++i) p.chrom.samples[i] = static_cast<std::int16_t>(1000 * (i <= 50 ? i - 40 : 60 - i));
    EXPECT_NO_THROW(detectPeaks(p));
    EXPECT_EQ(p.peaks.peakCount, 0);
}

TEST(Detection, MinWidthIsTwoSecondsOfSignalSamples)
{
    struct Case { std::int16_t filterMs; long double adc; std::int64_t minWidth; std::int16_t filterAfter; };
    const Case cases[] = {
        {200, 16.0L, 10, 200},
        {300, 16.0L, 7, 300},  // nearest(6.67)
        {0, 12.5L, 25, 80},    // a filter time of 0 becomes one raw sample period first
    };
    for (const Case& c : cases) {
        Program p = program(0.5L, c.filterMs);
        p.chrom.adcFrequency = c.adc;
        EXPECT_EQ(detectionThresholds(p).minWidth, c.minWidth) << c.filterMs;
        EXPECT_EQ(p.method.filterTimeMs, c.filterAfter) << c.filterMs;
    }
}

TEST(Detection, RiseOfTwoCountsOpensAPeakAndOneDoesNot)
{
    // Up min 0.5 mV at gain 1: thr is 1.048576 counts.
    std::vector<int> steep;
    appendPeak(steep, 20, 2, 60, 0);
    Program p = program();
    setSignal(p, steep);
    detectPeaks(p);
    ASSERT_EQ(p.peaks.peakCount, 1);
    EXPECT_EQ(p.peaks.peakStart[1], 19);  // k - 1 for the first k with x[k+1] - x[k] = 2
    // Falling closes at the first pair whose difference is 0 or more (half is 0.524288).
    EXPECT_EQ(p.peaks.peakEnd[1], 139);
    EXPECT_EQ(p.peaks.peakEndLevel[1], 2);
    EXPECT_EQ(p.peaks.peakApex[1], 80);
    EXPECT_EQ(p.peaks.peakApexLevel[1], 120);
    EXPECT_EQ(p.peaks.peakKind[1], 'M');

    std::vector<int> gentle;
    appendPeak(gentle, 20, 1, 120, 0);
    Program q = program();
    setSignal(q, gentle);
    detectPeaks(q);
    EXPECT_EQ(q.peaks.peakCount, 0);
}

TEST(Detection, HeightExactlyUpMinIsAcceptedAndJustAboveIsNot)
{
    std::vector<int> x;
    appendPeak(x, 20, 2, 60, 0);  // 120 counts high: 120 × 10000 / 2^21 mV
    const long double exact = 120.0L * 10000.0L / 2097152.0L;
    struct Case { long double upMin; int count; };
    const Case cases[] = {{exact, 1}, {exact * (1 + 1e-9L), 0}, {exact * (1 - 1e-9L), 1}};
    for (const Case& c : cases) {
        Program p = program(c.upMin);
        setSignal(p, x);
        detectPeaks(p);
        EXPECT_EQ(p.peaks.peakCount, c.count) << static_cast<double>(c.upMin);
    }
}

TEST(Detection, CandidateNarrowerThanMinWidthIsRejected)
{
    // Тф 200 ms: minWidth 10. Width = 2 × rise + plateau.
    struct Case { int plateau; int count; };
    for (const Case& c : {Case{3, 0}, Case{4, 1}}) {
        std::vector<int> x;
        appendPeak(x, 20, 50, 3, c.plateau);
        Program p = program();
        setSignal(p, x);
        detectPeaks(p);
        ASSERT_EQ(p.peaks.peakCount, c.count) << c.plateau;
        if (c.count == 1) {
            EXPECT_EQ(p.peaks.peakEnd[1] - p.peaks.peakStart[1], 10);
        }
    }
}

TEST(Detection, RejectedCandidateIsOverwrittenByTheNext)
{
    std::vector<int> x;
    appendPeak(x, 20, 50, 3, 0);   // too narrow
    appendPeak(x, 10, 50, 3, 10);  // wide enough
    Program p = program();
    setSignal(p, x);
    detectPeaks(p);
    ASSERT_EQ(p.peaks.peakCount, 1);
    EXPECT_GT(p.peaks.peakStart[1], 30);
}

TEST(Detection, SignalsWithoutACompletePeakGiveNone)
{
    std::vector<int> rising;
    for (int i = 0; i < 200; ++i) rising.push_back(i < 20 ? 0 : 5 * (i - 20));
    std::vector<int> openAtEnd;
    appendPeak(openAtEnd, 20, 50, 10, 0, 0);
    openAtEnd.resize(openAtEnd.size() - 5);  // the fall ends before the walk closes it
    const std::vector<std::vector<int>> cases = {
        std::vector<int>(300, 7),  // flat
        rising,
        openAtEnd,
        {0, 0, 5000},  // N = 3: the loop runs for k = 2 .. N - 2 only
        {0, 5000},
        {},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Program p = program();
        setSignal(p, cases[i]);
        detectPeaks(p);
        EXPECT_EQ(p.peaks.peakCount, 0) << "signal " << i;
    }
}

TEST(Detection, StopsAfter255AcceptedPeaksAndSaysWhere)
{
    std::vector<int> x;
    for (int i = 0; i < 300; ++i) appendPeak(x, 10, 50, 3, 6, 0);
    Program p = program();
    p.chrom.adcFrequency = 12.5L;
    p.chrom.decimation = 3;  // 0.24 s a sample
    QStringList told;
    p.ui.inform = [&told](const QString& t) { told << t; };
    setSignal(p, x);
    detectPeaks(p);
    ASSERT_EQ(p.peaks.peakCount, 255);
    // Each peak spans 22 samples; peak i starts one sample before its rise.
    for (int i : {1, 2, 255}) EXPECT_EQ(p.peaks.peakStart[i], 22 * (i - 1) + 9) << i;
    tellWhereMarkingStopped(p);
    // Peak 255 ends at sample 22 × 254 + 21 = 5609, 1346.16 s; the signal has 6600 samples, 1584 s.
    EXPECT_EQ(told, QStringList{QStringLiteral("Отмечено 255 пиков, больше список не вмещает: разметка остановлена на "
                                               "22.44 мин из 26.40 мин, дальше пики не отмечены. При большем Up min "
                                               "отмечается меньше пиков.")});

    // 254 peaks fit: nothing to tell.
    x.resize(254 * 22);
    x.insert(x.end(), 20, 0);
    setSignal(p, x);
    told.clear();
    detectPeaks(p);
    tellWhereMarkingStopped(p);
    EXPECT_EQ(p.peaks.peakCount, 254);
    EXPECT_TRUE(told.isEmpty());
}

// The window repaints behind a message: when the stop is told, the new peaks already carry no
// name an earlier chromatogram left in the list.
TEST(Detection, StopIsToldOnceTheNewPeaksAreUnnamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("SPACE")));
    std::vector<int> x;
    for (int i = 0; i < 300; ++i) appendPeak(x, 10, 50, 3, 6, 0);
    auto program = std::make_unique<Program>();
    Program& p = *program;
    p.programDir = dir.path();
    p.method.minPeakMv = toReal6(0.5L);
    p.method.filterTimeMs = 200;
    p.state.viewState = 1;
    p.chrom.adcFrequency = 12.5L;
    p.chrom.decimation = 3;
    setSignal(p, x);
    for (int k = 1; k <= 255; ++k) p.peaks.peakName[k] = QStringLiteral("Бензол");
    QStringList namedWhenTold;
    p.ui.inform = [&p, &namedWhenTold](const QString& t) {
        if (!t.startsWith(QStringLiteral("Отмечено 255 пиков"))) return;
        for (int k = 1; k <= p.peaks.peakCount; ++k)
            if (p.peaks.peakName[k] != QLatin1String("?")) namedWhenTold << QString::number(k);
        namedWhenTold << QStringLiteral("told");
    };
    markPeaks(p);
    EXPECT_EQ(namedWhenTold, QStringList{QStringLiteral("told")});
}

TEST(Detection, PeakOpeningBeforeSample11TakesTheFirstSampleAsStartLevel)
{
    std::vector<int> x = {-10, 0, 0, 0, 0};
    for (int i = 1; i <= 10; ++i) x.push_back(50 * i);
    for (int i = 9; i >= 0; --i) x.push_back(50 * i);
    for (int i = 0; i < 20; ++i) x.push_back(0);
    Program p = program();
    setSignal(p, x);
    detectPeaks(p);
    ASSERT_EQ(p.peaks.peakCount, 1);
    EXPECT_EQ(p.peaks.peakStart[1], 4);
    EXPECT_EQ(p.peaks.peakStartLevel[1], -10);
}

TEST(Detection, JumpBeyondSixteenBitsIsStillARise)
{
    // 32767 - (-32768) wraps to -1 in 16 bits; it must count as a rise.
    std::vector<int> x(20, -32768);
    for (int i = 0; i < 20; ++i) x.push_back(32767);
    for (int i = 0; i < 20; ++i) x.push_back(-32768);
    Program p = program();
    setSignal(p, x);
    detectPeaks(p);
    ASSERT_EQ(p.peaks.peakCount, 1);
    EXPECT_EQ(p.peaks.peakStart[1], 19);
}

struct GroupCase {
    const char* name;
    std::vector<std::array<int, 3>> peaks;  // start, end, start level (end levels 0)
    std::string kinds;
};

class Classification : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Classification, KindsFollowBoundariesAndValleys)
{
    const GroupCase& c = GetParam();
    Program p = program();
    p.state.editCommand = 3;
    p.peaks.peakCount = static_cast<std::uint8_t>(c.peaks.size());
    for (std::size_t i = 0; i < c.peaks.size(); ++i) {
        p.peaks.peakStart[i + 1] = static_cast<std::uint16_t>(c.peaks[i][0]);
        p.peaks.peakEnd[i + 1] = static_cast<std::uint16_t>(c.peaks[i][1]);
        p.peaks.peakStartLevel[i + 1] = static_cast<std::int16_t>(c.peaks[i][2]);
        p.peaks.peakEndLevel[i + 1] = 0;
    }
    deriveGroupKinds(p);
    EXPECT_EQ(kinds(p), c.kinds);
    EXPECT_EQ(p.state.editCommand, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Detection, Classification,
    ::testing::Values(
        GroupCase{"PairThenSingle", {{10, 20, 0}, {21, 30, 0}, {35, 45, 0}}, "BEM"},
        GroupCase{"TwoSamplesApartAreSingle", {{10, 20, 0}, {22, 30, 0}}, "MM"},
        GroupCase{"OverlapJoins", {{10, 20, 0}, {18, 30, 0}, {30, 40, 0}}, "BGE"},
        GroupCase{"FourSplitAtThirdValley", {{10, 20, 0}, {20, 30, 0}, {30, 40, -5}, {40, 50, 0}}, "BEBE"},
        GroupCase{"ValleyBeforeLastPeak", {{10, 20, 0}, {20, 30, -5}}, "MM"},
        GroupCase{"ValleyAfterFirstPeak", {{10, 20, 0}, {20, 30, -5}, {30, 40, 0}}, "MBE"},
        GroupCase{"TwoGroupsBothScanned", {{10, 20, 0}, {20, 30, 0}, {40, 50, 0}, {50, 60, 0}, {60, 70, -1}},
                  "BEBEM"},
        // Baseline from 100 at sample 10 to 0 at sample 40: 67 at sample 20, 33 at sample 30.
        GroupCase{"AboveSlopedBaselineKeepsGroup", {{10, 20, 100}, {20, 30, 70}, {30, 40, 40}}, "BGE"},
        GroupCase{"BelowSlopedBaselineSplits", {{10, 20, 100}, {20, 30, 60}, {30, 40, 40}}, "MBE"},
        // Baseline from 1 (or 5) at sample 10 to 0 at sample 14: 0.5 (2.5) at sample 12, which
        // rounds to the even 0 (2).
        GroupCase{"HalfwayBaselineRoundsDownToEven", {{10, 12, 1}, {12, 14, 0}}, "BE"},
        GroupCase{"HalfwayBaselineRoundsDownToEvenAgain", {{10, 12, 5}, {12, 14, 2}}, "BE"},
        GroupCase{"BelowHalfwayBaselineSplits", {{10, 12, 5}, {12, 14, 1}}, "MM"},
        GroupCase{"NoPeaks", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Measurement, ApexPointsUpOrDownByTheMiddleSample)
{
    // x[mid], mid = nearest((start + end) / 2), decides the direction against the lower
    // boundary value. x lists samples 1, 2, ...
    struct Case { int start, end; std::vector<int> x; int apex; int level; };
    const Case cases[] = {
        {2, 8, {0, 10, 30, 50, 50, 40, 20, 12, 0}, 4, 50},   // up: the first of two equal maxima
        {2, 8, {0, 10, 5, 3, 3, 6, 15, 20, 0}, 4, 3},        // down: the first minimum
        {2, 8, {0, 10, 12, 15, 10, 11, 12, 20, 0}, 2, 10},   // middle equal to the lower end: down
        // mid = nearest(4.5) = 4, not 5: x[4] is not above x[7], so the peak points down
        {2, 7, {0, 10, 12, 10, 30, 12, 10, 0}, 2, 10},
        // mid = nearest(5.5) = 6
        {2, 9, {0, 10, 12, 14, 20, 5, 15, 12, 10, 0}, 6, 5},
        // longer peaks: the extreme at the end, twice in different stretches of eight, at the start
        {2, 20, {0, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 0}, 20, 40},
        {2, 20, {0, 1, 2, 3, 90, 5, 6, 7, 8, 9, 10, 11, 12, 13, 90, 15, 16, 17, 18, 2, 0}, 5, 90},
        {2, 20, {0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -7, -3, -2, -1, 0, 1, -7, 2, 0}, 13, -7},
        {2, 20, {0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -2, -1, 0, 1, 5, 9, 0}, 14, -3},
        {2, 20, {0, 50, 8, 7, 6, 5, 4, 3, 2, 1, 60, 1, 2, 3, 2, 1, 0, 1, 5, 9, 0}, 11, 60},
        {2, 30, {0, 70, 5, 9, 3, 8, 1, 7, 2, 6, 4, 0, 9, 3, 8, 1, 7, 2, 6, 4, 0, 9, 3, 8, 1, 7, 2, 6, 4, -5, 0},
         2, 70},
    };
    for (const Case& c : cases) {
        Program p = program();
        setSignal(p, c.x);
        p.peaks.peakCount = 1;
        p.peaks.peakStart[1] = static_cast<std::uint16_t>(c.start);
        p.peaks.peakEnd[1] = static_cast<std::uint16_t>(c.end);
        recomputePeakLevels(p);
        EXPECT_EQ(p.peaks.peakApex[1], c.apex) << c.start << ".." << c.end;
        EXPECT_EQ(p.peaks.peakApexLevel[1], c.level) << c.start << ".." << c.end;
        EXPECT_EQ(p.peaks.peakStartLevel[1], c.x[std::size_t(c.start - 1)]);
        EXPECT_EQ(p.peaks.peakEndLevel[1], c.x[std::size_t(c.end - 1)]);
    }
}

TEST(Measurement, NamesResetOnlyBelowThePeakTableWithNoEditPending)
{
    struct Case { std::uint8_t viewState; std::uint8_t editCommand; const char* name; };
    const Case cases[] = {{1, 0, "?"}, {3, 0, "?"}, {4, 0, "бензол"}, {1, 2, "бензол"}};
    for (const Case& c : cases) {
        Program p = program();
        setSignal(p, {0, 5, 9, 5, 0});
        p.state.viewState = c.viewState;
        p.state.editCommand = c.editCommand;
        p.peaks.peakCount = 1;
        p.peaks.peakStart[1] = 1;
        p.peaks.peakEnd[1] = 5;
        p.peaks.peakName[1] = QStringLiteral("бензол");
        recomputePeakLevels(p);
        EXPECT_EQ(p.peaks.peakName[1], QString::fromUtf8(c.name)) << int(c.viewState) << " " << int(c.editCommand);
        EXPECT_EQ(p.state.editCommand, 0);
    }
}

TEST(Measurement, StoredMarksBeyondTheSignalStayWithinIt)
{
    Program p = program();
    setSignal(p, {0, 5, 9, 5, 0});
    p.peaks.peakCount = 1;
    p.peaks.peakStart[1] = 3;
    p.peaks.peakEnd[1] = 40000;  // saved with another decimation
    recomputePeakLevels(p);
    EXPECT_EQ(p.peaks.peakEndLevel[1], 0);  // the last sample
    EXPECT_EQ(p.peaks.peakApex[1], 5);
    EXPECT_EQ(p.peaks.peakApexLevel[1], 0);
}
