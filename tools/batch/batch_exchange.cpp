/*
 * Serves the parts of the batch command line that lie beside normal processing: the help and
 * version answers, the import of foreign traces, and the CSV tables of a run. The help text takes
 * its flag list from the same stage table that drives processing, so the two stay in step. An
 * import parses the whole command line first, then reads the workspace settings, then converts the
 * files one by one. The CSV stage relies on tables that the run has built before it.
 */
#include "batch_exchange.h"

#include "app/program.h"
#include "app/settings.h"
#include "batch_stages.h"
#include "common/io_error.h"
#include "exchange/csv_export.h"
#include "exchange/hrm_import.h"
#include "groups/boiling.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace ze6r {

namespace {

// Converts to the local 8-bit encoding for the console and flushes, so each line appears as soon
// as its file is done.
void printErr(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// One row of help, matched to a stage by its flag. Later lines of text bring their own 19 spaces
// of indent, because batchHelp pads only the first.
struct FlagHelp {
    const char* flag;
    const char* text;
};

// What each stage flag does; a stage without a line here is still listed by its flag.
const FlagHelp kStageHelp[] = {
    {"--table", "build the peak table as Enter does (the marks are saved into the file,\n"
                "                   the references into SPACE/pp); tabl.txt, stt and SPACE/pp copied"},
    {"--groups", "the group composition as R does (implies --table); tablr.txt"},
    {"--boiling", "the boiling curves (implies --table); boiling.txt"},
    {"--convert", "convert the chromatogram into the standard of its conditions as \"St\"\n"
                  "                   does (implies --table); piano.dat"},
    {"--csv", "the tables as CSV in UTF-8 with dot decimals (implies --table; needs\n"
              "                   --out): peaks.csv, with --groups groups.csv, with --boiling boiling.csv"},
    {"--report", "the fuel report against every standard of SPACE/limits.csv (implies\n"
                 "                   --table; needs --out): <name>-отчёт-<standard>.pdf and .csv"},
};

}  // namespace

QString batchHelp()
{
    QString stages;
    for (const BatchStage& s : batchStages()) {
        // Stages without an option, such as peaks and passport, are not switched by a flag and so
        // have nothing to list.
        if (!s.option) continue;
        // The fallback text, replaced below when kStageHelp has a row for the flag.
        QString text = QStringLiteral("(the %1 stage)").arg(QString::fromLatin1(s.name));
        for (const FlagHelp& h : kStageHelp)
            if (qstrcmp(h.flag, s.option) == 0) text = QString::fromUtf8(h.text);
        // Two spaces and a 17-character column put the text at column 19, like the fixed options:
        // "--table" gets ten spaces after it. Both values go into one arg call, so a percent sign
        // in the text is not taken for a placeholder.
        stages += QStringLiteral("  %1%2\n").arg(QString::fromLatin1(s.option).leftJustified(17), text);
    }
    return QStringLiteral(
               "ze6r-batch: the road of one analysis for many chromatograms, without windows\n"
               "\n"
               "Processing:\n"
               "  ze6r-batch [--workspace DIR] [--out DIR] [stage flags] FILE.hrm...\n"
               "\n"
               "  Each file is opened and processed as \"Файл\" -> \"Открыть\" does, with the settings\n"
               "  of the workspace (SPACE/treat.dat), which are written back at the end.\n"
               "  --workspace DIR  the program directory: piano.dat, SPACE, DATA (default: .)\n"
               "  --out DIR        the results of each file go to DIR/<base name>/: peaks.txt,\n"
               "                   pasp.txt and those of the stage flags\n") +
           stages +
           QStringLiteral(
               "  --               every later argument is a file\n"
               "\n"
               "Import:\n"
               "  ze6r-batch --import FILE... --to DIR [--workspace DIR] [--minutes | --seconds]\n"
               "             [--unit UNIT]\n"
               "\n"
               "  Each ANDI/AIA netCDF file (*.cdf) or text table of time and signal (CSV, TSV)\n"
               "  becomes a chromatogram file H<number>a.hrm of DIR under the next free number,\n"
               "  laid out for the Тф of the workspace's method (200 ms without treat.dat).\n"
               "  One line per file says what was written and what the source did not fill.\n"
               "  --to DIR         the folder of the new files (created when missing)\n"
               "  --minutes        the time column of a text table without units is in minutes\n"
               "                   (the default)\n"
               "  --seconds        ... in seconds\n"
               "  --unit UNIT      the signal unit of a text table without units: uV, mV or V\n"
               "                   (default mV)\n"
               "\n"
               "  --help           this text\n"
               "  --version        the program's version\n"
               "\n"
               "Exit status: 0 every file processed or imported; 1 a file could not be loaded,\n"
               "processed, imported or written (the others still are); 2 a wrong command line;\n"
               "3 another program holds the workspace (nothing is processed or written).\n"
               "Messages go to stderr, one line each: \"message: ...\", \"error: ...\" and\n"
               "\"[k/n] FILE: ...\" per file.\n");
}

// The first of the two options found decides the answer; nullopt tells the caller to go on with
// the run.
std::optional<int> answerHelpOrVersion(const QStringList& args)
{
    for (const QString& a : args) {
        // After "--" even "--help" is a file name.
        if (a == QLatin1String("--")) break;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(batchHelp().toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (a == QLatin1String("--version")) {
            std::fputs("ze6r-batch " ZE6R_VERSION "\n", stdout);
            return 0;
        }
    }
    return std::nullopt;
}

// For "--import a.csv" this is true, for "-- --import" false, since there the word names a file.
bool isImportRun(const QStringList& args)
{
    for (const QString& a : args) {
        if (a == QLatin1String("--")) return false;
        if (a == QLatin1String("--import")) return true;
    }
    return false;
}

// Returns 2 for a wrong command line, before any file is touched, 1 when at least one file was not
// imported, and 0 otherwise.
int runImport(const QStringList& args)
{
    QString to, workspace = QStringLiteral(".");
    ImportOptions options;
    QStringList files;
    auto usage = [](const QString& problem) {
        printErr(problem);
        printErr(QStringLiteral("usage: ze6r-batch --import FILE... --to DIR [--workspace DIR] [--minutes | --seconds] "
                                "[--unit UNIT] (see ze6r-batch --help)"));
        return 2;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--import")) continue;
        if (a == QLatin1String("--to") || a == QLatin1String("--workspace") || a == QLatin1String("--unit")) {
            // The value is taken as it stands, even when it begins with a dash; the ++i below
            // steps over it so that it is not read again as an option or file.
            if (i + 1 >= args.size()) return usage(QStringLiteral("%1 needs a value").arg(a));
            (a == QLatin1String("--to") ? to : a == QLatin1String("--workspace") ? workspace : options.signalUnit) = args[++i];
        } else if (a == QLatin1String("--minutes")) {
            // When both time units are given, the later one wins.
            options.timeUnit = TimeUnit::Minutes;
        } else if (a == QLatin1String("--seconds")) {
            options.timeUnit = TimeUnit::Seconds;
        } else if (a == QLatin1String("--")) {
            files += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("unknown option %1 for --import").arg(a));
        } else {
            files << a;
        }
    }
    if (to.isEmpty()) return usage(QStringLiteral("--import needs --to DIR"));
    if (files.isEmpty()) return usage(QStringLiteral("no file to import given"));

    // The method of the workspace decides the layout of the words for its Тф.
    auto p = std::make_unique<Program>();
    // Must be set before readSettings, which looks for the settings under this directory.
    p->programDir = QDir(workspace).absolutePath();
    try {
        readSettings(*p);
    } catch (const IoError& e) {
        // Not fatal: the import goes on with the Тф that the program holds at this point, and the
        // message names it.
        printErr(QStringLiteral("message: ") + e.message() + QStringLiteral(": Тф %1 мс").arg(p->method.filterTimeMs));
    }
    // Taken once after the settings are read, so all files of the run share one layout.
    const ImportSettings settings = importSettingsOf(*p);
    const QString folder = QDir(to).absolutePath();
    bool all = true;
    const int n = static_cast<int>(files.size());
    for (int i = 0; i < n; ++i) {
        // Gives, for example, "[2/5] run.cdf: ". The file name is filled in last, so a "%1" inside
        // it stays as it is.
        const QString progress = QStringLiteral("[%1/%2] %3: ").arg(i + 1).arg(n).arg(QFileInfo(files[i]).fileName());
        try {
            const ImportOutcome o = importIntoFolder(QFileInfo(files[i]).absoluteFilePath(), folder, options, settings);
            printErr(progress + o.summary());
        } catch (const ImportError& e) {
            // A failure gives two lines, the reason and then the file's progress line, and the
            // loop goes on with the next file. "refused" marks an ImportError, "failed" an
            // input/output error.
            printErr(QStringLiteral("error: ") + e.message());
            printErr(progress + QStringLiteral("refused"));
            all = false;
        } catch (const IoError& e) {
            printErr(QStringLiteral("error: ") + e.message());
            printErr(progress + QStringLiteral("failed"));
            all = false;
        }
    }
    return all ? 0 : 1;
}

// Needs the peak table already built and, with --groups, the composition already computed;
// computeFile does both before it runs the stages. The folder must exist too, which runStages sees
// to.
void writeCsvStage(Program& p, const BatchOptions& options, const QString& dir)
{
    writeCsv(dir + QStringLiteral("/peaks.csv"), peakTableCsv(p));
    if (flagGiven(options, "--groups")) writeCsv(dir + QStringLiteral("/groups.csv"), groupCompositionCsv(p.composition));
    // The curves are computed afresh here, so this does not depend on the boiling stage having
    // run.
    if (flagGiven(options, "--boiling"))
        writeCsv(dir + QStringLiteral("/boiling.csv"), boilingCurvesCsv(computeBoilingCurves(p)));
}

}  // namespace ze6r
