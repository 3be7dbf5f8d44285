#include "app/application.h"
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
    EXPECT_TRUE(deliverGuarded([]() -> bool { return toReal6(1e300L) > 0; }, tell));
    EXPECT_TRUE(deliverGuarded([]() -> bool { throw std::runtime_error("x"); }, tell));
    ASSERT_EQ(told.size(), 3);
    EXPECT_TRUE(told[0].contains("/ws/SPACE/pp"));
    EXPECT_TRUE(told[0].contains(QStringLiteral("нет доступа")));
    EXPECT_TRUE(told[1].contains(QStringLiteral("вне допустимого диапазона")));
    EXPECT_TRUE(told[2].contains("x"));
}
