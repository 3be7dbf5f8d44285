#include "app/action.h"

#include "app/ui.h"
#include "common/io_error.h"
#include "common/real6.h"

namespace ze6r {

QString failureMessage(const std::exception& e)
{
    if (const auto* io = dynamic_cast<const IoError*>(&e)) return io->message();
    if (dynamic_cast<const Real6Overflow*>(&e)) return QStringLiteral("Число вне допустимого диапазона: действие прервано");
    return QStringLiteral("Действие прервано: %1").arg(QString::fromLocal8Bit(e.what()));
}

bool runAction(const Ui& ui, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        ui.inform(failureMessage(e));
    }
    return false;
}

}  // namespace ze6r
