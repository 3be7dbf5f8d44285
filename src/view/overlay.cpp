#include "view/overlay.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/file_replace.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "marking/pipeline.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace ze6r {

namespace {

constexpr int kFileNameLength = 80;

QStringList chooseSecondFile(Program& p)
{
    FileChoice choice;
    choice.directory = joinCi(p.programDir, {QStringLiteral("DATA"), p.chrom.dataFolder});
    choice.title = QStringLiteral("Загрузка хроматограмы для наложения");
    choice.filter = QStringLiteral("*.hrm |*.hrm");
    return p.ui.chooseFiles(choice);
}

}  // namespace

bool overlayChromatogram(Program& p)
{
    if (p.state.viewState != 1) return false;
    const QStringList chosen = chooseSecondFile(p);
    if (chosen.isEmpty()) return false;
    // A second file that cannot be loaded is refused, and the chromatogram on screen stays as it
    // was, under its own name.
    const ShownChromatogram before = shownChromatogram(p);
    p.chrom.fileName = chosen.first();
    p.chrom.dataFolder = dataFolderFromPath(p.chrom.fileName);
    p.state.overlayCount = static_cast<std::uint8_t>(p.state.overlayCount + 1);
    p.state.secondaryLoad = true;
    try {
        loadChromatogram(p);
    } catch (...) {
        restoreShownChromatogram(p, before, chosen.first());
        throw;
    }
    if (p.state.signalStale) {
        restoreShownChromatogram(p, before, chosen.first());
        return false;
    }
    p.view.drawRequest = DrawRequest::CurveOnly;
    p.ui.redraw();
    p.view.drawRequest = DrawRequest::Full;
    return true;
}

bool subtractChromatogram(Program& p)
{
    if (p.state.viewState != 1) return false;
    const QString remembered = p.chrom.fileName;
    const ShownChromatogram before = shownChromatogram(p);
    const QStringList chosen = chooseSecondFile(p);
    if (chosen.isEmpty()) return false;
    p.chrom.fileName = chosen.first();
    p.chrom.dataFolder = dataFolderFromPath(p.chrom.fileName);
    p.state.secondaryLoad = true;
    // the chromatogram in memory stays the first one, whatever the second file does
    struct Restore {
        Program& p;
        const QString& name;
        ~Restore() { p.chrom.fileName = name; }
    } restore{p, remembered};
    if (!subtractFileSamples(p)) {
        // a refused second file changes nothing of the chromatogram on screen
        restoreShownChromatogram(p, before, QString());
        return false;
    }
    p.view.drawRequest = DrawRequest::AfterSubtraction;
    p.ui.redraw();
    p.view.drawRequest = DrawRequest::Full;
    return true;
}

long double subtractedGroupValue(const std::int16_t* group, int w)
{
    if (w <= 2) return group[w - 1];
    int lo = 0, hi = 0;
    for (int k = 1; k < w; ++k) {
        if (group[k] < group[lo]) lo = k;
        if (group[k] > group[hi]) hi = k;
    }
    // all words equal: the first smallest and first largest are one word; it and the next go
    if (lo == hi) hi = lo + 1;
    long double sum = 0;
    for (int k = 0; k < w; ++k)
        if (k != lo && k != hi) sum += group[k];
    return std::clamp<long double>(sum / (w - 2), -32768, 32767);
}

bool subtractFileSamples(Program& p)
{
    const QString path = currentHrmPath(p);
    const std::vector<std::int16_t> words = hrmWords(readWholeFile(path));
    // A file that cannot be a chromatogram is refused: its words would be taken for a signal.
    if (const HrmProblem problem = hrmHeaderProblem(words); !problem.none()) {
        p.ui.inform(hrmRefusal(path, problem));
        return false;
    }
    const int w = std::max<int>(p.chrom.decimation, 1);
    if (w > kHrmBlockWords) return true;
    const int perBlock = kHrmBlockWords / w;
    const int headerGroups = kHrmHeaderWords / w;
    const std::size_t total = words.size();
    for (std::size_t at = 0, b = 0; at < total; at += kHrmBlockWords, ++b) {
        for (int j = 1; j <= perBlock; ++j) {
            const std::size_t first = at + static_cast<std::size_t>((j - 1) * w);
            // a group that the file's end cuts short leaves its sample as it is
            if (first + static_cast<std::size_t>(w) > total) break;
            const std::int64_t t = static_cast<std::int64_t>(b) * perBlock + j - headerGroups;
            if (t < 1) continue;
            if (t > kMaxSamples) return true;
            const long double v = subtractedGroupValue(words.data() + first, w);
            auto& s = p.chrom.samples[static_cast<std::size_t>(t)];
            s = clamp16(truncInt(static_cast<long double>(s) - v));
        }
    }
    return true;
}

}  // namespace ze6r
