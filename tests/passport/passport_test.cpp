/*
 * Checks the passport's data without a window: dictionary lines picked by code,
 * temperature-program lines turned into time and temperature points, the text written to pasp.txt,
 * and grid texts turned back into header values. Codes in p.chrom select dictionary lines, while a
 * program line together with totalSeconds fills the point arrays in p.temp. Tests that write files
 * use a temporary directory as programDir, with the dictionaries in its SPACE folder. The last
 * test runs the same functions over the workspace data in the source tree.
 */
#include "passport/passport.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

struct Workspace {
    // Declared before p, so the directory is removed only after p is gone.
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

// A corner of the temperature curve: time in whole minutes, temperature in degrees.
struct Point { int time; int temp; };

// Compares the parsed curve with the wanted corners, which must not be empty because back() is
// read.
void expectPoints(const Program& p, const std::vector<Point>& want)
{
    // tempProgramLast is the index of the last point, one less than their number. A mismatch
    // leaves this helper before the loop, but the calling test goes on.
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
    // Both the folder and the file now differ in case from the names the program asks for, which
    // matters on a case-sensitive file system.
    QDir(w.dir.path()).rename(QStringLiteral("SPACE"), QStringLiteral("space"));
    writeTextLines(w.dir.path() + QStringLiteral("/space/KOLON"), {"колонка"});
    EXPECT_EQ(readDictionaryLine(w.p, QStringLiteral("kolon"), 1), QStringLiteral("колонка"));
    try {
        readDictionaryLine(w.p, QStringLiteral("detect"), 1);
        // Reached only if nothing was thrown. FAIL records the failure and returns; it throws no
        // IoError, so the handler below cannot swallow it.
        FAIL() << "a missing dictionary must fail";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("detect"))) << e.message().toStdString();
    }
}

TEST(TemperatureProgram, HoldsAndRatesMakeThePolyline)
{
    struct Case { const char* line; int seconds; std::vector<Point> points; };
    // "50g-5m" holds 50 degrees for 5 minutes and "10g/m" climbs 10 degrees a minute to the next
    // hold; text up to the colon is only a title. In the first case the climb from 50 to 200 takes
    // 150 / 10 = 15 minutes, so the corners fall at 0, 5, 5 + 15 = 20 and 20 + 10 = 30.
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
        // A new Program for each case, so no points can carry over from the case before.
        Program p;
        // The record length can only move the end of the curve later: 20 minutes leaves the first
        // program ending at 30, while 45 stretches the second from 40 to 45.
        p.chrom.totalSeconds = static_cast<std::uint16_t>(c.seconds);
        parseTemperatureProgram(p, QString::fromUtf8(c.line));
        expectPoints(p, c.points);
    }
}

TEST(TemperatureProgram, IsothermalLineRunsFromZeroToTheRecordEnd)
{
    Program p;
    p.chrom.totalSeconds = 25 * 60 + 30;  // 25.5 min: halves to even
    // Nothing follows the colon, so the temperature is the number before it, held for the whole
    // record.
    parseTemperatureProgram(p, QStringLiteral("Изотерма 120 :"));
    expectPoints(p, {{0, 120}, {26, 120}});
    // An empty line still gives two points over the record, at temperature 0.
    parseTemperatureProgram(p, QString());
    expectPoints(p, {{0, 0}, {26, 0}});
}

TEST(TemperatureProgram, EarlierProgramLeavesNoPointsAndLongProgramsStayInTwelvePoints)
{
    Program p;
    // This one makes six points, at 0, 5, 20, 30, 40 and 50 minutes; the next makes two, so the
    // old points 2 to 5 have to be cleared.
    parseTemperatureProgram(p, QStringLiteral("X :50g-5m;10g/m;200g-10m;5g/m;250g-10m"));
    parseTemperatureProgram(p, QStringLiteral("X :60g-5m"));
    expectPoints(p, {{0, 60}, {5, 60}});
    for (int i = 2; i < kMaxTempPoints; ++i) EXPECT_EQ(p.temp.tempProgramTime[i], 0);

    // 14 holds of one minute each: only the first 11 segments fit the 12 points
    QStringList segs;
    // The holds run from 100 to 113 degrees. The start takes one point and each hold adds one, so
    // the eleventh hold, at 100 + 10 = 110 degrees, ends on point 11 at minute 11.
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
    // A climb at rate 0 takes no time: the temperature jumps from 50 to 200 at minute 5, and the
    // last hold then ends at 5 + 10 = 15.
    expectPoints(p, {{0, 50}, {5, 50}, {5, 200}, {15, 200}});
}

