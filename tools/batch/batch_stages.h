#pragma once
// ze6r-batch: the road of one analysis, headless, for many files. What is written for each
// processed file is a list of stages, each one function called in order when its flag is on.
#include <QString>
#include <QStringList>

namespace ze6r {
struct Program;
struct PeakTable;

struct BatchOptions {
    QString workspace = QStringLiteral(".");  // the program directory: SPACE, DATA, piano.dat
    QString outDir;                           // empty: nothing is written per file
    QStringList files;
    QStringList flags;  // the stage flags given, as "--table"
};

// Whether a stage flag was given.
bool flagGiven(const BatchOptions& options, const char* flag);

// What the stages of one processed file write from, besides the program state.
struct BatchFile {
    const BatchOptions& options;
    QString dir;                   // OUT/<base name of the file>
    // The peaks peaks.txt lists: those of the table, or the marking when no table was built or
    // the table has no row (no reference placed), so that the peaks of a blank run are still seen.
    const PeakTable& listedPeaks;
};

// One stage: writes its results for the processed chromatogram into file.dir.
struct BatchStage {
    const char* name;
    const char* option;                    // the command-line flag that turns it on; null: always
    bool (*enabled)(const BatchOptions&);  // null: always
    void (*run)(Program& p, const BatchFile& file);
};

// The stages in the order they run.
const QList<BatchStage>& batchStages();

// Runs every enabled stage for the current chromatogram into file.dir (created when missing).
// Throws IoError naming the file that could not be written.
void runStages(Program& p, const BatchFile& file);

// peaks.txt: one line per peak: I(k,3), I(start,6), I(apex,6), I(end,6), a blank and the kind,
// I(start level,7), I(apex level,7), I(end level,7), a blank and the name.
QStringList peakLines(const PeakTable& t);
void writePeaksStage(Program& p, const BatchFile& file);
// pasp.txt of the program directory, copied beside peaks.txt.
void copyPassportStage(Program& p, const BatchFile& file);

// --table: the peak table was built as Enter builds it; tabl.txt copied, and stt and SPACE/pp
// when the workspace has them (a new installation, or a run whose references were not looked
// for, may have neither).
void copyPeakTableStage(Program& p, const BatchFile& file);
// --groups: the group composition was run as R runs it; tablr.txt copied.
void copyGroupsStage(Program& p, const BatchFile& file);
// --boiling: boiling.txt, the 21 rows of the boiling curves (fraction, by weight, by volume).
void writeBoilingStage(Program& p, const BatchFile& file);
// The peaks of the table that carry a name.
int identifiedPeakCount(const Program& p);

// Parses the command line (without the program name). Returns "" or the usage error.
QString parseBatchArguments(const QStringList& args, BatchOptions& options);
QString batchUsage();

// The whole run: settings, the parameters' start-up, every file, settings written back.
// Returns the exit code: 0 every file processed, 1 any file that could not be loaded or failed,
// 3 the workspace is held by another process (nothing was written).
// A file whose reference peaks were not found counts as processed: its marking is complete.
int runBatch(Program& p, const BatchOptions& options);

}  // namespace ze6r
