/*
 * Tests how chromatogram files are loaded, reduced and rewritten. The reduction tests call
 * groupValue and reduceSignal directly and compare them with hand-worked numbers or a plain second
 * implementation. The others share the HrmFiles fixture: a test writes a file from an HrmSpec, or
 * raw bytes when it must be damaged, sets things such as the filter time and marking mode, loads
 * or saves, and then looks at the program's state, the recorded messages and the file itself.
 * Expected files are built from a changed copy of the same HrmSpec, so those comparisons cover the
 * whole file byte for byte.
 */
#include "chromatogram/hrm_file.h"

#include "app/program.h"
#include "chromatogram/hrm_generator.h"
#include "common/file_replace.h"
#include "common/io_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>

using namespace ze6r;

namespace {

// A workspace with one data folder, a program pointed at it and a record of what was said.
class HrmFiles : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so folder, program and messages start afresh.
    // H1a.hrm is only named here: no file exists until a test writes one.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("DATA/demo")));
        p_ = std::make_unique<Program>();
        p_->programDir = dir_.path();
        p_->chrom.dataFolder = QStringLiteral("demo");
        p_->ui.inform = [this](const QString& t) { said_ << t; };
        open(QStringLiteral("H1a.hrm"));
    }
    Program& p() { return *p_; }
    QString folder() const { return dir_.path() + QStringLiteral("/DATA/demo"); }
    QString path(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    void open(const QString& name) { p_->chrom.fileName = path(name); }
    void write(const HrmSpec& s, const QString& name = QStringLiteral("H1a.hrm")) { writeHrm(path(name), s); }
    void writeBytes(const QByteArray& b, const QString& name = QStringLiteral("H1a.hrm"))
    {
        replaceFile(path(name), b);
    }
    std::vector<std::int16_t> fileWords(const QString& name = QStringLiteral("H1a.hrm"))
    {
        return hrmWords(readWholeFile(path(name)));
    }
    // A loaded chromatogram to be kept when a later load is refused.
    void loadSomethingFirst()
    {
        // Loads H9a.hrm through the real loader and then names H1a.hrm again, so that a test can
        // tell samples kept from this file from samples of the refused one.
        HrmSpec s;
        s.raw = ramp(300);
        s.comment = QStringLiteral("первая");
        write(s, QStringLiteral("H9a.hrm"));
        open(QStringLiteral("H9a.hrm"));
        p().chrom.comment = QStringLiteral("первая");
        loadChromatogram(p());
        ASSERT_TRUE(said_.isEmpty());
        open(QStringLiteral("H1a.hrm"));
        p().chrom.fileName = path(QStringLiteral("H1a.hrm"));
    }
    static std::vector<std::int16_t> ramp(int n, int from = 0)
    {
        std::vector<std::int16_t> v(n);
        std::iota(v.begin(), v.end(), std::int16_t(from));
        return v;
    }

    QTemporaryDir dir_;
    std::unique_ptr<Program> p_;
    QStringList said_;
};

}  // namespace

