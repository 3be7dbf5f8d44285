#pragma once
// A trace from another instrument written as a chromatogram file (*.hrm) that the loader reads
// like one of the acquisition station's: a frequency the header can hold, the signal in signed
// 16-bit counts under a range exponent, the comment from the sample's description.
#include "exchange/trace.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ze6r {

struct Program;

// The rates the frequency word holds exactly: whole hertz (but 3, 6 and 12, which stand for
// 3.125, 6.25 and 12.5) and those three.
struct StorableRate {
    std::int16_t word = 0;
    long double hz = 0;
};
// The rate itself when it is storable (within the relative tolerance), else the nearest storable
// rate above it; nothing above 32767 Hz.
std::optional<StorableRate> storableRateFor(double hz, double tolerance);

// What the import needs from the program: the Тф the file will be opened with (the loader's
// decimation decides how the words are laid out) and the detector dictionary.
struct ImportSettings {
    std::int64_t filterTimeMs = 200;
    QStringList detectors;  // the lines of SPACE/detect; empty when there is none
};

struct ImportedHrm {
    QByteArray bytes;
    StorableRate rate;
    double sourceRate = 0;       // points per second of the source
    bool resampled = false;
    std::int64_t sourcePoints = 0;
    std::int64_t rawWords = 0;   // R of the file
    std::int64_t decimation = 1; // w the loader will take
    std::int64_t filterTimeMs = 0;
    bool tooLong = false;        // the loader will say "Файл велик" and raise Тф
    int rangeExponent = 0;
    double countMv = 0;          // one count in mV at this range
    double floorMv = 0;          // the source level that became 0 counts
    QString comment;
    QDateTime analysisTime;      // the injection, when the source names it
    QStringList said;            // what was done beyond a plain copy (resampling, saturation, gaps)
    QStringList unfilled;        // passport fields the source does not fill
};

// Builds the file. Throws ImportError for a trace that cannot become a chromatogram (no points,
// no value at all, too short, longer than the file's words can hold, a range beyond 10^9).
ImportedHrm buildImportedHrm(const ImportedTrace& trace, const ImportSettings& settings);

struct ImportOutcome {
    QString target;  // the new file
    ImportedHrm hrm;
    QString summary() const;  // one line: what was written, from what, how
    QString report() const;   // the same for a message box, one item a line
};

// Reads source and writes it into folder (created when missing) as H<next number>a.hrm, with the
// injection as its modification time. Throws ImportError or IoError; nothing is written then.
ImportOutcome importIntoFolder(const QString& source, const QString& folder, const ImportOptions& options,
                               const ImportSettings& settings);

// The program's current method and detector dictionary.
ImportSettings importSettingsOf(Program& p);

}  // namespace ze6r