namespace {

// A workspace whose regn.txt and dictionaries are small enough to check by eye.
struct PassportWorkspace : Workspace {
    PassportWorkspace()
    {
        QStringList regn{"Заголовок"};
        for (int r = 0; r <= 12; ++r) regn << QStringLiteral("Строка %1").arg(r);
        // The title and the "Пропуск" line never reach pasp.txt, so a label's position in regn.txt
        // is not its row number. The last label is too long on purpose.
        regn << "Пропуск" << "Множитель" << "Метка длиннее двадцати восьми знаков";
        writeTextLines(dir.path() + QStringLiteral("/regn.txt"), regn);
        dictionary(QStringLiteral("detect"), {"ПИД", "ДТП"});
        dictionary(QStringLiteral("gas"), {"Гелий", "Водород", "Азот"});
        dictionary(QStringLiteral("kolon"), {"Колонка 100м"});
        dictionary(QStringLiteral("temp"), {"Т 35 :35g-1m"});
        dictionary(QStringLiteral("sm"), {"ПИОНА"});
        Chromatogram& c = p.chrom;
        c.detectorCode = 1;
        c.rangeExponent = 2;
        c.carrierGasCode = 2;
        // Code 0 here and code 9 in a dictionary of one line below both stand for a row with no
        // text.
        c.columnCode = 0;
        c.temperatureProgramCode = 1;
        c.smCode = 9;
        // Entry 0 stays empty; entries 1 to 6 belong to rows 5 to 10, so "250" appears in row 5
        // and "0.5" in row 10.
        c.passportNumbers = {"", "250", "300", "1.2", "", "50", "0.5"};
        c.sampleCount = 3000;
        c.decimation = 2;
        // The record length comes from 3000 samples * 2 / 10 = 600 seconds, written in minutes as
        // 10.00 in row 12.
        c.adcFrequency = 10;  // 600 s: 10 minutes
        c.passportFactor = 1.25L;
        c.comment = QStringLiteral("Проба 7");
        p.peaks.peakCount = 12;
    }
};

}  // namespace

TEST(PassportText, PaspTxtHoldsLabelsPaddedTo28AndFreshValues)
{
    PassportWorkspace w;
    writePassportText(w.p);
    // Values start at column 28: shorter labels are padded and the long one is cut there, so its
    // value follows without a gap. The factor 1.25 is written with one decimal, as 1.3.
    const QByteArray want = toCp1251(QStringLiteral(
        "Строка 0                    ПИД\r\n"
        "Строка 1                       2\r\n"
        "Строка 2                    Водород\r\n"
        "Строка 3                    \r\n"
        "Строка 4                    Т 35 :35g-1m\r\n"
        "Строка 5                    250\r\n"
        "Строка 6                    300\r\n"
        "Строка 7                    1.2\r\n"
        "Строка 8                    \r\n"
        "Строка 9                    50\r\n"
        "Строка 10                   0.5\r\n"
        "Строка 11                   \r\n"
        "Строка 12                   10.00\r\n"
        "Множитель                     1.3\r\n"
        "Метка длиннее двадцати восьмПроба 7\r\n"
        "Частота АЦП                 10.00\r\n"
        "Отмечено пиков                12\r\n"));
    // Compared as raw bytes, which also fixes the cp1251 encoding and the CRLF line ends.
    EXPECT_EQ(readWholeFile(w.dir.path() + QStringLiteral("/pasp.txt")), want);
}

TEST(PassportText, MissingLabelsOrDictionaryFailNamingTheFile)
{
    struct Case { const char* remove; const char* named; };
    const Case cases[] = {{"regn.txt", "regn.txt"}, {"SPACE/sm", "sm"}};
    for (const Case& c : cases) {
        // Each case spoils its workspace by deleting a file, so the next one starts from a new
        // one.
        PassportWorkspace w;
        QFile::remove(w.dir.path() + QLatin1Char('/') + QString::fromUtf8(c.remove));
        try {
            writePassportText(w.p);
            // Unlike FAIL, this does not return, so the check for a leftover file still runs.
            ADD_FAILURE() << "no error without " << c.remove;
        } catch (const IoError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.message().toStdString();
        }
        // A failure must leave no half-written pasp.txt, so the labels and dictionaries have to be
        // read before the file is created.
        EXPECT_FALSE(QFile::exists(w.dir.path() + QStringLiteral("/pasp.txt")));
    }
}