TEST(HrmReduction, GroupValues)
{
    // For three or more words the value is a mean without the extremes: 5, 9, 7 loses 5 and 9 and
    // leaves 7. Of equal extremes one word goes: 10, 10, 10, 10, 13 loses 13 and a single 10, and
    // 30 / 3 is 10.
    struct Case {
        std::vector<std::int16_t> group;
        std::int16_t want;
    } cases[] = {
        {{17}, 17},
        {{3, -8}, -8},            // w = 2: the last word
        {{5, 9, 7}, 7},
        {{4, 4, 4}, 4},
        {{1, 5, 5, 1}, 3},        // first smallest and first largest out: 5 and 1 remain
        {{-1, -2, 0, -4}, -1},    // -3 / 2 is cut toward zero
        {{32767, 32767, 32767, 32767, -32768}, 32767},
        {{10, 10, 10, 10, 13}, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupValue(c.group.data(), int(c.group.size())), c.want) << c.group.size();
}

TEST(HrmReduction, TrimmedMeanOfEveryGroupSizeAsDefined)
{
    // Groups of 3 to 255 words, with the extremes anywhere (the last words included) and sums of
    // either sign, against the definition: the first smallest and the first largest word out, the
    // rest summed, divided by w - 2 and cut toward zero.
    std::mt19937 rng(2212);
    for (int w = 3; w <= 255; ++w) {
        for (int round = 0; round < 6; ++round) {
            // The rounds come in pairs of growing span: 40 makes ties likely, 32767 reaches the
            // 16-bit limits. Odd rounds are symmetric about zero, even ones lie mostly above it.
            const int span = round < 2 ? 40 : round < 4 ? 4000 : 32767;
            std::uniform_int_distribution<int> word(round % 2 ? -span : -span / 4, span);
            std::vector<std::int16_t> group(static_cast<std::size_t>(w));
            for (auto& v : group) v = static_cast<std::int16_t>(std::clamp(word(rng), -32768, 32767));
            if (round == 5) group[static_cast<std::size_t>(w - 1)] = -32768;
            std::vector<std::int16_t> rest = group;
            // min_element and max_element return the first of equal words. Erasing the smallest
            // before searching for the largest makes sure that two different words go even when
            // all are equal.
            rest.erase(std::min_element(rest.begin(), rest.end()));
            rest.erase(std::max_element(rest.begin(), rest.end()));
            const long sum = std::accumulate(rest.begin(), rest.end(), 0L);
            const auto want = static_cast<std::int16_t>(sum / (w - 2));
            ASSERT_EQ(groupValue(group.data(), w), want) << "w " << w << " round " << round;
        }
    }
}

TEST(HrmReduction, GroupsFollowBlocksAndSkipTheHeader)
{
    // Word k of the file holds k, so a sample tells which words formed it.
    const auto words = [] {
        std::vector<std::int16_t> v(3 * 2048 + 100);
        std::iota(v.begin(), v.end(), std::int16_t(0));
        return v;
    }();
    std::array<std::int16_t, 32769> s{};

    reduceSignal(words, 1, s);
    // The header is words 0 to 19, so with w = 1 a sample n is word n + 19: sample 2028 is word
    // 2047, the last of block 0.
    EXPECT_EQ(s[1], 20);
    EXPECT_EQ(s[2028], 2047);
    EXPECT_EQ(s[2029], 2048);

    s = {};
    reduceSignal(words, 2, s);
    EXPECT_EQ(s[1], 21);  // words 20, 21: the last one
    EXPECT_EQ(s[1014], 2047);
    EXPECT_EQ(s[1015], 2049);

    s = {};
    reduceSignal(words, 3, s);
    // 20 div 3 = 6 groups are skipped, so group 7 becomes sample 1. A block has 682 groups of
    // three, hence 676 samples from block 0, and sample 677 is the first of block 1.
    EXPECT_EQ(s[1], 19);     // words 18..20 begin inside the header
    EXPECT_EQ(s[676], 2044); // the last group of block 0 is words 2043..2045; 2046, 2047 belong to none
    EXPECT_EQ(s[677], 2049); // block 1 starts its groups afresh: 2048..2050
    EXPECT_EQ(s[677 + 682], 4097);

    s = {};
    reduceSignal(words, 255, s);
    EXPECT_EQ(s[1], 127);       // 20 div 255 = 0: the header's words are a sample of their own
    EXPECT_EQ(s[8], 7 * 255 + 127);
    EXPECT_EQ(s[9], 2048 + 127); // 8 words at each block end belong to no group
}

TEST(HrmReduction, ShortLastBlockKeepsThePreviousBlocksWords)
{
    std::vector<std::int16_t> words(2048 + 10, 1);
    for (int k = 2048; k < 2058; ++k) words[k] = 500;
    words[2047] = 9;  // stays in the buffer where the short block has no word of its own
    std::array<std::int16_t, 32769> s{};
    const int highest = reduceSignal(words, 1, s);
    // The ten-word block still counts as a full one: two blocks of 2048 less the 20 header words
    // give 4076 samples.
    EXPECT_EQ(highest, 2 * 2048 - 20);
    EXPECT_EQ(s[2028 + 10], 500);   // word 2057
    EXPECT_EQ(s[2028 + 11], 1);     // "word 2058" is word 10 of the first block
    EXPECT_EQ(s[4076], 9);          // "word 4095" is word 2047 of the first block
}

TEST(HrmReduction, StopsAt32768Samples)
{
    std::vector<std::int16_t> words(40000, 3);
    std::array<std::int16_t, 32769> s{};
    EXPECT_EQ(reduceSignal(words, 1, s), 32768);
    EXPECT_EQ(s[32768], 3);
}

// The reduction against a plain reading of it: every block copied into a buffer that keeps the
// previous block's words, each group's first smallest and first largest word left out by
// position. Random words over the full 16-bit range, every decimation, files ending anywhere.
TEST(HrmReduction, SameSamplesAsAPlainBlockByBlockReading)
{
    auto plain = [](const std::vector<std::int16_t>& words, int w, std::array<std::int16_t, 32769>& out) {
        // The buffer has to live outside the block loop: a short last block overwrites just its
        // first words, and the rest must remain from the block before.
        std::array<std::int16_t, 2048> block{};
        const int perBlock = 2048 / w;
        for (std::size_t at = 0, b = 0; at < words.size(); at += 2048, ++b) {
            for (std::size_t i = 0; i < 2048 && at + i < words.size(); ++i) block[i] = words[at + i];
            for (int j = 1; j <= perBlock; ++j) {
                // Numbers run on across blocks, less the 20 / w groups of the header: at w = 3,
                // group 7 of block 0 gets 0 + 7 - 6 = 1 and group 1 of block 1 gets 682 + 1 - 6 =
                // 677.
                const long number = long(b) * perBlock + j - 20 / w;
                if (number < 1) continue;
                if (number > 32768) return;
                const std::int16_t* g = block.data() + (j - 1) * w;
                if (w <= 2) {
                    out[std::size_t(number)] = g[w - 1];
                    continue;
                }
                int lo = 0, hi = 0;
                // Strict comparisons keep the first of equal extremes. lo and hi meet only when
                // all words are equal, and then both are still 0.
                for (int k = 1; k < w; ++k) {
                    if (g[k] < g[lo]) lo = k;
                    if (g[k] > g[hi]) hi = k;
                }
                if (lo == hi) hi = lo + 1;  // all equal: the first word and the one after it
                long long sum = 0;
                for (int k = 0; k < w; ++k)
                    if (k != lo && k != hi) sum += g[k];
                out[std::size_t(number)] = std::int16_t(std::clamp<long long>(sum / (w - 2), -32768, 32767));
            }
        }
    };
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> any(-32768, 32767), small(-3, 3);
    const std::size_t lengths[] = {100, 2047, 2048, 2049, 3 * 2048 + 17, 40000, 300000};
    int run = 0;
    for (int w = 1; w <= 255; w += (w < 40 ? 1 : 7)) {
        for (std::size_t n : lengths) {
            // Leaves out the 300000-word file for w from 1 to 7, where the quotient is above
            // 40000; at w = 8 it is 37500 and the file takes part.
            if (n / std::size_t(w) > 40000 && n > 40000) continue;
            std::vector<std::int16_t> words(n);
            // Half the files are full-range noise; the others a level with small steps and runs
            // of equal words, where ties between the extremes decide.
            const bool ties = ++run % 2 == 0;
            for (auto& v : words) v = std::int16_t(ties ? 1000 + small(rng) : any(rng));
            // A run of the lowest 16-bit value, up to 600 words long, starts a third of the way
            // in, so groups can be wholly equal or straddle its ends. The 100-word file gets 33
            // such words.
            if (ties) std::fill_n(words.begin() + long(n / 3), std::min<std::size_t>(n / 3, 600), std::int16_t(-32768));
            // Both arrays start at zero and are compared whole, so a nonzero sample written where
            // the plain reading writes none shows up as well.
            std::array<std::int16_t, 32769> want{}, got{};
            plain(words, w, want);
            reduceSignal(words, w, got);
            ASSERT_EQ(got, want) << "w " << w << ", " << n << " words";
        }
    }
}

TEST_F(HrmFiles, LargeFilesGiveTheSamplesOfTheirWholeWords)
{
    // Files read in pieces, with sizes beside the places where the pieces end: the signal is the
    // reduction of all the file's words at once, offset by its sample 8, whatever the decimation.
    struct Case { int rawWords; std::int16_t frequencyWord, filterTimeMs; int marks; };
    // In the first two cases the header and raw words together make 131071 and 131072 words. The
    // last case takes 12.5 Hz times 2.56 s = 32 words a sample, which gives 32766 samples, just
    // under the limit of 32768.
    const Case cases[] = {
        {131072 - 21, 100, 40, 0}, {131072 - 20, 100, 40, 0}, {131072 + 2049, 100, 50, 3},
        {2 * 131072 + 1, 50, 180, 0}, {300000, 25, 440, 5}, {32 * 32768 - 64, 12, 2560, 0},
    };
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> word(-2000, 2000);
    for (const Case& c : cases) {
        HrmSpec s;
        s.frequencyWord = c.frequencyWord;
        for (int i = 0; i < c.rawWords; ++i) s.raw.push_back(static_cast<std::int16_t>(word(rng)));
        s.comment = QStringLiteral("большой файл");
        for (int m = 1; m <= c.marks; ++m) s.marks.push_back({std::uint16_t(10 * m), std::uint16_t(10 * m + 5), 'M'});
        write(s);
        p().method.filterTimeMs = c.filterTimeMs;
        loadChromatogram(p());
        ASSERT_EQ(p().state.processingBlocked, 0) << c.rawWords;
        const std::vector<std::int16_t> words = fileWords();
        std::array<std::int16_t, 32769> want{};
        reduceSignal(words, p().chrom.decimation, want);
        // Copied before the loop, because want[8] itself becomes 0 on the way and the samples
        // after it would then lose their offset.
        const std::int16_t offset = want[8];
        for (int i = 1; i <= p().chrom.sampleCount; ++i)
            want[std::size_t(i)] = static_cast<std::int16_t>(std::clamp(want[std::size_t(i)] - offset, -32768, 32767));
        ASSERT_GT(p().chrom.decimation, 1) << c.rawWords;
        EXPECT_EQ(p().chrom.sampleCount, c.rawWords / p().chrom.decimation) << c.rawWords;
        for (int i = 1; i <= p().chrom.sampleCount; ++i)
            ASSERT_EQ(p().chrom.samples[std::size_t(i)], want[std::size_t(i)]) << c.rawWords << " words, sample " << i;
        EXPECT_EQ(p().peaks.peakCount, c.marks);
        EXPECT_TRUE(said_.isEmpty()) << c.rawWords << ": " << said_.join(QLatin1Char('|')).toStdString();
        said_.clear();
    }
}

TEST_F(HrmFiles, SizeLimitOfAnEmptyFile)
{
    // A trailing odd byte is no word: 201 bytes are the 100 words of 200.
    for (int bytes : {201, 200, 199, 198}) {
        HrmSpec s;
        s.raw = ramp(79);  // 20 + 79 + 1 words = 200 bytes
        QByteArray b = buildHrm(s);
        ASSERT_EQ(b.size(), 200);
        if (bytes > 200) b.append('\x7f');
        b.truncate(bytes);
        writeBytes(b);
        said_.clear();
        // A value that neither outcome below expects, so the 0 or the 1 must have been set by this
        // load.
        p().state.processingBlocked = 2;
        loadChromatogram(p());
        if (bytes >= 200) {
            EXPECT_TRUE(said_.isEmpty());
            EXPECT_EQ(p().state.processingBlocked, 0);
            // 79 raw words taken in pairs give 39 samples; the odd word is dropped.
            EXPECT_EQ(p().chrom.sampleCount, 79 / 2);
        } else {
            EXPECT_EQ(said_, QStringList{QStringLiteral("Файл пустой")}) << bytes;
            EXPECT_EQ(p().state.processingBlocked, 1);
        }
    }
}

TEST_F(HrmFiles, FrequencyWordAndFilterTimeGiveTheDecimation)
{
    // w is the filter time times the frequency, rounded to nearest with ties going to the even
    // number: 0.2 s at 12.5 Hz is 2.5 and gives 2, while 0.28 s is 3.5 and gives 4. The words 12,
    // 6 and 3 stand for 12.5, 6.25 and 3.125 Hz, whose fractions a whole word cannot hold.
    struct Case {
        std::int16_t word;
        std::int16_t tf;
        long double frequency;
        int w;
    } cases[] = {
        {12, 200, 12.5L, 2},   // nearest(2.5)
        {12, 120, 12.5L, 2},   // nearest(1.5)
        {12, 280, 12.5L, 4},   // nearest(3.5)
        {12, 20, 12.5L, 1},    // nearest(0.25) is raised to 1
        {6, 480, 6.25L, 3},
        {3, 960, 3.125L, 3},
        {25, 200, 25.0L, 5},
    };
    for (const Case& c : cases) {
        HrmSpec s;
        s.frequencyWord = c.word;
        s.raw = ramp(600);
        write(s);
        p().method.filterTimeMs = c.tf;
        loadChromatogram(p());
        EXPECT_EQ(p().chrom.adcFrequency, c.frequency) << c.word << " " << c.tf;
        EXPECT_EQ(p().chrom.decimation, c.w) << c.word << " " << c.tf;
        EXPECT_EQ(p().chrom.sampleCount, 600 / c.w);
    }
}

TEST_F(HrmFiles, HeaderFieldsViewWindowAndParameters)
{
    HrmSpec s;
    s.frequencyWord = 12;
    // Words 1 and 12 have a high byte set; the codes 3 and 4 read back below show that the low
    // byte alone counts.
    s.header = {0, 0x0103, 2, 3, 17, 5, 8, 9, 10, 693, 11, 12, 0x0104, 13, 0, 25152, -77, 2, 0, 6};
    s.raw = ramp(1000);
    write(s);
    p().method.filterTimeMs = 40;  // w = 1 and below one raw period: raised to 80 by the parameters
    bool passportShown = false, parametersShown = false;
    p().ui.refresh = [&](Window w) {
        passportShown |= w == Window::Passport;
        parametersShown |= w == Window::Parameters;
    };
    loadChromatogram(p());
    const Chromatogram& c = p().chrom;
    EXPECT_EQ(c.detectorCode, 3);
    EXPECT_EQ(c.carrierGasCode, 2);
    EXPECT_EQ(c.columnCode, 3);
    EXPECT_EQ(c.temperatureProgramText, QStringLiteral("  17"));
    EXPECT_EQ(c.temperatureProgramCode, 17);
    EXPECT_EQ(c.smCode, 4);
    EXPECT_EQ(c.rangeExponent, 2);
    // The six numbers come from words 5, 15, 16, 6, 7 and 8, in that order. 25152 from word 15 is
    // cut to its first four characters.
    const QString numbers[] = {"   5", "2515", " -77", "   8", "   9", "  10"};
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(c.passportNumbers[k], numbers[k - 1]) << k;
    // Word 9 holds a thousand times the natural logarithm of the factor, so 693 reads as e^0.693
    // and not quite 2.
    EXPECT_NEAR(double(c.passportFactor), 1.99971, 1e-5);  // e^0.693
    EXPECT_EQ(p().view.viewStartSec, 0);
    EXPECT_EQ(p().view.viewEndSec, 80);  // nearest(1000 / 12.5)
    EXPECT_EQ(p().method.filterTimeMs, 80);
    EXPECT_TRUE(passportShown);
    EXPECT_TRUE(parametersShown);

    // An overlaid load leaves the time window alone.
    p().state.overlayCount = 1;
    p().view.viewEndSec = 33;
    loadChromatogram(p());
    EXPECT_EQ(p().view.viewEndSec, 33);
}

TEST_F(HrmFiles, OffsetCorrectionTakesSample8AndHoldsTheRange)
{
    HrmSpec s;
    s.raw = ramp(200, 1000);
    s.raw[7] = -30000;   // signal sample 8 at w = 1
    s.raw[20] = 10000;
    write(s);
    p().method.filterTimeMs = 80;
    // At 80 ms w is 1, so raw[i] is sample i + 1. Subtracting -30000 adds 30000: 1000 becomes
    // 31000, 1199 becomes 31199, and 10000 would become 40000 and is held at 32767.
    loadChromatogram(p());
    EXPECT_EQ(p().chrom.samples[8], 0);
    EXPECT_EQ(p().chrom.samples[1], 31000);
    EXPECT_EQ(p().chrom.samples[21], 32767);
    EXPECT_EQ(p().chrom.samples[200], 31199);
}

TEST_F(HrmFiles, StoredMarksAndTheirFilterTime)
{
    HrmSpec s;
    s.raw = ramp(900);
    s.marks = {{10, 20, 'B'}, {21, 40, 'E'}, {50, 60, 'M'}};
    // The last word of the file keeps a filter time beside the marks. Marking mode 2 adopts it,
    // and 240 ms at 12.5 Hz is w = 3; modes 0 and 1 stay at the program's 200 ms and w = 2.
    s.lastWord = 240;
    write(s);
    struct Case {
        std::int16_t mode;
        std::int16_t tfAfter;
        int w;
    } cases[] = {{0, 200, 2}, {1, 200, 2}, {2, 240, 3}};
    for (const Case& c : cases) {
        p().method.filterTimeMs = 200;
        p().method.markingMode = c.mode;
        loadChromatogram(p());
        EXPECT_EQ(p().method.filterTimeMs, c.tfAfter) << c.mode;
        EXPECT_EQ(p().chrom.decimation, c.w) << c.mode;
        ASSERT_EQ(p().peaks.peakCount, 3);
        EXPECT_EQ(p().peaks.peakStart[2], 21);
        EXPECT_EQ(p().peaks.peakEnd[2], 40);
        EXPECT_EQ(p().peaks.peakKind[1], 'B');
        EXPECT_EQ(p().peaks.peakKind[3], 'M');
    }

    // Without stored marks the last word is not a filter time.
    s.marks.clear();
    // The loop left marking mode 2 set and the last word is still 240, so the missing marks alone
    // keep it from being used.
    write(s);
    p().method.filterTimeMs = 200;
    loadChromatogram(p());
    EXPECT_EQ(p().peaks.peakCount, 0);
    EXPECT_EQ(p().method.filterTimeMs, 200);
}

TEST_F(HrmFiles, LongRecordRaisesTheFilterTimeOnce)
{
    HrmSpec s;
    s.raw.assign(40000, 5);
    s.marks = {{1, 2, 'M'}};
    s.lastWord = 80;  // marking mode 2 takes this, and it is the Тф that makes the signal too long
    write(s);
    for (std::int16_t mode : {0, 2}) {
        said_.clear();
        p().method.filterTimeMs = 80;
        p().method.markingMode = mode;
        loadChromatogram(p());
        // 40000 samples do not fit into 32768, so w = 2 is needed, and two periods of 80 ms are
        // 160 ms. The single message in mode 2 also shows that the stored 80 ms is not taken up
        // again after the raise.
        EXPECT_EQ(said_, QStringList{QStringLiteral("Файл велик. Тф устанавливается  160 мс")}) << mode;
        EXPECT_EQ(p().method.filterTimeMs, 160);
        EXPECT_EQ(p().chrom.decimation, 2);
        EXPECT_EQ(p().chrom.sampleCount, 20000);
    }
}

TEST_F(HrmFiles, LongRecordAdjustmentEndsWhenTheNewFilterTimeRoundsTooLow)
{
    // At 4000 Hz the needed w = 2 gives Тф nearest(0.5) = 0 ms, which gives w = 1 again: the
    // file still loads, once, with w = 2.
    HrmSpec s;
    s.frequencyWord = 4000;
    s.raw.assign(40000, 5);
    write(s);
    p().method.filterTimeMs = 0;
    loadChromatogram(p());
    EXPECT_EQ(said_, QStringList{QStringLiteral("Файл велик. Тф устанавливается    1 мс")});
    EXPECT_EQ(p().method.filterTimeMs, 1);
    // The floor of 1 ms decides in the end: 0.001 s at 4000 Hz is 4 words, and 40000 / 4 is 10000.
    EXPECT_EQ(p().chrom.decimation, 4);
    EXPECT_EQ(p().chrom.sampleCount, 10000);
}

TEST_F(HrmFiles, FilterTimeStaysAtLeastOneMillisecondAboveTwoKilohertz)
{
    // One raw sample period rounds to 0 ms above 2000 Hz; a Тф of 0 would be written into the
    // settings and the next method file.
    HrmSpec s;
    s.frequencyWord = 4000;
    s.raw = ramp(600);
    write(s);
    p().method.filterTimeMs = 0;
    loadChromatogram(p());
    EXPECT_TRUE(said_.isEmpty());
    EXPECT_EQ(p().method.filterTimeMs, 1);
    // w comes from the filter time of 0, raised to 1, and not from the 1 ms left in the settings,
    // which would give 4.
    EXPECT_EQ(p().chrom.decimation, 1);
}

TEST_F(HrmFiles, LargestLegalRecord)
{
    HrmSpec s;
    s.raw.assign(32 * 32768 - 100, 7);
    write(s);
    p().method.filterTimeMs = 2560;  // w = 32
    loadChromatogram(p());
    EXPECT_TRUE(said_.isEmpty());
    EXPECT_EQ(p().chrom.decimation, 32);
    EXPECT_EQ(p().chrom.sampleCount, (32 * 32768 - 100) / 32);
}

TEST_F(HrmFiles, UnusableFilesLeaveTheLoadedChromatogram)
{
    loadSomethingFirst();
    const std::uint16_t before = p().chrom.sampleCount;
    const std::int16_t value = p().chrom.samples[100];

    struct Case {
        const char* what;
        QByteArray bytes;
        std::int16_t mode;
        const char* said;
    };
    HrmSpec zero;
    zero.frequencyWord = 0;
    zero.raw = ramp(500);
    HrmSpec negative = zero;
    negative.frequencyWord = -12;
    HrmSpec longComment;
    longComment.raw = ramp(500);
    QByteArray promisesComment = buildHrm(longComment);
    // Byte 28 is word 14, the comment length, with one word for each character. 600 of them cannot
    // fit, as the file has 20 + 500 + 1 = 521 words.
    qToLittleEndian<std::int16_t>(600, promisesComment.data() + 28);
    QByteArray promisesMarks = buildHrm(longComment);
    // Byte 36 is word 18, the number of marks. A mark takes three words, so 200 of them would need
    // 600.
    qToLittleEndian<std::int16_t>(200, promisesMarks.data() + 36);
    QByteArray negativeComment = buildHrm(longComment);
    qToLittleEndian<std::int16_t>(-3, negativeComment.data() + 28);
    QByteArray noSamples = buildHrm(longComment);
    qToLittleEndian<std::int16_t>(500, noSamples.data() + 28);  // the comment takes every raw word
    HrmSpec outside;
    outside.raw = ramp(500);
    outside.marks = {{10, 20, 'M'}, {30, 251, 'M'}};  // 250 samples at w = 2
    HrmSpec reversed = outside;
    reversed.marks = {{20, 10, 'M'}};
    HrmSpec hugeTf = outside;
    hugeTf.marks = {{1, 2, 'M'}};
    hugeTf.lastWord = 30000;  // w = 375 in marking mode 2
    HrmSpec zeroTf = outside;
    zeroTf.marks = {{1, 2, 'M'}};
    zeroTf.lastWord = 0;
    HrmSpec negativeTf = zeroTf;
    negativeTf.lastWord = -40;
    HrmSpec endless;
    endless.frequencyWord = 3;
    endless.raw.assign(32768 * 105, 1);  // needs w = 106, Тф 33920 ms: beyond a 16-bit Тф

    // The mode decides whether bad marks matter: in modes 1 and 2 they lead to a refusal here,
    // while mode 0 drops them, as the next test shows. The bad stored filter times are tried in
    // mode 2, which adopts them.
    const Case cases[] = {
        // a header that cannot be a chromatogram names the field and its value
        {"frequency 0", buildHrm(zero), 0, "не загружен: частота АЦП (слово 0 заголовка) 0, допустимо больше 0"},
        {"frequency below 0", buildHrm(negative), 0, "частота АЦП (слово 0 заголовка) -12,"},
        {"comment beyond the end", promisesComment, 0,
         "больше комментария и отметок, чем есть в файле (комментарий 600 символов, отметок 0, в файле 521 слов)"},
        {"marks beyond the end", promisesMarks, 0, "(комментарий 0 символов, отметок 200, в файле 521 слов)"},
        {"negative comment length", negativeComment, 0, "(комментарий -3 символов"},
        // comment and marks that leave no raw word: no samples
        {"no samples", noSamples, 0, "Файл пустой"},
        {"mark beyond the signal", buildHrm(outside), 2, "выходит за пределы сигнала 1..250"},
        {"mark ending before it starts", buildHrm(reversed), 1, "отметка пика 1 (20..10) кончается раньше, чем начинается"},
        {"decimation above 255", buildHrm(hugeTf), 2, "допустимо не больше 255"},
        {"stored Тф 0", buildHrm(zeroTf), 2, "Тф в файле 0 мс"},
        {"stored Тф below 0", buildHrm(negativeTf), 2, "Тф в файле -40 мс"},
        {"record too long for any Тф", buildHrm(endless), 0,
         "запись слишком длинна для сигнала из 32768 точек (Тф 33920 мс, допустимо не больше 32767 мс)"},
    };
    for (const Case& c : cases) {
        writeBytes(c.bytes);
        said_.clear();
        p().method.filterTimeMs = 200;
        p().method.markingMode = c.mode;
        loadChromatogram(p());
        ASSERT_EQ(said_.size(), 1) << c.what;
        EXPECT_TRUE(said_[0].contains(QString::fromUtf8(c.said))) << c.what << ": " << said_[0].toStdString();
        if (QString::fromUtf8(c.said) != QStringLiteral("Файл пустой")) {
            EXPECT_TRUE(said_[0].contains(QStringLiteral("H1a.hrm"))) << c.what;
        }
        EXPECT_EQ(p().state.processingBlocked, 1) << c.what;
        EXPECT_EQ(p().chrom.sampleCount, before) << c.what;
        EXPECT_EQ(p().chrom.samples[100], value) << c.what;
        EXPECT_EQ(p().method.filterTimeMs, 200) << c.what;
        EXPECT_EQ(readWholeFile(path("H1a.hrm")), c.bytes) << c.what;
    }
}

TEST_F(HrmFiles, MarksOutsideTheSignalAreDroppedWhenPeaksAreDetectedAnew)
{
    HrmSpec s;
    s.raw = ramp(500);
    s.marks = {{10, 20, 'M'}, {30, 400, 'M'}};
    write(s);
    p().method.markingMode = 0;
    // In mode 0 the stored marks are not used, so one ending at 400 in a signal of 250 samples is
    // no reason to refuse. The mark 10..20, which would fit, goes as well.
    loadChromatogram(p());
    EXPECT_TRUE(said_.isEmpty());
    EXPECT_EQ(p().state.processingBlocked, 0);
    EXPECT_EQ(p().chrom.sampleCount, 250);
    EXPECT_EQ(p().peaks.peakCount, 0);
}

TEST_F(HrmFiles, MissingFileIsAnIoErrorAndChangesNothing)
{
    loadSomethingFirst();
    const std::uint16_t before = p().chrom.sampleCount;
    open(QStringLiteral("H5a.hrm"));
    // A missing file is reported by an exception, unlike the refusals above, which go through
    // ui.inform; FAIL catches a load that returns normally.
    try {
        loadChromatogram(p());
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("H5a.hrm")));
    }
    EXPECT_EQ(p().chrom.sampleCount, before);
}

