#pragma once
// A detector trace read from another instrument's file (an ANDI/AIA netCDF file or a text table
// of time and signal), before it becomes a chromatogram file.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace ze6r {

// A source that cannot become a chromatogram: the message names the file and what is wrong.
class ImportError : public std::runtime_error {
public:
    ImportError(const QString& file, const QString& cause);
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct ImportedTrace {
    QString source;                // the file read
    std::vector<double> values;    // the signal in its own unit; NaN where a point has no value
    // The time base: either a constant interval with the time of the first point, or one time
    // per point (times not empty), all in seconds from the injection.
    double intervalSec = 0;
    double firstTimeSec = 0;
    std::vector<double> times;
    // The relative uncertainty of the interval as the source gives it (a text table's last digit).
    double intervalTolerance = 2e-6;
    QString unit;                  // the signal's unit as the source names it; empty when unnamed
    std::optional<double> sourceMaximum;  // the detector's upper limit, when the source gives it
    QString sampleName;
    QString sampleId;
    QDateTime injectionTime;       // invalid when unknown
    QString operatorName;
    QString detectorName;
    QString title;
    std::optional<double> injectionVolume;  // µl
    QStringList notes;             // what reading decided on its own (units taken, columns ignored)
};

enum class TimeUnit { Auto, Minutes, Seconds };

struct ImportOptions {
    TimeUnit timeUnit = TimeUnit::Auto;  // of a text table without a unit in its heading
    QString signalUnit;                  // of a text table without a unit in its heading; "" mV
};

// Reads an ANDI/AIA chromatography file (netCDF). Throws ImportError when the file holds no
// signal or no time base, IoError when it cannot be read.
ImportedTrace readAndiFile(const QString& path);
// Reads a text table of time and signal (comma, semicolon, tab or blank separated; decimal
// point or comma; an optional heading). Throws ImportError or IoError.
ImportedTrace readTextTrace(const QString& path, const ImportOptions& options);
// Either of the two by the file's first bytes.
ImportedTrace readTrace(const QString& path, const ImportOptions& options);
bool isNetcdfFile(const QString& path);

}  // namespace ze6r
