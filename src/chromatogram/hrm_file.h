#pragma once
// Chromatogram files (*.hrm): the loader that turns the raw acquisition words into the signal,
// the comment reader, the file numbering of a folder and the writers that update a file.
//
// The file is a sequence of little-endian 16-bit words: a 20-word header, the raw words, L comment
// words (word 14), 3 words for each of M stored marks (word 18) and a last word, the Тф in force
// when the file was last written.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ze6r {
struct Program;
struct Chromatogram;

constexpr int kHrmHeaderWords = 20;
constexpr int kHrmBlockWords = 2048;  // the loader and the writers work in 4096-byte blocks
constexpr int kMaxDecimation = 255;

// The file's words (a trailing odd byte is ignored).
std::vector<std::int16_t> hrmWords(const QByteArray& bytes);

// Reduces the whole file, block by block, into signal samples 1.. (at most 32768 of them) of
// `decimation` = w raw words each. samples[0] is untouched; samples that no group reaches stay 0.
// Returns the highest sample number formed.
int reduceSignal(std::span<const std::int16_t> words, int w,
                 std::array<std::int16_t, 32769>& samples);
// The value of one group of w words: the last word for w = 1, 2, else the trimmed mean.
std::int16_t groupValue(const std::int16_t* group, int w);

// How the loader reduces R raw words at frequency f under the filter time constant tfMs: the
// decimation w = nearest(f x Тф / 1000), at least 1, or, when that gives more than 32768 signal
// samples, the smallest w that fits with the Тф it stands for ("Файл велик"). The adjustment
// happens once. loadable is false when w or Тф pass what the file's words can hold.
struct SignalReduction {
    std::int64_t decimation = 1;
    std::int64_t filterTimeMs = 0;
    bool tooLong = false;
    bool loadable = true;
    int sampleCount = 0;  // R div w, at most 32768
};
SignalReduction signalReduction(std::int64_t rawWords, long double frequency, std::int64_t tfMs);

// The path of the current chromatogram: fileName when it is a file; otherwise
// programDir/DATA/dataFolder/<file name of fileName>, matched without regard to case.
QString currentHrmPath(const Program& p);

// Loads the current file into the chromatogram and its stored marks into the peak list, then
// shows the parameters and the passport again. The method is not re-read: its name is held
// without extension, so the file test that would re-read it finds nothing.
// An empty file, a frequency word of 0 or below, or a file whose contents cannot be a signal
// is reported through Ui::inform, sets processingBlocked to 1 and changes nothing else.
// Throws IoError when the file cannot be read.
void loadChromatogram(Program& p);

// Why the words of a file cannot be a chromatogram at all, whatever the method: no samples (a
// file shorter than 200 bytes), a frequency word of 0 or below, or a header that promises more
// comment and marks than the file holds (the cause names the field and its value).
struct HrmProblem {
    bool noSamples = false;
    QString cause;
    bool none() const { return !noSamples && cause.isEmpty(); }
};
HrmProblem hrmHeaderProblem(std::span<const std::int16_t> words);
// The message of a refused file: "Файл пустой", or "Файл <name> не загружен: <cause>".
QString hrmRefusal(const QString& path, const HrmProblem& problem);

// A road that saves into the chromatogram file, pp, stt, tabl.txt or piano.dat asks this first:
// true when the signal in memory is the content of the file named on screen (fileName).
// Otherwise the user is told that `what` is not done and why, and the answer is false.
bool signalMaySave(Program& p, const QString& what);
// The same for a road that goes on from the peak table of the chromatogram on screen (the group
// composition, the conversion to a standard): also the last build of the table must have ended,
// or tabl.txt is still another table.
bool peakTableMayBeUsed(Program& p, const QString& what);

// The comment stored in the file (at most 80 characters). Throws IoError when it cannot be read.
QString readComment(const QString& path);

// The largest number among the names H<number><letter>.hrm of programDir/DATA/folder; 0 when none.
int highestFileNumber(const Program& p, const QString& folder);

// The same for any directory.
int highestFileNumberIn(const QString& dir);

// Writes the peak list's marks, the vertical magnification and the method's Тф into the current
// file, keeping its comment and its modification time.
void saveMarking(Program& p);

// Negates the raw words of the current file and drops its stored marks; comment and last word
// stay. The file is complete again only after the chromatogram is processed anew: the menu's
// inversion runs this and then processChromatogram.
void invertFileData(Program& p);

// The passport window's values in the form the header holds them.
struct PassportValues {
    std::int16_t frequencyWord = 12;  // integer part of row 15
    std::uint8_t detectorCode = 0;
    std::uint8_t carrierGasCode = 0;
    std::uint8_t columnCode = 0;
    std::uint8_t temperatureProgramCode = 0;
    std::uint8_t smCode = 0;
    std::array<std::int16_t, 7> numbers{};  // rows 5..10 as passportNumbers[1..6]
    long double factor = 1.0L;              // row 13, positive
    std::int16_t rangeExponent = 0;         // row 1
    QString comment;                        // row 14, at most 80 characters
};

// The values the loaded chromatogram's passport holds, as a starting point for the window's edits.
PassportValues passportValuesOf(const Chromatogram& c);

// Writes a copy of the current file as H<highest + 1>a.hrm in its folder, with the header and
// comment from the passport. The current chromatogram stays the source; the copy is not opened.
// Returns the new file's path, "" when nothing was written (the reason was shown).
QString saveWithPassport(Program& p, const PassportValues& v);

}  // namespace ze6r
