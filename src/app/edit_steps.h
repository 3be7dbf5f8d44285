#pragma once
// The undoable edits of one chromatogram: what each edit changes is kept as it was before and as
// it is after, and the step applies only while the chromatogram shows the state it left.
#include "app/edit_history.h"
#include "chromatogram/chromatogram.h"
#include "identification/references.h"

#include <QString>

namespace ze6r {
struct Program;

// The marking and the reference list of the open chromatogram.
struct MarkingSnapshot {
    QString file;
    std::uint8_t viewState = 0;
    PeakTable peaks;
    ReferenceList refs;
};
MarkingSnapshot takeMarking(const Program& p);
// The same file, stage and marks (borders, kinds, names, levels) and references.
bool sameMarking(const Program& p, const MarkingSnapshot& s);

// A completed marking-editor command (states 1 to 3): undo puts the marks and references back.
EditStep markingStep(Program& p, const QString& what, const MarkingSnapshot& before);
// A change of the reference list in its window: as a marking step, and pp is saved again on undo
// and redo, as the window saves it after each change.
EditStep referencesStep(Program& p, const QString& what, const MarkingSnapshot& before);
// A name given or cleared in the peak table (stage 4): undo puts the names back and redoes the
// concentrations and tabl.txt, as the change itself did.
EditStep namesStep(Program& p, const QString& what, const MarkingSnapshot& before);

// Runs edit and, when it changed the marking, references or names, records the step that
// make(p, what, before) gives.
void recordEdit(Program& p, const QString& what, EditStep (*make)(Program&, const QString&, const MarkingSnapshot&),
                const std::function<void()>& edit);

// The marking editor's command of an editCommand value at its first step ("удаление пика"), empty
// for a later step of a command.
QString editCommandName(int command);

// The clicks of one marking-editor command make one step: the marking is taken at the command's
// first click and the step recorded when the command is complete.
class MarkingCommandRecorder {
public:
    void click(Program& p, const std::function<void()>& editorClick);

private:
    bool started = false;
    QString what;
    MarkingSnapshot before;
};

}  // namespace ze6r