TEST_F(HrmFiles, FileIsFoundWithoutRegardToCase)
{
    HrmSpec s;
    s.raw = ramp(300);
    write(s, QStringLiteral("H3B.HRM"));
    // The folder on disk is now data and the file H3B.HRM, while the name asked for has DATA and
    // h3b.hrm, so both parts have to be matched. The program keeps the name it was given.
    ASSERT_TRUE(QDir(dir_.path()).rename(QStringLiteral("DATA"), QStringLiteral("data")));
    p().chrom.fileName = dir_.path() + QStringLiteral("/DATA/demo/h3b.hrm");
    loadChromatogram(p());
    EXPECT_EQ(p().chrom.sampleCount, 150);
    EXPECT_EQ(p().chrom.fileName, dir_.path() + QStringLiteral("/DATA/demo/h3b.hrm"));
}

TEST_F(HrmFiles, CommentIsReadFromItsPlace)
{
    HrmSpec s;
    s.raw = ramp(300);
    s.comment = QStringLiteral("Бензин АИ-95, проба №3");
    s.marks = {{1, 5, 'M'}};
    write(s);
    EXPECT_EQ(readComment(path("H1a.hrm")), s.comment);

    s.comment = QString(100, QChar(u'ж'));
    write(s);
    EXPECT_EQ(readComment(path("H1a.hrm")), QString(80, QChar(u'ж')));

    // A header that promises more than the file holds reads what is there and no further.
    QByteArray b = buildHrm(s);
    qToLittleEndian<std::int16_t>(30000, b.data() + 28);
    writeBytes(b);
    EXPECT_EQ(readComment(path("H1a.hrm")), QString());
    writeBytes(QByteArray(10, 'x'));
    EXPECT_EQ(readComment(path("H1a.hrm")), QString());
}

