#pragma once
// The application object: the last resort for a user action. Every handler runs its work through
// runAction (app/action.h); a failure that escapes a handler all the same ends only that action,
// with its message, never the program, and what the action had changed before stays changed.
#include <QApplication>

#include <functional>

namespace ze6r {
struct Ui;

// Runs deliver(); a file error or any other failure it throws is told through tell instead, and
// the event counts as handled.
bool deliverGuarded(const std::function<bool()>& deliver, const std::function<void(const QString&)>& tell);

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    // Where the messages go; until it is set they go to a plain message box.
    void setUi(const Ui* ui) { ui_ = ui; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void tell(const QString& text) const;
    const Ui* ui_ = nullptr;
};

}  // namespace ze6r
