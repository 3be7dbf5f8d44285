#pragma once
// The one chromatogram of the program, its peak list and the processing flags.
// Per-peak arrays are 1-based: index 0 is unused, so peak k is element k everywhere.
#include <QString>

#include <array>
#include <cstdint>

namespace ze6r {

constexpr int kMaxSamples = 32768;
constexpr int kMaxPeaks = 255;

struct Chromatogram {
    QString fileName;     // full path of the loaded *.hrm file; never cut
    QString dataFolder;   // folder under DATA, at most 8 characters
    long double adcFrequency = 16.0L;  // Real6, Hz
    std::uint8_t decimation = 1;
    std::uint16_t sampleCount = 0;
    std::array<std::int16_t, kMaxSamples + 1> samples{};  // 1..sampleCount
    std::uint8_t rangeExponent = 0;
    std::uint8_t detectorCode = 0;
    std::uint8_t carrierGasCode = 0;
    std::uint8_t columnCode = 0;
    QString temperatureProgramText;          // header word 4 as text, at most 4 characters
    std::uint8_t temperatureProgramCode = 0; // its low byte
    std::uint8_t smCode = 0;
    std::array<QString, 7> passportNumbers;  // 1..6, each at most 4 characters
    long double passportFactor = 1.0L;       // Real6
    QString comment;                          // at most 80 characters
    std::uint16_t totalSeconds = 0;
};

struct PeakTable {
    std::uint8_t peakCount = 0;
    std::array<std::uint16_t, kMaxPeaks + 1> peakStart{};
    std::array<std::uint16_t, kMaxPeaks + 1> peakEnd{};
    std::array<std::uint16_t, kMaxPeaks + 1> peakApex{};
    std::array<std::int16_t, kMaxPeaks + 1> peakApexLevel{};
    std::array<std::int16_t, kMaxPeaks + 1> peakStartLevel{};
    std::array<std::int16_t, kMaxPeaks + 1> peakEndLevel{};
    std::array<char, kMaxPeaks + 1> peakKind{};      // 'M', 'B', 'G', 'E'
    std::array<QString, kMaxPeaks + 1> peakName;      // at most 32 characters; "?" unidentified
    std::array<long double, kMaxPeaks + 1> peakArea{};          // Real6
    std::array<long double, kMaxPeaks + 1> peakWeightedArea{};  // Real6
    std::array<std::uint8_t, kMaxPeaks + 1> peakNameSource{};   // bit 0 doubtful, bit 1 olefin
};

struct ProcessingState {
    std::uint8_t viewState = 0;          // 0 none, 1 shown, 2 correction, 3 editor, 4 peak table
    std::uint8_t processingBlocked = 0;  // 1 empty file, 2 references not found
    bool secondaryLoad = false;
    std::uint8_t overlayCount = 0;
    bool passportChanged = false;
    std::uint8_t editCommand = 0;
    // What the roads that save check first. signalStale: the signal in memory is not known to be
    // the content of the file named in fileName (a reading of it is under way, or was refused).
    // tableIncomplete: the last peak-table build did not end, so tabl.txt is not the table of
    // the chromatogram on screen.
    bool signalStale = false;
    bool tableIncomplete = false;
    // Set by the naming of the peak table: which standard of the library stood in for conditions
    // the library does not hold, as the table's heading tells it; empty when they are there.
    QString tableStandardNote;
};

// t(i) = i × decimation / adcFrequency seconds. Inline: a long double handed to a function goes
// through memory, and every peak's time is taken several times per table.
inline long double sampleTimeSec(const Chromatogram& c, long double i)
{
    return i * c.decimation / c.adcFrequency;
}
// c counts in millivolts: c × 10^rangeExponent × 10000 / 2^21.
long double countsToMv(const Chromatogram& c, long double counts);
// The signal gain, the integer 10^rangeExponent.
long double signalGain(const Chromatogram& c);

}  // namespace ze6r