TEST_F(HrmFiles, HighestFileNumber)
{
    EXPECT_EQ(highestFileNumber(p(), QStringLiteral("demo")), 0);
    EXPECT_EQ(highestFileNumber(p(), QStringLiteral("nofolder")), 0);
    // The suffix is matched in either case, and 250 does not count because its file is a .txt.
    // Numbers are compared as numbers: as text, 9 would come after 17.
    for (const char* name : {"H17a.hrm", "H9a.HRM", "h100b.Hrm", "H12.hrm", "Hxa.hrm", "H250a.txt"})
        writeBytes("x", QString::fromLatin1(name));
    EXPECT_EQ(highestFileNumber(p(), QStringLiteral("demo")), 100);
    QFile::remove(path("h100b.Hrm"));
    EXPECT_EQ(highestFileNumber(p(), QStringLiteral("demo")), 17);
}

TEST_F(HrmFiles, SavingTheMarkingKeepsCommentAndTime)
{
    HrmSpec s;
    s.header[19] = 1;
    s.raw = ramp(5000, -2000);
    s.comment = QStringLiteral("проба");
    s.marks = {{1, 2, 'M'}, {3, 4, 'M'}, {5, 6, 'M'}, {7, 8, 'M'}};
    write(s);
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1600000000);
    setModificationTime(path("H1a.hrm"), when);

    // The peak list is filled in by hand, without a load, from index 1 up. It has two peaks where
    // the file has four marks, so the saved file becomes six words shorter.
    p().peaks.peakCount = 2;
    p().peaks.peakStart[1] = 100, p().peaks.peakEnd[1] = 120, p().peaks.peakKind[1] = 'B';
    p().peaks.peakStart[2] = 121, p().peaks.peakEnd[2] = 150, p().peaks.peakKind[2] = 'E';
    p().method.filterTimeMs = 320;
    p().view.verticalScale = 3.7L;
    saveMarking(p());

    HrmSpec want = s;
    // The scale of 3.7 is cut to 3, not rounded to 4.
    want.header[19] = 3;
    want.marks = {{100, 120, 'B'}, {121, 150, 'E'}};
    want.lastWord = 320;
    EXPECT_EQ(readWholeFile(path("H1a.hrm")), buildHrm(want));
    EXPECT_EQ(modificationTime(path("H1a.hrm")), when);
    EXPECT_EQ(readComment(path("H1a.hrm")), s.comment);
    EXPECT_FALSE(QFile::exists(path("z.hrm")));

    // A magnification below 1 is stored as 1; a peak list that is empty drops every mark.
    p().view.verticalScale = 0.5L;
    p().peaks.peakCount = 0;
    saveMarking(p());
    want.header[19] = 1;
    want.marks.clear();
    EXPECT_EQ(readWholeFile(path("H1a.hrm")), buildHrm(want));
}

