#pragma once
// Synthetic chromatogram files for tests, demonstrations and benchmarks: the same binary layout
// the acquisition station writes (header, raw words, comment, stored marks, last word Тф).
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace ze6r {

struct GenPeak {
    double timeSec = 0;
    double heightCounts = 0;
    double widthSec = 1;  // gaussian sigma
    double tailSec = 0;   // exponential tail time constant, 0 = none
};

struct HrmSpec {
    std::int16_t frequencyWord = 12;       // header word 0 (12 = 12.5 Hz, 6 = 6.25, 3 = 3.125)
    std::array<std::int16_t, 20> header{};  // words 1..19 as given; words 0, 14 and 18 come from the fields below
    std::vector<std::int16_t> raw;          // raw acquisition words, used when non-empty
    // Otherwise raw words are synthesised: durationSec at adcFrequency, the peaks, baseline and
    // drift, seeded noise.
    double durationSec = 0;
    std::vector<GenPeak> peaks;
    double baselineCounts = 0;
    double driftCountsPerMin = 0;
    double noiseCounts = 0;  // standard deviation of the gaussian noise
    std::uint32_t seed = 1;
    QString comment;  // cp1251, one word per character; its length is L
    struct Mark {
        std::uint16_t start = 0, end = 0;
        char kind = 'M';
    };
    std::vector<Mark> marks;     // M stored marks
    std::int16_t lastWord = 200;  // Тф in ms
};

// The complete file bytes.
QByteArray buildHrm(const HrmSpec& gen);
// Writes the file crash-safely; throws IoError naming the file on failure.
void writeHrm(const QString& path, const HrmSpec& gen);
// The raw words buildHrm uses: gen.raw when given, else the synthesised signal. Raw word r
// (0-based) lies at (r + 1) / adcFrequency seconds, the time of the signal sample it ends.
std::vector<std::int16_t> synthesiseRaw(const HrmSpec& gen);
// The frequency a header word 0 stands for: 12 -> 12.5, 6 -> 6.25, 3 -> 3.125, else the word.
long double adcFrequencyOfWord(std::int16_t word);

}  // namespace ze6r
