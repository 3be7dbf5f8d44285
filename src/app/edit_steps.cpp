#include "app/edit_steps.h"

#include "app/program.h"
#include "identification/peak_table.h"
#include "identification/reference_peaks.h"

namespace ze6r {

namespace {

// The marking stages 1 to 3 (shown, editor, groups) are one stage for the edits: leaving the
// editor does not put its changes out of reach.
int stageOf(int viewState) { return viewState >= 1 && viewState <= 3 ? 1 : viewState; }

// The marks and names; the name flags (doubtful, olefin) follow the names and are put back with
// them, but the table's grid sets them anew for unnamed peaks, which is no edit.
bool samePeaks(const PeakTable& a, const PeakTable& b)
{
    if (a.peakCount != b.peakCount) return false;
    for (int k = 1; k <= a.peakCount; ++k)
        if (a.peakStart[k] != b.peakStart[k] || a.peakEnd[k] != b.peakEnd[k] || a.peakApex[k] != b.peakApex[k] ||
            a.peakKind[k] != b.peakKind[k] || a.peakName[k] != b.peakName[k] ||
            a.peakApexLevel[k] != b.peakApexLevel[k] ||
            a.peakStartLevel[k] != b.peakStartLevel[k] || a.peakEndLevel[k] != b.peakEndLevel[k])
            return false;
    return true;
}

bool sameReferences(const ReferenceList& a, const ReferenceList& b)
{
    if (a.referenceCount != b.referenceCount) return false;
    for (int r = 1; r <= a.referenceCount; ++r)
        if (a.referenceName[r] != b.referenceName[r] || a.referencePeakNo[r] != b.referencePeakNo[r] ||
            a.referenceTime[r] != b.referenceTime[r])
            return false;
    return true;
}

void putBack(Program& p, const MarkingSnapshot& s)
{
    p.peaks = s.peaks;
    p.refs = s.refs;
    // a command half given when the step is undone is given up
    p.state.editCommand = 0;
}

EditStep stepBetween(Program& p, const QString& what, const MarkingSnapshot& before,
                     const std::function<void(Program&)>& afterwards)
{
    const MarkingSnapshot after = takeMarking(p);
    Program* prog = &p;
    EditStep s;
    s.what = what;
    s.atAfter = [prog, after] { return sameMarking(*prog, after); };
    s.atBefore = [prog, before] { return sameMarking(*prog, before); };
    s.undo = [prog, before, afterwards] {
        putBack(*prog, before);
        afterwards(*prog);
    };
    s.redo = [prog, after, afterwards] {
        putBack(*prog, after);
        afterwards(*prog);
    };
    return s;
}

}  // namespace

MarkingSnapshot takeMarking(const Program& p)
{
    return MarkingSnapshot{p.chrom.fileName, p.state.viewState, p.peaks, p.refs};
}

bool sameMarking(const Program& p, const MarkingSnapshot& s)
{
    return p.chrom.fileName == s.file && stageOf(p.state.viewState) == stageOf(s.viewState) &&
           samePeaks(p.peaks, s.peaks) &&
           sameReferences(p.refs, s.refs);
}

EditStep markingStep(Program& p, const QString& what, const MarkingSnapshot& before)
{
    return stepBetween(p, what, before, [](Program& q) { q.ui.redraw(); });
}

EditStep referencesStep(Program& p, const QString& what, const MarkingSnapshot& before)
{
    return stepBetween(p, what, before, [](Program& q) {
        q.ui.refresh(Window::References);
        q.ui.redraw();
        saveReferences(q);
    });
}

EditStep namesStep(Program& p, const QString& what, const MarkingSnapshot& before)
{
    return stepBetween(p, what, before, [](Program& q) { recomputeAfterNameChange(q); });
}

void recordEdit(Program& p, const QString& what, EditStep (*make)(Program&, const QString&, const MarkingSnapshot&),
                const std::function<void()>& edit)
{
    const MarkingSnapshot before = takeMarking(p);
    edit();
    // a stage change (a new table, another file) is no edit of this chromatogram
    if (p.chrom.fileName != before.file || stageOf(p.state.viewState) != stageOf(before.viewState)) return;
    if (sameMarking(p, before)) return;
    p.edits.push(make(p, what, before));
}

QString editCommandName(int command)
{
    switch (command) {
    case 1: return QStringLiteral("удаление пика");
    case 2: return QStringLiteral("вставка пика");
    case 5: return QStringLiteral("исправление границ");
    case 10: return QStringLiteral("разбиение группы");
    case 12: return QStringLiteral("объявление группы");
    case 20: return QStringLiteral("перенос отметки репера");
    default: return QString();
    }
}

void MarkingCommandRecorder::click(Program& p, const std::function<void()>& editorClick)
{
    const QString name = editCommandName(p.state.editCommand);
    // the first click of a command: the marking as it stands before the command
    if (!name.isEmpty()) {
        before = takeMarking(p);
        what = name;
        started = true;
    }
    editorClick();
    if (p.state.editCommand != 0 || !started) return;
    started = false;
    if (p.chrom.fileName != before.file || stageOf(p.state.viewState) != stageOf(before.viewState)) return;
    if (!sameMarking(p, before)) p.edits.push(markingStep(p, what, before));
}

}  // namespace ze6r
