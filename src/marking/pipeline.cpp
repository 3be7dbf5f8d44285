#include "marking/pipeline.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "identification/reference_peaks.h"
#include "marking/detection.h"
#include "passport/passport.h"
#include "view/view_reset.h"

#include <QDir>
#include <QFileInfo>

namespace ze6r {

namespace {
constexpr int kDataFolderLength = 8;
constexpr int kCommentLength = 80;
constexpr std::uint16_t kHelpTopicChromatogram = 12;

// The comment of a file the user highlights in the open dialog; a file that cannot be read
// shows no comment rather than interrupting the choice.
QString commentOrNothing(const QString& path)
{
    try {
        return readComment(path);
    } catch (const IoError&) {
        return QString();
    }
}
}  // namespace

QString dataFolderFromPath(const QString& path)
{
    const QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2) return QString();
    // The DATA folder nearest the file counts, so that a program directory lying somewhere below
    // another folder called data still gives the series folder. A file lying in DATA itself has
    // no folder: DATA + "" + name still finds it.
    const int file = static_cast<int>(parts.size()) - 1;
    for (int i = file - 1; i >= 0; --i)
        if (equalsCi(parts[i], QStringLiteral("DATA"))) return i + 1 < file ? cut(parts[i + 1], kDataFolderLength) : QString();
    return cut(parts[file - 1], kDataFolderLength);
}

ShownChromatogram shownChromatogram(const Program& p)
{
    ShownChromatogram s;
    s.fileName = p.chrom.fileName;
    s.dataFolder = p.chrom.dataFolder;
    s.comment = p.chrom.comment;
    s.viewState = p.state.viewState;
    s.overlayCount = p.state.overlayCount;
    s.processingBlocked = p.state.processingBlocked;
    s.secondaryLoad = p.state.secondaryLoad;
    s.signalStale = p.state.signalStale;
    s.helpTopic = p.helpTopic;
    return s;
}

void restoreShownChromatogram(Program& p, const ShownChromatogram& s, const QString& refused)
{
    p.chrom.fileName = s.fileName;
    p.chrom.dataFolder = s.dataFolder;
    p.chrom.comment = s.comment;
    p.state.viewState = s.viewState;
    p.state.overlayCount = s.overlayCount;
    p.state.processingBlocked = s.processingBlocked;
    p.state.secondaryLoad = s.secondaryLoad;
    p.helpTopic = s.helpTopic;
    // The shown signal stays that file's, unless the refused file is that very file: then it is
    // no longer what the file holds.
    if (QFileInfo(refused) != QFileInfo(s.fileName)) p.state.signalStale = s.signalStale;
}

void takeChosenChromatogram(Program& p, const QString& path)
{
    p.chrom.fileName = path;
    p.chrom.dataFolder = dataFolderFromPath(path);
    p.chrom.comment = cut(readComment(path), kCommentLength);
    p.state.viewState = 1;
    p.state.overlayCount = 0;
    p.state.secondaryLoad = false;
    p.helpTopic = kHelpTopicChromatogram;
}

bool openChromatogram(Program& p)
{
    const QString dataDir = joinCi(p.programDir, {QStringLiteral("DATA")});
    QString dir = joinCi(dataDir, {p.chrom.dataFolder});
    if (!QFileInfo(dir).isDir()) {
        p.ui.inform(QStringLiteral("Нет папки ") + p.chrom.dataFolder);
        dir = dataDir;
    }
    FileChoice choice;
    choice.title = QStringLiteral("Загрузка хроматограмм");
    choice.filter = QStringLiteral("*.hrm |*.hrm");
    choice.directory = dir;
    choice.selected = p.chrom.fileName;
    choice.multiple = true;
    choice.describe = commentOrNothing;
    const QStringList chosen = p.ui.chooseFiles(choice);
    if (chosen.isEmpty()) return false;
    return openChosenChromatogram(p, chosen.first());
}

bool openChosenChromatogram(Program& p, const QString& path)
{
    const ShownChromatogram before = shownChromatogram(p);
    // Nothing of the chosen file shows before it is loaded: a refused file never stands in the
    // caption over the previous curve.
    auto refused = [&] {
        restoreShownChromatogram(p, before, path);
        p.ui.refresh(Window::Main);
    };
    try {
        p.state.signalStale = true;
        p.state.processingBlocked = 0;
        takeChosenChromatogram(p, path);
        processChromatogram(p);
    } catch (...) {
        if (p.state.signalStale) refused();
        throw;
    }
    if (!p.state.signalStale) {
        // the status line tells what the open gave until the next action
        p.ui.report(QStringLiteral("Открыт файл %1: пиков %2, реперов %3")
                        .arg(QFileInfo(path).fileName())
                        .arg(p.peaks.peakCount)
                        .arg(p.refs.referenceCount));
        return true;
    }
    refused();
    return false;
}

void processChromatogram(Program& p)
{
    if (p.state.processingBlocked != 0) return;
    // stt, a new section of pp and pasp.txt are written together at the end of the road.
    ActionFiles action;
    loadChromatogram(p);
    // A refused file leaves the previous signal in memory; marking and identifying it under the
    // new file's name would later save foreign marks into that file, so the road ends here.
    if (p.state.processingBlocked != 0) return;
    // caption " Файл " + fileName and the editing buttons, once the file is the one in memory
    p.ui.refresh(Window::Main);
    p.state.passportChanged = false;
    const long double seconds =
        static_cast<long double>(p.chrom.sampleCount) * p.chrom.decimation / p.chrom.adcFrequency;
    p.chrom.totalSeconds = static_cast<std::uint16_t>(std::clamp<std::int64_t>(nearestInt(seconds), 0, 65535));
    const int tempCode = static_cast<int>(readInteger(p.chrom.temperatureProgramText));
    parseTemperatureProgram(p, readDictionaryLine(p, QStringLiteral("temp"), tempCode));
    resetViewForNewChromatogram(p);
    markPeaks(p);
    writePassportText(p);
    action.commit();
}

void markPeaks(Program& p)
{
    if (p.state.viewState == 0) return;
    const bool detect = p.method.markingMode == 0 || p.peaks.peakCount == 0;
    if (detect) detectPeaks(p);
    recomputePeakLevels(p);
    // Told once the names are reset: the window repaints behind the message, and the new peaks
    // must not show the names an earlier chromatogram left in the list.
    if (detect) tellWhereMarkingStopped(p);
    identifyReferences(p);
    if (p.state.processingBlocked == 0) p.ui.redraw();
}

void invertFile(Program& p)
{
    // The inverted file and what its processing writes are one action: the loader reads the
    // held inverted content.
    ActionFiles action;
    invertFileData(p);
    processChromatogram(p);
    action.commit();
}

}  // namespace ze6r
