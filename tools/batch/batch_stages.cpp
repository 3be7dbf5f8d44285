#include "batch_stages.h"

#include "batch_exchange.h"
#include "batch_report.h"

#include "app/program.h"
#include "app/settings.h"
#include "app/startup.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "common/workspace_lock.h"
#include "groups/boiling.h"
#include "groups/group_composition.h"
#include "identification/library.h"
#include "identification/peak_table.h"
#include "identification/standard_conversion.h"
#include "marking/parameters.h"
#include "marking/pipeline.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>
#include <deque>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

namespace ze6r {

namespace {

// Lines of a file computed while the file before it is still being written: they are told
// after that file's own line, in the order they came; null when lines go out at once.
QStringList* deferredLines = nullptr;

void writeLine(const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

// One line whatever the text holds, so that each message is one line of the log.
void printLine(const QString& text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (deferredLines)
        deferredLines->append(line);
    else
        writeLine(line);
}

// Message boxes become lines on stderr; information is acknowledged, questions answered OK.
void installBatchUi(Ui& ui)
{
    ui.inform = [](const QString& t) { printLine(QStringLiteral("message: ") + t); };
    ui.confirm = [](const QString& t) {
        printLine(QStringLiteral("message: ") + t);
        return true;
    };
    ui.warn = ui.confirm;
    ui.chooseFiles = [](const FileChoice&) { return QStringList(); };
    ui.redraw = [] {};
    ui.refresh = [](Window) {};
    ui.show = [](Window) {};
}

bool processOne(Program& p, const QString& path)
{
    // Each file stands alone: a block left by the previous one (an empty file, references not
    // found) must not stop this one, as re-opening the parameters would in the window.
    p.state.processingBlocked = 0;
    takeChosenChromatogram(p, path);
    processChromatogram(p);
    // References not found (2) still leave a complete marking; only a file that could not be
    // loaded (1) gives nothing.
    return p.state.processingBlocked != 1;
}

// A workspace file that may not exist yet (stt before any reference search, pp before the first
// saved references): copied when it is there; otherwise a copy an earlier run left in the output
// is removed, so that the output holds nothing of another chromatogram.
void copyIfPresent(const QString& from, const QString& to)
{
    if (fileExists(from)) replaceFile(to, readWholeFile(from));
    else removeIfExists(to);
}

// What one file's road tells when its files are written: its progress line's end, and
// whether it counts as processed.
struct FileRoad {
    QString line;
    bool processed = true;
};

// One file's road within the open scope of its files: processing, the peak table and the
// stages. Throws IoError or an arithmetic failure.
FileRoad computeFile(Program& p, const BatchOptions& options, const QString& path, const QString& outDir)
{
    if (!processOne(p, path)) return {QStringLiteral("blocked"), false};
    // References not found (the message said why): the marking is complete and the stages go
    // on as Enter would (a table without references names nothing), but the file counts as not
    // processed.
    const bool referencesFound = p.state.processingBlocked != 2;
    // As Enter: the marking goes into the file and the references into pp.
    const bool groups = flagGiven(options, "--groups"), boiling = flagGiven(options, "--boiling");
    const bool convert = flagGiven(options, "--convert");
    const bool csv = flagGiven(options, "--csv");
    const bool report = flagGiven(options, "--report");
    const bool table = flagGiven(options, "--table") || groups || boiling || convert || csv || report;
    const PeakTable marked = p.peaks;
    if (table) buildPeakTable(p);
    const PeakTable& listed = table && p.peaks.peakCount > 0 ? p.peaks : marked;
    // As St in the peak table: the standard's column of piano.dat from this chromatogram.
    if (convert) convertToStandard(p);
    // As R in the peak table: tablr.txt in the program directory.
    // A composition without its РМ line is not what --groups asked for: the file counts as not
    // processed, so the exit status does not report it as done.
    const bool groupsComplete = !groups || computeGroupComposition(p);
    if (boiling && options.outDir.isEmpty()) computeBoilingCurves(p);
    if (!options.outDir.isEmpty()) runStages(p, {options, outDir, listed});
    FileRoad road{QStringLiteral("%1 peaks").arg(listed.peakCount), true};
    if (!referencesFound) {
        road.line += QStringLiteral(", references not found");
        road.processed = false;
    } else if (table) {
        road.line += QStringLiteral(", %1 identified").arg(identifiedPeakCount(p));
    }
    if (!groupsComplete) {
        road.line += QStringLiteral(", octane number not computed");
        road.processed = false;
    }
    return road;
}

}  // namespace

const QList<BatchStage>& batchStages()
{
    static const QList<BatchStage> stages = {
        {"peaks", nullptr, nullptr, writePeaksStage},
        {"passport", nullptr, nullptr, copyPassportStage},
        {"table", "--table", [](const BatchOptions& o) { return flagGiven(o, "--table"); }, copyPeakTableStage},
        {"groups", "--groups", [](const BatchOptions& o) { return flagGiven(o, "--groups"); }, copyGroupsStage},
        {"boiling", "--boiling", [](const BatchOptions& o) { return flagGiven(o, "--boiling"); }, writeBoilingStage},
        // The library after the conversion of this file, beside its table.
        {"convert", "--convert", [](const BatchOptions& o) { return flagGiven(o, "--convert"); },
         [](Program& p, const BatchFile& file) {
             replaceFile(file.dir + QStringLiteral("/piano.dat"), readWholeFile(libraryPath(p)));
         }},
        {"csv", "--csv", [](const BatchOptions& o) { return flagGiven(o, "--csv"); },
         [](Program& p, const BatchFile& file) { writeCsvStage(p, file.options, file.dir); }},
        {"report", "--report", [](const BatchOptions& o) { return flagGiven(o, "--report"); }, writeReportStage},
    };
    return stages;
}

void runStages(Program& p, const BatchFile& file)
{
    makeFolders(file.dir, QStringLiteral("не удалось создать папку"));
    for (const BatchStage& s : batchStages())
        if (!s.enabled || s.enabled(file.options)) s.run(p, file);
}

namespace {

// The numbers of a peaks.txt line, built in one buffer before the line is made.
class LineBuffer {
public:
    // I(n, w): n right-aligned in w characters, longer when it needs more.
    void integer(std::int64_t n, int w)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        const auto length = static_cast<int>(end - digits);
        for (int i = length; i < w; ++i) put(' ');
        for (int i = 0; i < length; ++i) put(digits[i]);
    }
    void put(char c) { chars_[size_++] = QChar(QLatin1Char(c)); }
    QString text(const QString& tail) const
    {
        QString line;
        line.reserve(size_ + tail.size());
        line.append(chars_, size_);
        line += tail;
        return line;
    }

private:
    QChar chars_[160];  // 3 + 3 * 6 + 2 + 3 * 7 + 1 characters, each number at most 20 digits wide
    qsizetype size_ = 0;
};

}  // namespace

QStringList peakLines(const PeakTable& t)
{
    QStringList lines;
    lines.reserve(t.peakCount);
    for (int k = 1; k <= t.peakCount; ++k) {
        LineBuffer b;
        b.integer(k, 3);
        b.integer(t.peakStart[k], 6);
        b.integer(t.peakApex[k], 6);
        b.integer(t.peakEnd[k], 6);
        b.put(' ');
        b.put(t.peakKind[k]);
        b.integer(t.peakStartLevel[k], 7);
        b.integer(t.peakApexLevel[k], 7);
        b.integer(t.peakEndLevel[k], 7);
        b.put(' ');
        lines << b.text(t.peakName[k]);
    }
    return lines;
}

void writePeaksStage(Program&, const BatchFile& file)
{
    writeTextLines(file.dir + QStringLiteral("/peaks.txt"), peakLines(file.listedPeaks));
}

void copyPassportStage(Program& p, const BatchFile& file)
{
    replaceFile(file.dir + QStringLiteral("/pasp.txt"), readWholeFile(findCi(p.programDir, QStringLiteral("pasp.txt"))));
}

bool flagGiven(const BatchOptions& options, const char* flag)
{
    return options.flags.contains(QString::fromLatin1(flag));
}

void copyPeakTableStage(Program& p, const BatchFile& file)
{
    const QString& dir = file.dir;
    replaceFile(dir + QStringLiteral("/tabl.txt"), readWholeFile(peakTablePath(p)));
    copyIfPresent(findCi(p.programDir, QStringLiteral("stt")), dir + QStringLiteral("/stt"));
    makeFolders(dir + QStringLiteral("/SPACE"), QStringLiteral("не удалось создать папку"));
    copyIfPresent(joinCi(p.programDir, {QStringLiteral("SPACE"), QStringLiteral("pp")}), dir + QStringLiteral("/SPACE/pp"));
}

void copyGroupsStage(Program& p, const BatchFile& file)
{
    replaceFile(file.dir + QStringLiteral("/tablr.txt"), readWholeFile(findCi(p.programDir, QStringLiteral("tablr.txt"))));
}

void writeBoilingStage(Program& p, const BatchFile& file)
{
    writeTextLines(file.dir + QStringLiteral("/boiling.txt"), boilingTextLines(computeBoilingCurves(p)));
}

int identifiedPeakCount(const Program& p)
{
    int n = 0;
    for (int k = 1; k <= p.peaks.peakCount; ++k)
        if (p.peaks.peakName[k] != QLatin1String("?")) ++n;
    return n;
}

QString batchUsage()
{
    QString flags;
    for (const BatchStage& s : batchStages())
        if (s.option) flags += QStringLiteral(" [%1]").arg(QString::fromLatin1(s.option));
    return QStringLiteral("usage: ze6r-batch [--workspace DIR] [--out DIR]%1 FILE...\n"
                          "       ze6r-batch --import FILE... --to DIR (see ze6r-batch --help)").arg(flags);
}

QString parseBatchArguments(const QStringList& args, BatchOptions& options)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--workspace") || a == QLatin1String("--out")) {
            if (i + 1 >= args.size()) return QStringLiteral("%1 needs a directory").arg(a);
            (a == QLatin1String("--workspace") ? options.workspace : options.outDir) = args[++i];
        } else if (a == QLatin1String("--")) {
            options.files += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            bool isStageFlag = false;
            for (const BatchStage& s : batchStages())
                if (s.option && a == QLatin1String(s.option)) isStageFlag = true;
            if (!isStageFlag) return QStringLiteral("unknown option %1").arg(a);
            if (!options.flags.contains(a)) options.flags << a;
        } else {
            options.files << a;
        }
    }
    if (options.files.isEmpty()) return QStringLiteral("no chromatogram file given");
    if (options.flags.contains(QStringLiteral("--csv")) && options.outDir.isEmpty())
        return QStringLiteral("--csv needs --out DIR");
    if (options.flags.contains(QStringLiteral("--report")) && options.outDir.isEmpty())
        return QStringLiteral("--report needs --out DIR");
    return QString();
}

