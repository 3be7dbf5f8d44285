#pragma once
// ze6r-batch beside the road of one analysis: the import of other instruments' traces, the CSV
// tables of a run, and the command line's own manners (--help, --version).
#include <QString>
#include <QStringList>

#include <optional>

namespace ze6r {
struct Program;
struct BatchOptions;

// --help or --version anywhere on the command line: the text on stdout and exit status 0.
std::optional<int> answerHelpOrVersion(const QStringList& args);
QString batchHelp();

// --import FILE... --to DIR: each file becomes a chromatogram file of DIR under the next number.
bool isImportRun(const QStringList& args);
int runImport(const QStringList& args);

// --csv: peaks.csv, groups.csv and boiling.csv of the tables the run built.
void writeCsvStage(Program& p, const BatchOptions& options, const QString& dir);

}  // namespace ze6r
