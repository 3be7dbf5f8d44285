/*
 * Checks how a marking method is written to a ten-line .trp file in SPACE and read back, and how
 * showing the parameters raises a short filter time. Most tests put a name into the method of a
 * temporary program directory, call storeMethod or loadMethod, and compare the method, the file
 * and the captured messages. The name selects the file but is not stored in it, so it has to be
 * set again whenever a whole Method is assigned.
 */
#include "app/program.h"
#include "common/io_error.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "marking/method_file.h"
#include "marking/parameters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

// The callbacks in p.ui capture this, so a Workspace must stay where it was constructed. The
// directory is removed with it, and no test sees the files of another.
struct Workspace {
    QTemporaryDir dir;
    Program p;
    QStringList told;
    QStringList asked;
    // Read when the question is asked, so a test can change the reply between two stores.
    bool answer = true;

    Workspace()
    {
        QDir(dir.path()).mkpath(QStringLiteral("SPACE"));
        p.programDir = dir.path();
        p.ui.inform = [this](const QString& t) { told << t; };
        p.ui.warn = [this](const QString& t) {
            asked << t;
            return answer;
        };
    }
    QString space(const QString& name) const { return dir.path() + QStringLiteral("/SPACE/") + name; }
};

// 0.75 and 1.5 are exact in binary, so equality after a trip through text does not depend on
// rounding. The method name is left for each test to set.
Method sampleMethod()
{
    Method m;
    m.filterTimeMs = 250;
    m.minPeakMv = toReal6(0.75L);
    m.markingMode = 2;
    m.retentionTolerancePct = toReal6(1.5L);
    m.mainReferenceName = QStringLiteral("н-Гептан");
    m.mainReferencePeak = 17;
    return m;
}

}  // namespace

TEST(MethodFile, LinesHaveTheStoredLayout)
{
    const QStringList lines = methodFileLines(sampleMethod());
    // Filter time and Up min are each written twice and the reference peak three times. Reals
    // carry a leading space, 14 decimals and a four-digit exponent, so 0.75 becomes 7.5 with
    // E-0001.
    const QStringList expected = {
        "250", "250", " 1.50000000000000E+0000", "2", " 7.50000000000000E-0001", " 7.50000000000000E-0001",
        "17", "17", "17", QStringLiteral("н-Гептан")};
    EXPECT_EQ(lines, expected);
}

TEST(MethodFile, StoreThenLoadGivesTheSameMethod)
{
    Workspace w;
    w.p.method = sampleMethod();
    w.p.method.methodName = QStringLiteral("fast");
    ASSERT_TRUE(storeMethod(w.p));
    EXPECT_TRUE(w.asked.isEmpty());

    // Clearing the method first means the values compared below can only have come from the file.
    w.p.method = Method();
    w.p.method.methodName = QStringLiteral("fast");
    loadMethod(w.p);
    const Method m = sampleMethod();
    EXPECT_EQ(w.p.method.filterTimeMs, m.filterTimeMs);
    EXPECT_EQ(w.p.method.minPeakMv, m.minPeakMv);
    EXPECT_EQ(w.p.method.markingMode, m.markingMode);
    EXPECT_EQ(w.p.method.retentionTolerancePct, m.retentionTolerancePct);
    EXPECT_EQ(w.p.method.mainReferenceName, m.mainReferenceName);
    EXPECT_EQ(w.p.method.mainReferencePeak, m.mainReferencePeak);
}

TEST(MethodFile, ReadingTakesLinesOneThreeFourFiveSevenTenOnly)
{
    Method m;
    const int read = applyMethodFileLines(m, {"120 ms", "999", "2.5", "1x", "abc", "9", "0", "5", "5",
                                               QStringLiteral("бензол, очень длинное имя вещества для гл. репера")});
    EXPECT_EQ(read, 10);
    EXPECT_EQ(m.filterTimeMs, 120);
    EXPECT_EQ(m.retentionTolerancePct, toReal6(2.5L));
    EXPECT_EQ(m.markingMode, 1);
    EXPECT_EQ(m.minPeakMv, 0);          // no digits reads as 0
    EXPECT_EQ(m.mainReferencePeak, 0);  // a method's 0 stays 0
    // The 49-character name is cut to 32 characters, not bytes, which matters for Cyrillic.
    EXPECT_EQ(m.mainReferenceName.size(), 32);
}

TEST(MethodFile, ShortOrMissingFileFailsNamingIt)
{
    Workspace w;
    const Method before = w.p.method;
    writeTextLines(w.space("short.trp"), {"300", "300", "2.0"});
    w.p.method.methodName = QStringLiteral("short");
    try {
        loadMethod(w.p);
        FAIL() << "a three-line method loaded";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("short.trp")));
    }
    // A method that could not be read whole changes nothing: half of it would mix with the old.
    EXPECT_EQ(w.p.method.filterTimeMs, before.filterTimeMs);
    EXPECT_EQ(w.p.method.retentionTolerancePct, before.retentionTolerancePct);

    w.p.method.methodName = QStringLiteral("absent");
    EXPECT_THROW(loadMethod(w.p), IoError);
}

