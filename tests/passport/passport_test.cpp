#include "passport/passport.h"

#include "app/program.h"
#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/text_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

struct Workspace {
    QTemporaryDir dir;
    Program p;
    Workspace()
    {
        p.programDir = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("SPACE"));
    }
    void dictionary(const QString& name, const QStringList& lines)
    {
        writeTextLines(dir.path() + QStringLiteral("/SPACE/") + name, lines);
    }
};

struct Point { int time; int temp; };

void expectPoints(const Program& p, const std::vector<Point>& want)
{
    ASSERT_EQ(p.temp.tempProgramLast, want.size() - 1);
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(p.temp.tempProgramTime[i], want[i].time) << "point " << i;
        EXPECT_EQ(p.temp.tempProgramTemp[i], want[i].temp) << "point " << i;
    }
    EXPECT_EQ(p.temp.tempProgramFinal, want.back().temp);
}

}  // namespace

TEST(Dictionary, CodeSelectsItsLineAndOnlyTheLowByteCounts)
{
    Workspace w;
    w.dictionary(QStringLiteral("gas"), {"один", "два", "три", "четыре", "пять"});
    struct Case { int code; const char* want; };
    const Case cases[] = {{3, "три"}, {1, "один"}, {5, "пять"}, {6, ""}, {7, ""},
                          {0, ""}, {256 + 2, "два"}, {256, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(readDictionaryLine(w.p, QStringLiteral("gas"), c.code), QString::fromUtf8(c.want))
            << "code " << c.code;
}

TEST(Dictionary, NameIsFoundWhateverItsCaseAndMissingOneNamesTheFile)
{
    Workspace w;
    QDir(w.dir.path()).rename(QStringLiteral("SPACE"), QStringLiteral("space"));
    writeTextLines(w.dir.path() + QStringLiteral("/space/KOLON"), {"колонка"});
    EXPECT_EQ(readDictionaryLine(w.p, QStringLiteral("kolon"), 1), QStringLiteral("колонка"));
    try {
        readDictionaryLine(w.p, QStringLiteral("detect"), 1);
        FAIL() << "a missing dictionary must fail";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("detect"))) << e.message().toStdString();
    }
}

TEST(TemperatureProgram, HoldsAndRatesMakeThePolyline)
{
    struct Case { const char* line; int seconds; std::vector<Point> points; };
    const Case cases[] = {
        // a record shorter than the program keeps the program's own end
        {"Тест 50 :50g-5m;10g/m;200g-10m", 20 * 60, {{0, 50}, {5, 50}, {20, 200}, {30, 200}}},
        // a longer record stretches the last hold to its end
        {"Тест 50 :50g-5m;10g/m;200g-20m", 45 * 60, {{0, 50}, {5, 50}, {20, 200}, {45, 200}}},
        // 165 degrees at 2 per minute is 82.5 minutes: to the even 82
        {"ПИОНА-100м 35 :35g-15m;2g/m;200g-20m", 60 * 60, {{0, 35}, {15, 35}, {97, 200}, {117, 200}}},
        // two ramps: 60-> 120 at 4/min is 15 min, 120 -> 250 at 5/min is 26 min
        {"X 60 :60g-2m;4g/m;120g-3m;5g/m;250g-10m", 0,
         {{0, 60}, {2, 60}, {17, 120}, {20, 120}, {46, 250}, {56, 250}}},
        // a line without a colon is the program itself; halves of a minute go to even
        {"40g-0m;10g/m;65g-1m", 0, {{0, 40}, {0, 40}, {2, 65}, {3, 65}}},
        // a trailing ";" adds no point
        {"X 50 :50g-5m;", 0, {{0, 50}, {5, 50}}},
        // a program ending in a ramp: the last point repeats the last hold's temperature
        {"X 50 :50g-5m;10g/m", 8 * 60, {{0, 50}, {5, 50}, {8, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Program p;
        p.chrom.totalSeconds = static_cast<std::uint16_t>(c.seconds);
        parseTemperatureProgram(p, QString::fromUtf8(c.line));
        expectPoints(p, c.points);
    }
}

TEST(TemperatureProgram, IsothermalLineRunsFromZeroToTheRecordEnd)
{
    Program p;
    p.chrom.totalSeconds = 25 * 60 + 30;  // 25.5 min: halves to even
    parseTemperatureProgram(p, QStringLiteral("Изотерма 120 :"));
    expectPoints(p, {{0, 120}, {26, 120}});
    parseTemperatureProgram(p, QString());
    expectPoints(p, {{0, 0}, {26, 0}});
}

TEST(TemperatureProgram, EarlierProgramLeavesNoPointsAndLongProgramsStayInTwelvePoints)
{
    Program p;
    parseTemperatureProgram(p, QStringLiteral("X :50g-5m;10g/m;200g-10m;5g/m;250g-10m"));
    parseTemperatureProgram(p, QStringLiteral("X :60g-5m"));
    expectPoints(p, {{0, 60}, {5, 60}});
    for (int i = 2; i < kMaxTempPoints; ++i) EXPECT_EQ(p.temp.tempProgramTime[i], 0);

    // 14 holds of one minute each: only the first 11 segments fit the 12 points
    QStringList segs;
    for (int i = 0; i < 14; ++i) segs << QStringLiteral("%1g-1m").arg(100 + i);
    parseTemperatureProgram(p, QStringLiteral("X :") + segs.join(QLatin1Char(';')));
    EXPECT_EQ(p.temp.tempProgramLast, 11);
    EXPECT_EQ(p.temp.tempProgramTime[11], 11);
    EXPECT_EQ(p.temp.tempProgramFinal, 110);
}

TEST(TemperatureProgram, ZeroRateDoesNotDivideByZero)
{
    Program p;
    parseTemperatureProgram(p, QStringLiteral("X :50g-5m;0g/m;200g-10m"));
    expectPoints(p, {{0, 50}, {5, 50}, {5, 200}, {15, 200}});
}
