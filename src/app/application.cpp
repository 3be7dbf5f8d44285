/*
 * Routes each event through one guard, so that a std::exception thrown by a handler becomes a
 * message and does not leave notify.
 */
#include "app/application.h"

#include "app/action.h"
#include "app/ui.h"

#include <QMessageBox>

namespace ze6r {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TApplication::tell(const QString& text) const
{
    // A Ui can be set while its inform callback is still empty, so both are tested before the
    // call.
    if (ui_ && ui_->inform) {
        ui_->inform(text);
        return;
    }
    QMessageBox::information(nullptr, applicationName(), text, QMessageBox::Ok);
}

bool deliverGuarded(const std::function<bool()>& deliver, const std::function<void(const QString&)>& tell)
{
    try {
        return deliver();
    } catch (const std::exception& e) {
        tell(failureMessage(e));
    }
    return true;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded([&] { return QApplication::notify(receiver, event); },
                          [this](const QString& text) { tell(text); });
}

}  // namespace ze6r