TEST_F(HrmFiles, WritersRefuseAFileThatPromisesMoreThanItHolds)
{
    HrmSpec s;
    s.raw = ramp(300);
    QByteArray b = buildHrm(s);
    // The header promises 400 words of comment where just 300 raw words stand, so the place of the
    // comment cannot be told. Both writers must give up with the file unchanged.
    qToLittleEndian<std::int16_t>(400, b.data() + 28);
    writeBytes(b);
    EXPECT_THROW(saveMarking(p()), IoError);
    EXPECT_THROW(invertFileData(p()), IoError);
    EXPECT_EQ(readWholeFile(path("H1a.hrm")), b);
}

TEST_F(HrmFiles, MarkCountWithAHighByteIsReadAlikeByTheLoaderAndEveryWriter)
{
    // Word 18 counts the marks in its low byte. A high byte set by damage must not make a writer
    // look for the comment 768 words earlier than the loader found it.
    HrmSpec s;
    // 3000 raw words leave room for an offset wrong by 768, so a misplaced comment would still lie
    // inside the file and a bounds check would not notice it.
    s.raw = ramp(3000);
    s.comment = QStringLiteral("проба");
    s.marks = {{10, 20, 'B'}, {21, 40, 'E'}};
    s.lastWord = 240;
    QByteArray damaged = buildHrm(s);
    // 0x0102 is 258 as a whole word and 2 in its low byte; the 256 extra marks at three words each
    // make the 768.
    qToLittleEndian<std::int16_t>(0x0102, damaged.data() + 36);
    writeBytes(damaged);

    p().method.filterTimeMs = 200;
    p().method.markingMode = 1;
    p().view.verticalScale = 1;
    loadChromatogram(p());
    ASSERT_TRUE(said_.isEmpty()) << said_.join('|').toStdString();
    EXPECT_EQ(p().peaks.peakCount, 2);
    EXPECT_EQ(p().peaks.peakEnd[2], 40);
    EXPECT_EQ(readComment(path("H1a.hrm")), s.comment);

    PassportValues v = passportValuesOf(p().chrom);
    v.comment = s.comment;
    const QString copy = saveWithPassport(p(), v);
    ASSERT_FALSE(copy.isEmpty());
    const std::vector<std::int16_t> copied = hrmWords(readWholeFile(copy));
    const std::vector<std::int16_t> source = hrmWords(damaged);
    ASSERT_EQ(copied.size(), source.size());
    // Compares from the first raw word up to the one before the last word, which holds 240 in the
    // source and the current filter time in the copy.
    EXPECT_TRUE(std::equal(source.begin() + 20, source.end() - 1, copied.begin() + 20));
    EXPECT_EQ(copied[18], 2);

    saveMarking(p());
    HrmSpec saved = s;
    saved.header[19] = 1;
    saved.lastWord = 200;
    EXPECT_EQ(readWholeFile(path("H1a.hrm")), buildHrm(saved));

    // The marking save has rewritten word 18 as a plain 2, so the damaged bytes are put back
    // before the next writer is tried.
    writeBytes(damaged);
    invertFileData(p());
    HrmSpec inverted = s;
    for (auto& v : inverted.raw) v = std::int16_t(-v);
    inverted.marks.clear();
    EXPECT_EQ(readWholeFile(path("H1a.hrm")), buildHrm(inverted));
}