TEST(MethodFile, NumberTooLargeForARealFailsNamingFileAndLine)
{
    Workspace w;
    const long double upMinBefore = w.p.method.minPeakMv;
    const Method before = w.p.method;
    writeTextLines(w.space("huge.trp"), {"300", "300", "2.0", "0", "1e99", "1e99", "3", "3", "3", "Бензол"});
    w.p.method.methodName = QStringLiteral("huge");
    try {
        loadMethod(w.p);
        FAIL() << "a method with Up min 1e99 loaded";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("huge.trp"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("строка 5"))) << e.message().toStdString();
    }
    EXPECT_EQ(w.p.method.filterTimeMs, before.filterTimeMs);  // nothing of the failed file is taken
    EXPECT_EQ(w.p.method.minPeakMv, upMinBefore);
}

TEST(MethodFile, OverwriteIsAskedAndCancelKeepsTheFile)
{
    Workspace w;
    const QString path = w.space("m1.trp");
    writeTextLines(path, {"old"});
    w.p.method = sampleMethod();
    w.p.method.methodName = QStringLiteral("m1");
    w.answer = false;
    EXPECT_FALSE(storeMethod(w.p));
    ASSERT_EQ(w.asked.size(), 1);
    // The first word ends in a Latin a, as other installations show it.
    EXPECT_EQ(w.asked[0], QString::fromUtf8("Методик") + QLatin1Char('a') + QStringLiteral(" m1 уже есть. Переписать?"));
    EXPECT_EQ(w.p.method.methodName, QStringLiteral("?"));
    EXPECT_EQ(readTextLines(path), QStringList{"old"});

    w.answer = true;
    // The cancelled store reset the name to "?", so it must be given again before the second
    // attempt.
    w.p.method.methodName = QStringLiteral("m1");
    EXPECT_TRUE(storeMethod(w.p));
    EXPECT_EQ(readTextLines(path), methodFileLines(sampleMethod()));
    EXPECT_EQ(w.p.method.methodName, QStringLiteral("m1"));
}

TEST(MethodFile, NameThatIsNoPlainFileNameIsRefused)
{
    for (const char* name : {"../evil", "..", "a/b", "a\\b", "", "  "}) {
        Workspace w;
        w.p.method.methodName = QString::fromUtf8(name);
        EXPECT_FALSE(storeMethod(w.p)) << name;
        EXPECT_EQ(w.told.size(), 1) << name;
        EXPECT_EQ(w.p.method.methodName, QStringLiteral("?"));
        // From SPACE, "../evil" would land in the program directory itself, so both folders are
        // searched, and the parent directory too.
        EXPECT_TRUE(QDir(w.dir.path()).entryList({"*.trp"}, QDir::Files).isEmpty());
        EXPECT_TRUE(QDir(w.space("")).entryList({"*.trp"}, QDir::Files).isEmpty());
        EXPECT_FALSE(QFile::exists(w.dir.path() + QStringLiteral("/../evil.trp")));
    }
    EXPECT_TRUE(methodNameProblem(QStringLiteral("бензин-95")).isEmpty());
}

TEST(MethodFile, NameFromTheChosenPath)
{
    struct Case { const char* path; const char* name; };
    // The name ends at the first dot and is cut to 12 characters; the folder plays no part.
    const Case cases[] = {
        {"/ws/SPACE/fast.trp", "fast"},
        {"/ws/space/a.b.trp", "a"},
        {"/ws/SPACE/verylongmethodname.trp", "verylongmeth"},
        {"/elsewhere/m2.trp", "m2"},
    };
    for (const Case& c : cases) EXPECT_EQ(methodNameFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

TEST(Parameters, ShowingRaisesTheFilterTimeToOneRawSamplePeriod)
{
    struct Case { long double adc; std::int16_t before; std::int16_t after; };
    // One raw sample period is 1000 / adc ms: 80 at 12.5 Hz, 320 at 3.125 Hz, and 62.5 at 16 Hz,
    // stored as 62. A time already above the period, such as 120 against 80, is kept.
    const Case cases[] = {{12.5L, 50, 80}, {12.5L, 120, 120}, {16.0L, 50, 62}, {3.125L, 200, 320}};
    for (const Case& c : cases) {
        Program p;
        int refreshed = 0;
        p.ui.refresh = [&](Window w) { refreshed += w == Window::Parameters; };
        p.chrom.adcFrequency = c.adc;
        p.method.filterTimeMs = c.before;
        showParameters(p);
        EXPECT_EQ(p.method.filterTimeMs, c.after);
        EXPECT_EQ(refreshed, 1);
    }
}
