#include "app/action.h"

#include "app/ui.h"
#include "common/io_error.h"
#include "common/real6.h"
#include "common/text_file.h"

namespace ze6r {

QString failureMessage(const std::exception& e)
{
    if (const auto* io = dynamic_cast<const IoError*>(&e)) return io->message();
    if (dynamic_cast<const Real6Overflow*>(&e)) return QStringLiteral("Число вне допустимого диапазона: действие прервано");
    return QStringLiteral("Действие прервано: %1").arg(QString::fromLocal8Bit(e.what()));
}

bool runAction(const Ui& ui, const std::function<void()>& action)
{
    // A user action reads each workspace file once, as it is when the action starts (another
    // program may have changed it since the last one); an action run within another one goes on
    // with what the outer one read.
    static int depth = 0;
    if (depth == 0) forgetTextFiles();
    const QScopedValueRollback<int> nested(depth, depth + 1);
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        ui.inform(failureMessage(e));
    }
    return false;
}

}  // namespace ze6r
