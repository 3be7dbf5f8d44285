#pragma once
// Undo and redo of the analyst's edits until they are saved: the marking editor's changes, names
// given or cleared in the peak table and from "Возможные вещества", the reference list and the
// library window. Each step knows the state it left and the state it came from; a step whose
// state has since moved on (the chromatogram processed again, the table rebuilt, the library
// saved or reloaded) can no longer be undone and is dropped when it comes to the top.
#include <QString>

#include <functional>
#include <vector>

namespace ze6r {

struct EditStep {
    QString what;                  // "удаление пика": the menu says "Отменить: удаление пика"
    std::function<bool()> atAfter;   // the state is still what the step made
    std::function<bool()> atBefore;  // the state is what the step started from (after its undo)
    std::function<void()> undo;
    std::function<void()> redo;
};

class EditHistory {
public:
    // A new edit: the steps undone before it can no longer be redone.
    void push(EditStep step);
    // The step Ctrl+Z or Ctrl+Shift+Z would take, nullptr when there is none; steps whose state
    // has moved on are dropped on the way.
    const EditStep* nextUndo();
    const EditStep* nextRedo();
    bool undo();
    bool redo();
    void clear();

private:
    std::vector<EditStep> done, undone;
};

}  // namespace ze6r