int runBatch(Program& p, const BatchOptions& options)
{
    installBatchUi(p.ui);
    p.programDir = QDir(options.workspace).absolutePath();
    // One writer per workspace: a second run beside a window program or another batch would
    // replace the same files in between the other's steps.
    WorkspaceLock lock;
    try {
        WorkspaceHolder holder;
        if (!lock.take(p.programDir, QStringLiteral("ze6r-batch"), holder)) {
            printLine(QStringLiteral("error: ") + workspaceBusyText(p.programDir, holder) +
                      QStringLiteral("; ничего не записано, запустите после его завершения"));
            return 3;
        }
    } catch (const IoError& e) {
        printLine(QStringLiteral("error: ") + e.message());
        return 3;
    }
    removeLeftTemporaries(p.programDir);
    bool allDone = true;
    // A settings file that cannot be read is told; closing leaves it alone (see writeSettings).
    const QStringList unread = readSettings(p);
    bool methodUnread = false;
    for (const QString& failure : unread) {
        printLine(QStringLiteral("error: ") + failure);
        allDone = false;
        methodUnread = methodUnread || failure.contains(settingsPath(p));
    }
    if (methodUnread) {
        // Files processed under a method the user did not choose would get their marking and
        // references saved from default settings.
        printLine(QStringLiteral("error: ") + settingsPath(p) + QStringLiteral(" не прочитан: ни один файл не обработан"));
        return 1;
    }
    // What the parameters window's creation does before any file is loaded.
    if (p.chrom.adcFrequency < 16) p.chrom.adcFrequency = 16.0L;
    showParameters(p);

    const int n = static_cast<int>(options.files.size());
    // The replacements of a few files are gathered and written together on another thread
    // while the next files are computed from what they hold: one round of flushes serves
    // them all. A file's line is told when its files are on disk. A file whose writing failed
    // is told so, and the files after it, computed from what that writing would have left, are
    // computed again from the workspace as it is.
    constexpr std::size_t kFilesWrittenTogether = 16;
    BackgroundCommit writing;
    struct Pending {
        int index;
        QString path, outDir, progress;
        FileRoad road;
        QStringList lines;  // its messages, told once the files before it are
        bool told = false;
    };
    std::deque<Pending> beingWritten, gathered;
    const auto tellFront = [&]() {
        Pending* front = !beingWritten.empty() ? &beingWritten.front() : !gathered.empty() ? &gathered.front() : nullptr;
        if (!front || front->told) return;
        for (const QString& l : front->lines) writeLine(l);
        front->told = true;
    };
    // Waits for the files being written and tells them. Returns the file to go on from when a
    // writing failed (the files after the failed one are done again), else -1.
    const auto settle = [&]() {
        if (beingWritten.empty()) return -1;
        const BackgroundCommit::Outcome outcome = writing.waitForParts();
        QString failure;
        if (outcome.failure) {
            try {
                std::rethrow_exception(outcome.failure);
            } catch (const IoError& e) {
                failure = e.message();
            } catch (const std::exception& e) {
                failure = beingWritten[std::min(outcome.failed, beingWritten.size() - 1)].path + QStringLiteral(": ") +
                          QString::fromLocal8Bit(e.what());
            }
        }
        for (std::size_t k = 0; !beingWritten.empty(); ++k) {
            tellFront();
            const Pending w = std::move(beingWritten.front());
            beingWritten.pop_front();
            if (!outcome.failure || k < outcome.failed) {
                printLine(w.progress + w.road.line);
                allDone = allDone && w.road.processed;
                continue;
            }
            printLine(QStringLiteral("error: ") + failure);
            printLine(w.progress + QStringLiteral("failed"));
            allDone = false;
            // What the failed writing held may have been read into the text files' memory.
            writing.dropGathered();
            beingWritten.clear();
            gathered.clear();
            forgetTextFiles();
            return w.index + 1;
        }
        tellFront();
        return -1;
    };
    const auto startGathered = [&]() {
        writing.start();
        for (Pending& g : gathered) beingWritten.push_back(std::move(g));
        gathered.clear();
    };
    // Everything gathered and being written, written and told.
    const auto settleAll = [&]() {
        for (;;) {
            const int again = settle();
            if (again >= 0) return again;
            if (gathered.empty()) return -1;
            startGathered();
        }
    };
    const auto pendingAt = [&](const QString& path, const QString& outDir) {
        for (const std::deque<Pending>* list : {&beingWritten, &gathered})
            for (const Pending& w : *list)
                if (w.path == path || (!outDir.isEmpty() && w.outDir == outDir)) return true;
        return false;
    };
    for (int i = 0; i <= n;) {
        if (i == n) {
            const int again = settleAll();
            if (again < 0) break;
            i = again;
            continue;
        }
        const QString path = QFileInfo(options.files[i]).absoluteFilePath();
        const QString name = QFileInfo(path).fileName();
        const QString progress = QStringLiteral("[%1/%2] %3: ").arg(i + 1).arg(n).arg(name);
        const QString outDir =
            options.outDir.isEmpty() ? QString() : QDir(options.outDir).absoluteFilePath(QFileInfo(path).completeBaseName());
        // The loader reads the chromatogram from the disk, and the stages clear files of the
        // output folder: the same file or the same output folder waits for the writing before.
        if (pendingAt(path, outDir)) {
            const int again = settleAll();
            if (again >= 0) i = again;
            continue;
        }
        const bool behind = !beingWritten.empty() || !gathered.empty();
        QStringList lines;
        deferredLines = behind ? &lines : nullptr;
        bool computed = false;
        FileRoad road;
        {
            // Everything one file's stages write (its marking, pp, stt, the library, the
            // tables, the copies under --out) is replaced together when its road is complete;
            // a failure on the way leaves the workspace as it was before this file.
            ActionFiles action;
            try {
                road = computeFile(p, options, path, outDir);
                computed = true;
            } catch (const IoError& e) {
                printLine(QStringLiteral("error: ") + e.message());
            } catch (const std::exception& e) {
                // An arithmetic failure (a real beyond the Real6 range read from a data file)
                // ends this file's road only, as an input/output failure does.
                printLine(QStringLiteral("error: ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
            }
            deferredLines = nullptr;
            if (computed) {
                writing.add(action);
                gathered.push_back(Pending{i, path, outDir, progress, road, lines, !behind});
            }
        }
        if (!computed) {
            // Its lines come after those of the files before it.
            const int again = settleAll();
            if (again >= 0) {
                i = again;  // computed on a workspace that is not there: again
                continue;
            }
            for (const QString& l : lines) writeLine(l);
            printLine(progress + QStringLiteral("failed"));
            allDone = false;
            // A dropped replacement may have been read into the text files' memory.
            forgetTextFiles();
            ++i;
            continue;
        }
        ++i;
        if (gathered.size() >= kFilesWrittenTogether) {
            const int again = settle();
            if (again >= 0) {
                i = again;
                continue;
            }
            startGathered();
        }
    }

    try {
        writeSettings(p);
    } catch (const IoError& e) {
        printLine(QStringLiteral("error: ") + e.message());
        allDone = false;
    }
    return allDone ? 0 : 1;
}

}  // namespace ze6r
