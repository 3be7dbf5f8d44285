/*
 * Exercises the generator at two levels: the finished byte stream from buildHrm, decoded back into
 * words, and the sample vector from synthesiseRaw, examined before any serialising. Each test
 * fills its own HrmSpec and leaves the other fields at their defaults, so the tests share no state
 * and can run in any order.
 */
#include "chromatogram/hrm_generator.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>

using namespace ze6r;

namespace {
// Reads signed 16-bit words, so -2 survives the round trip; an odd trailing byte would be dropped
// silently.
std::vector<int> wordsOf(const QByteArray& b)
{
    std::vector<int> w;
    for (qsizetype k = 0; k + 1 < b.size(); k += 2) w.push_back(qFromLittleEndian<std::int16_t>(b.constData() + k));
    return w;
}
}  // namespace

TEST(HrmGenerator, LaysOutHeaderRawCommentMarksAndLastWord)
{
    HrmSpec s;
    s.frequencyWord = 6;
    s.header[1] = 7;
    s.header[14] = 99;  // replaced by the comment length
    s.header[18] = 99;  // replaced by the number of marks
    s.header[19] = 3;
    s.raw = {1, -2, 32767};
    s.comment = QStringLiteral("Аб");
    s.marks = {{5, 9, 'B'}};
    s.lastWord = 240;
    const std::vector<int> w = wordsOf(buildHrm(s));
    // 20 header words, 3 raw, 2 comment characters, 3 for the single mark and 1 last word. It must
    // be an ASSERT because the indexing below relies on the size.
    ASSERT_EQ(w.size(), 20u + 3 + 2 + 3 + 1);
    EXPECT_EQ(w[0], 6);
    EXPECT_EQ(w[1], 7);
    EXPECT_EQ(w[14], 2);
    EXPECT_EQ(w[18], 1);
    EXPECT_EQ(w[19], 3);
    // The Cyrillic letters are expected as Windows-1251 codes, one per word and not sign-extended.
    EXPECT_EQ(std::vector<int>(w.begin() + 20, w.end()),
              (std::vector<int>{1, -2, 32767, 0xC0, 0xE1, 5, 9, 'B', 240}));
}

TEST(HrmGenerator, FrequencyCodes)
{
    // Exact comparison works because these fractions are representable in binary.
    EXPECT_EQ(adcFrequencyOfWord(12), 12.5L);
    EXPECT_EQ(adcFrequencyOfWord(6), 6.25L);
    EXPECT_EQ(adcFrequencyOfWord(3), 3.125L);
    EXPECT_EQ(adcFrequencyOfWord(25), 25.0L);
}

TEST(HrmGenerator, SynthesisedPeakSitsOnTheDriftingBaseline)
{
    HrmSpec s;
    s.frequencyWord = 12;
    s.durationSec = 120;
    s.baselineCounts = 100;
    s.driftCountsPerMin = 60;
    s.peaks = {{60.0, 5000, 2.0}};
    const std::vector<std::int16_t> raw = synthesiseRaw(s);
    ASSERT_EQ(raw.size(), 1500u);
    // raw word r lies at (r + 1) / 12.5 s: word 749 at 60 s is the apex, on a baseline of 160
    EXPECT_EQ(std::max_element(raw.begin(), raw.end()) - raw.begin(), 749);
    // 100 base + 60 drift after one minute + 5000 peak height.
    EXPECT_EQ(raw[749], 5160);
    EXPECT_EQ(raw[0], 100);       // 0.08 s: drift 0.08, below half a count
    EXPECT_EQ(raw[1499], 220);    // 120 s: two minutes of drift, the peak long gone
}

TEST(HrmGenerator, TailedPeakKeepsItsHeightAndLeansLate)
{
    HrmSpec s;
    s.frequencyWord = 12;
    s.durationSec = 100;
    s.peaks = {{50.0, 4000, 1.0, 3.0}};
    const std::vector<std::int16_t> raw = synthesiseRaw(s);
    const auto top = std::max_element(raw.begin(), raw.end());
    EXPECT_NEAR(*top, 4000, 1);
    // Measured from the maximum found, so the comparison does not assume the tail leaves the apex
    // at 50 s.
    const auto apex = top - raw.begin();
    EXPECT_GT(raw[apex + 40], 4 * raw[apex - 40]);  // 3.2 s after the apex against 3.2 s before
}

TEST(HrmGenerator, NoiseFollowsTheSeed)
{
    HrmSpec s;
    s.frequencyWord = 12;
    s.durationSec = 40;
    s.noiseCounts = 20;
    s.seed = 7;
    const auto a = synthesiseRaw(s);
    EXPECT_EQ(synthesiseRaw(s), a);
    s.seed = 8;
    EXPECT_NE(synthesiseRaw(s), a);
    double sum = 0, sq = 0;
    for (auto v : a) {
        sum += v;
        sq += double(v) * v;
    }
    const double mean = sum / a.size();
    // 40 s at 12.5 Hz gives 500 samples; for independent noise the mean's standard error is 20 /
    // sqrt(500), about 0.9.
    EXPECT_NEAR(mean, 0, 3);
    EXPECT_NEAR(std::sqrt(sq / a.size() - mean * mean), 20, 2);
}

TEST(HrmGenerator, GivenRawWordsWinOverSynthesis)
{
    HrmSpec s;
    s.raw = {4, 5};
    // Duration and peak are set so that any synthesis would show up in the result.
    s.durationSec = 100;
    s.peaks = {{50.0, 4000, 1.0}};
    EXPECT_EQ(synthesiseRaw(s), (std::vector<std::int16_t>{4, 5}));
}
