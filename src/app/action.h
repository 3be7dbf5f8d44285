#pragma once
// The boundary of one user action in the windows. A handler (a button, a key, a window's
// activation) runs its work through runAction: whatever the core throws on the way (a file error,
// a number out of the real range read from a damaged file, any other failure) ends that action
// with its message, and the window goes on working. What the action had changed before stays
// changed.
#include <QScopedValueRollback>
#include <QString>

#include <exception>
#include <functional>

namespace ze6r {
struct Ui;

// The message that tells a failure: an I/O error names its file and cause.
QString failureMessage(const std::exception& e);

// Runs action; a failure is told through ui.inform and ends the action. True when the action
// ran to its end.
bool runAction(const Ui& ui, const std::function<void()>& action);

// The same for a window that counts its own actions (a message box of its own action then takes
// the focus without the window being left): busy is raised while the action runs and given back
// however it ends.
inline bool runAction(const Ui& ui, int& busy, const std::function<void()>& action)
{
    const QScopedValueRollback<int> guard(busy, busy + 1);
    return runAction(ui, action);
}
inline bool runAction(const Ui& ui, bool& busy, const std::function<void()>& action)
{
    const QScopedValueRollback<bool> guard(busy, true);
    return runAction(ui, action);
}

}  // namespace ze6r
