#include "app/edit_history.h"

namespace ze6r {

void EditHistory::push(EditStep step)
{
    undone.clear();
    done.push_back(std::move(step));
}

const EditStep* EditHistory::nextUndo()
{
    while (!done.empty() && !done.back().atAfter()) done.pop_back();
    // below a step that moved on nothing can be undone either: its state lies under the new one
    if (done.empty()) return nullptr;
    return &done.back();
}

const EditStep* EditHistory::nextRedo()
{
    while (!undone.empty() && !undone.back().atBefore()) undone.clear();
    return undone.empty() ? nullptr : &undone.back();
}

bool EditHistory::undo()
{
    if (!nextUndo()) return false;
    EditStep step = std::move(done.back());
    done.pop_back();
    step.undo();
    undone.push_back(std::move(step));
    return true;
}

bool EditHistory::redo()
{
    if (!nextRedo()) return false;
    EditStep step = std::move(undone.back());
    undone.pop_back();
    step.redo();
    done.push_back(std::move(step));
    return true;
}

void EditHistory::clear()
{
    done.clear();
    undone.clear();
}

}  // namespace ze6r