TEST_F(HrmFiles, InvertingTwiceRestoresSignalAndCommentButNotMarks)
{
    HrmSpec s;
    s.raw = ramp(6000, -3000);
    s.raw[0] = -32768;
    s.raw[5000] = 32767;
    s.comment = QStringLiteral("инверсия");
    s.marks = {{1, 9, 'M'}};
    s.lastWord = 280;
    write(s);

    invertFileData(p());
    HrmSpec once = s;
    for (auto& v : once.raw) v = std::int16_t(-v);
    once.raw[0] = -32768;  // two's complement: -(-32768) is -32768
    once.marks.clear();
    EXPECT_EQ(readWholeFile(path("H1a.hrm")), buildHrm(once));

    invertFileData(p());
    HrmSpec twice = s;
    // Two inversions cancel out for the raw words, -32768 included because it stays itself both
    // times. The marks went with the first one and do not come back, while the last word stays
    // 280.
    twice.marks.clear();
    EXPECT_EQ(readWholeFile(path("H1a.hrm")), buildHrm(twice));
    EXPECT_EQ(readComment(path("H1a.hrm")), s.comment);
    EXPECT_FALSE(QFile::exists(path("z.hrm")));
}

TEST_F(HrmFiles, SavingWithThePassportWritesTheNextNumber)
{
    HrmSpec s;
    s.header = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1111, 2222, 12, 13, 0, 15, 16, 0, 0, 5};
    s.raw = ramp(3000);
    s.comment = QStringLiteral("старый");
    s.marks = {{10, 20, 'M'}, {30, 40, 'M'}};
    s.lastWord = 200;
    // The new number follows the highest in the folder, 7, and not the open file's 3.
    write(s, QStringLiteral("H7a.hrm"));
    write(s, QStringLiteral("H3a.hrm"));
    open(QStringLiteral("H3a.hrm"));
    const QByteArray source = readWholeFile(path("H3a.hrm"));
    p().method.filterTimeMs = 360;
    p().view.verticalScale = 2.9L;

    PassportValues v;
    v.frequencyWord = 6;
    v.detectorCode = 21;
    v.carrierGasCode = 22;
    v.columnCode = 23;
    v.temperatureProgramCode = 24;
    v.smCode = 25;
    v.numbers = {0, 51, 61, 71, 81, 91, 101};
    v.factor = 2.0L;
    v.rangeExponent = 1;
    v.comment = QStringLiteral("новый комментарий");
    const QString made = saveWithPassport(p(), v);
    EXPECT_EQ(made, path("H8a.hrm"));
    EXPECT_TRUE(said_.isEmpty());

    HrmSpec want = s;
    want.frequencyWord = 6;
    // Numbers 1 to 6 go to words 5, 15, 16, 6, 7 and 8, the places they are loaded from. Word 9 is
    // 1000 * ln 2 = 693, words 10 and 11 are carried over from the source, and the scale of 2.9 is
    // cut to 2 in word 19.
    want.header = {0, 21, 22, 23, 24, 51, 81, 91, 101, 693, 1111, 2222, 25, 4, 0, 61, 71, 1, 0, 2};
    want.comment = v.comment;
    want.lastWord = 360;
    EXPECT_EQ(readWholeFile(path("H8a.hrm")), buildHrm(want));
    EXPECT_EQ(readWholeFile(path("H3a.hrm")), source);
    EXPECT_EQ(p().chrom.fileName, path("H3a.hrm"));
}

