/*
 * Checks the two places where exceptions stop: deliverGuarded around an event handler and
 * runAction around a window's action. Both turn a throw into one message through a callback, but
 * the first then answers true for the event, while the second returns false and restores the busy
 * counter.
 */
#include "app/action.h"
#include "app/application.h"
#include "app/ui.h"
#include "common/io_error.h"
#include "common/real6.h"

#include <gtest/gtest.h>

using namespace ze6r;

TEST(Application, AFailureInAHandlerIsToldAndTheProgramGoesOn)
{
    QStringList told;
    const auto tell = [&](const QString& t) { told << t; };
    EXPECT_FALSE(deliverGuarded([] { return false; }, tell));  // an ordinary event keeps its answer
    EXPECT_TRUE(told.isEmpty());

    EXPECT_TRUE(deliverGuarded([]() -> bool { throw IoError("/ws/SPACE/pp", "нет доступа"); }, tell));
    // 1e300 is far beyond what toReal6 accepts, so the conversion itself throws and the comparison
    // is not reached.
    EXPECT_TRUE(deliverGuarded([]() -> bool { return toReal6(1e300L) > 0; }, tell));
    EXPECT_TRUE(deliverGuarded([]() -> bool { throw std::runtime_error("x"); }, tell));
    // A wrong count ends the test here, since the indexing below needs three entries.
    ASSERT_EQ(told.size(), 3);
    EXPECT_TRUE(told[0].contains("/ws/SPACE/pp"));
    EXPECT_TRUE(told[0].contains(QStringLiteral("нет доступа")));
    EXPECT_TRUE(told[1].contains(QStringLiteral("вне допустимого диапазона")));
    EXPECT_TRUE(told[2].contains("x"));
}

// The action boundary of the windows: every kind of failure ends the action with its message,
// and the window's busy count is given back however the action ends.
TEST(ActionBoundary, EveryFailureIsToldAndTheBusyCountIsGivenBack)
{
    QStringList told;
    Ui ui;
    ui.inform = [&](const QString& t) { told << t; };
    struct Case {
        std::function<void()> action;
        bool completes;
        QString message;
    };
    const Case cases[] = {
        {[] {}, true, QString()},
        {[] { throw IoError("/ws/SPACE/base.dat", "нет доступа"); }, false, "Ошибка ввода-вывода: нет доступа: /ws/SPACE/base.dat"},
        {[] { (void)toReal6(1e39L); }, false, "Число вне допустимого диапазона: действие прервано"},
        {[] { throw std::runtime_error("x"); }, false, "Действие прервано: x"},
    };
    for (const Case& c : cases) {
        told.clear();
        int busy = 0;
        // Starts at -1, which the counter does not take here, so an action that was not run fails
        // the check for 1 below.
        int busyInside = -1;
        const bool done = runAction(ui, busy, [&] {
            busyInside = busy;
            c.action();
        });
        EXPECT_EQ(done, c.completes) << c.message.toStdString();
        EXPECT_EQ(busyInside, 1);
        EXPECT_EQ(busy, 0) << c.message.toStdString();
        // A completed action must tell nothing, a failed one exactly one message.
        EXPECT_EQ(told, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}