TEST(PassportEditing, ChoiceSetsTheRowsCodeAndShowPassportSeesIt)
{
    PassportWorkspace w;
    std::vector<Window> refreshed;
    // Set before the choices, so the single entry expected at the end also shows that choosing a
    // line requests no refresh by itself.
    w.p.ui.refresh = [&](Window win) { refreshed.push_back(win); };
    // The row tells which code is set, and the list position counts from 0, so position 1 is
    // stored as code 2.
    choosePassportLine(w.p, 2, 1);  // the second line of gas
    EXPECT_EQ(w.p.chrom.carrierGasCode, 2);
    choosePassportLine(w.p, 0, 1);
    choosePassportLine(w.p, 11, 0);
    w.p.chrom.temperatureProgramText = QStringLiteral("1");
    // Position 4 becomes code 5 although this dictionary has one line: the choice is not checked
    // against its length.
    choosePassportLine(w.p, 4, 4);
    EXPECT_EQ(w.p.chrom.temperatureProgramCode, 5);
    EXPECT_EQ(w.p.chrom.temperatureProgramText, QStringLiteral("1"));  // only the byte changes
    const QStringList v = passportValues(w.p);
    EXPECT_EQ(v.at(0), QStringLiteral("ДТП"));
    EXPECT_EQ(v.at(2), QStringLiteral("Водород"));
    EXPECT_EQ(v.at(11), QStringLiteral("ПИОНА"));
    showPassport(w.p);
    EXPECT_EQ(refreshed, std::vector<Window>{Window::Passport});
}

TEST(PassportEditing, GridTextsBecomeTheHeaderValuesOfTheSave)
{
    PassportWorkspace w;
    // Starts from the texts the grid would show, so the cells left alone test that unedited values
    // come through too, such as 300 from row 6.
    QStringList cells = passportValues(w.p);
    cells[1] = QStringLiteral("   3");
    cells[5] = QStringLiteral("275");
    // Cut to "1234" before it is read as a number, hence 1234 below.
    cells[10] = QStringLiteral("12345");  // a number keeps its 4 characters
    cells[13] = QStringLiteral("  2.5");
    cells[14] = QString(90, QLatin1Char('k'));
    // Ten characters over the limit, so the comment comes back with 80.
    cells[15] = QStringLiteral("12.50");
    PassportValues v;
    ASSERT_TRUE(passportFromGrid(w.p, cells, v));
    EXPECT_EQ(v.rangeExponent, 3);
    EXPECT_EQ(v.numbers[1], 275);
    EXPECT_EQ(v.numbers[2], 300);
    EXPECT_EQ(v.numbers[6], 1234);
    EXPECT_EQ(v.factor, 2.5L);
    EXPECT_EQ(v.comment.size(), 80);
    // The 12.50 of the frequency row ends up as the whole number 12.
    EXPECT_EQ(v.frequencyWord, 12);
    EXPECT_EQ(v.carrierGasCode, 2);
    EXPECT_EQ(v.temperatureProgramCode, 1);

    QStringList told;
    w.p.ui.inform = [&](const QString& t) { told << t; };
    // Zero, an empty text, a negative number and one too large are all refused as a frequency,
    // each with one message, which makes the four counted below.
    for (const char* bad : {"0", "", "-5", "40000"}) {
        cells[15] = QString::fromUtf8(bad);
        EXPECT_FALSE(passportFromGrid(w.p, cells, v)) << bad;
    }
    EXPECT_EQ(told.size(), 4);
}

TEST(ShippedWorkspace, LabelsFitAndEveryTemperatureProgramParses)
{
    Program p;
    // Works on the real data in place, so this test must only read.
    p.programDir = QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace");
    const QStringList labels = passportLabels(p);
    ASSERT_EQ(labels.size(), kPassportRows);
    for (const QString& label : labels) {
        EXPECT_FALSE(label.isEmpty());
        // pasp.txt cuts a label that is too long, so a longer one here would lose its end.
        EXPECT_LE(label.size(), kPassportLabelWidth) << label.toStdString();
    }
    // The demo chromatograms and their retention model rest on line 1.
    EXPECT_EQ(readDictionaryLine(p, QStringLiteral("temp"), 1), QStringLiteral("ПИОНА-100м 35 :35g-15m;2g/m;200g-20m"));
    EXPECT_EQ(readDictionaryLine(p, QStringLiteral("gas"), 1), QStringLiteral("Гелий"));

    const QStringList programs = readDictionary(p, QStringLiteral("temp"));
    ASSERT_FALSE(programs.isEmpty());
    for (const QString& line : programs) {
        SCOPED_TRACE(line.toStdString());
        p.chrom.totalSeconds = 30 * 60;  // an isothermal program lasts as long as the record
        // The same p serves all lines, which relies on the parser dropping the points of the line
        // before.
        parseTemperatureProgram(p, line);
        // A usable curve needs at least a start and an end point.
        ASSERT_GE(p.temp.tempProgramLast, 1);
        EXPECT_GT(p.temp.tempProgramTime[p.temp.tempProgramLast], 0);
        for (int i = 0; i <= p.temp.tempProgramLast; ++i) {
            EXPECT_GT(p.temp.tempProgramTemp[i], 0) << "point " << i;
            if (i > 0) {
                // Equal times are allowed, because a hold of 0 minutes or a rate of 0 puts two
                // points at the same minute.
                EXPECT_GE(p.temp.tempProgramTime[i], p.temp.tempProgramTime[i - 1]) << "point " << i;
            }
        }
    }
}