TEST_F(HrmFiles, SavingWithThePassportOntoAnExistingName)
{
    HrmSpec s;
    s.raw = ramp(300);
    write(s);
    // Only files count for the numbering, so a folder entry named H1a.hrm is in the way.
    QFile::remove(path("H1a.hrm"));
    write(s, QStringLiteral("Hq.hrm"));
    open(QStringLiteral("Hq.hrm"));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("H1a.hrm")));
    // Hq.hrm carries no number, so the next one is 1, and its name is taken by the folder. The
    // empty result tells the caller that nothing was written.
    EXPECT_EQ(saveWithPassport(p(), PassportValues{}), QString());
    EXPECT_EQ(said_, QStringList{QStringLiteral("Файл H1a.hrm уже есть")});
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("Hq.hrm")});
}

TEST_F(HrmFiles, PassportCopyOfAnUneditedPassportKeepsTheHeader)
{
    HrmSpec s;
    s.header = {0, 4, 2, 3, 11, 5, 6, 7, -8, -693, 1111, 2222, 12, 0, 0, 15, 16, 1, 0, 5};
    s.raw = ramp(2500, -900);
    s.comment = QStringLiteral("проба 7");
    s.marks = {{10, 20, 'M'}};
    write(s);
    loadChromatogram(p());
    p().chrom.comment = readComment(path("H1a.hrm"));
    p().view.verticalScale = 1.0L;
    p().method.filterTimeMs = 200;
    // The factor becomes e^-0.693 on loading and goes back through the logarithm on saving, and it
    // must come out as -693 again. Negative numbers such as -8 make the round trip too.
    ASSERT_EQ(saveWithPassport(p(), passportValuesOf(p().chrom)), path("H2a.hrm"));
    HrmSpec want = s;
    // Words 13 and 19 are the two that change: 13 is written as 4 whatever it held, 13 in the test
    // above and 0 here, and 19 takes the vertical scale.
    want.header[13] = 4;
    want.header[19] = 1;
    EXPECT_EQ(readWholeFile(path("H2a.hrm")), buildHrm(want));
}

TEST_F(HrmFiles, TheOpenFileIsTheOneUsedEvenWhenTheDataFolderNamesAnotherSeries)
{
    // After a subtraction the data folder is the second file's; a file of the same name there
    // must not be read or written in place of the open one.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("DATA/other")));
    HrmSpec s;
    s.raw = ramp(300);
    write(s);
    HrmSpec other;
    other.raw = ramp(300, 1000);
    writeHrm(dir_.path() + QStringLiteral("/DATA/other/H1a.hrm"), other);
    const QByteArray otherBytes = readWholeFile(dir_.path() + QStringLiteral("/DATA/other/H1a.hrm"));
    p().chrom.dataFolder = QStringLiteral("other");
    EXPECT_EQ(currentHrmPath(p()), path(QStringLiteral("H1a.hrm")));
    loadChromatogram(p());
    p().peaks.peakCount = 1;
    p().peaks.peakStart[1] = 10;
    p().peaks.peakEnd[1] = 20;
    p().peaks.peakKind[1] = 'M';
    saveMarking(p());
    EXPECT_EQ(readWholeFile(dir_.path() + QStringLiteral("/DATA/other/H1a.hrm")), otherBytes);
    EXPECT_EQ(fileWords()[18], 1);
}
