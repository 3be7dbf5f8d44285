/*
 * Checks the text format of the substance library and the functions that read, edit and replace
 * it. Standard lines come first, then a separator, then substances whose trailing fields
 * correspond to the standards by position. Keys choose a column, reduced lines supply values to
 * the readers, and a LibraryTable carries a file through loading, editing and saving. The save
 * tests use a temporary workspace and also look at the backup.
 */
#include "identification/library.h"

#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/text_file.h"
#include "identification/library_fixture.h"

#include <QTemporaryDir>

using namespace ze6r;
using namespace ze6r::testing;

namespace {

// Gives each number a different width, so a value printed in a neighbouring field would show up in
// the key. Entry 0 of passportNumbers is left empty and does not appear in the key; entries 1 to 6
// do.
void setConditions(Program& p)
{
    Chromatogram& c = p.chrom;
    c.detectorCode = 1;
    c.carrierGasCode = 2;
    c.columnCode = 13;
    c.temperatureProgramText = QStringLiteral("5");
    c.passportNumbers = {QString(), "1", "22", "333", "4444", "", "7"};
    c.smCode = 3;
    c.passportFactor = 1.5L;
    c.rangeExponent = 2;
}

}  // namespace

// Fields are told apart by position, not by blanks: 333 and 4444 stand together as "3334444", and
// the empty fifth passport number still takes four blanks before the 7.
TEST(StandardKey, FieldsStandAtTheirPositions)
{
    Program p;
    setConditions(p);
    const QString key = buildStandardKey(p);
    EXPECT_EQ(key, QStringLiteral("# 1 2 13   5   1  22 3334444       7   0   0   3 1.5E+0000 4 2"));
    EXPECT_EQ(key.size(), kStandardKeyLength);
}

// The key has 62 characters, but a standard is identified by the first 48. Differences in the
// factor or the range exponent therefore still match, while the mixture code, the last field
// inside that limit, separates two standards.
TEST(StandardKey, OnlyTheFirst48CharactersTellStandardsApart)
{
    Program a;
    setConditions(a);
    Program b = a;
    b.chrom.passportFactor = 2.5L;  // characters 49-58
    b.chrom.rangeExponent = 0;      // characters 61-62
    EXPECT_TRUE(sameStandard(buildStandardKey(a), buildStandardKey(b)));
    b.chrom.smCode = 4;  // characters 45-48
    EXPECT_FALSE(sameStandard(buildStandardKey(a), buildStandardKey(b)));
}

// The lookup gives the column number k, whether the key really matched, and through first the
// index of the first substance line. Callers need found, because k is also set when nothing
// matches.
TEST(StandardColumn, LookupWithAndWithoutMatch)
{
    // Agrees with b up to character 48 and differs after it, so a comparison of whole lines would
    // miss the match.
    const QString key = QStringLiteral("#KEY-B").leftJustified(48, '.') + QStringLiteral("tail differs");
    const QString a = QStringLiteral("#KEY-A").leftJustified(62, '.');
    const QString b = QStringLiteral("#KEY-B").leftJustified(62, '.');
    const QString c = QStringLiteral("#KEY-C").leftJustified(62, '.');
    const QString sep = QStringLiteral("-----");
    const QString sub = QStringLiteral("substance");
    struct Case {
        const char* what;
        QStringList lines;
        int k;
        bool found;
        int first;
    } cases[] = {
        {"match in the middle", {a, b, c, sep, sub}, 1, true, 4},
        {"no match uses the last standard", {a, c, sep, sub}, 1, false, 3},
        {"no standard lines", {sep, sub}, 0, false, 1},
        {"end of file acts as the separator", {a, b}, 1, true, 2},
        {"empty library", {}, 0, false, 0},
    };
    for (const Case& tc : cases) {
        // No case expects -1, so a call that leaves first unset fails the comparison.
        int first = -1;
        const StandardColumn col = findStandardColumn(tc.lines, key, &first);
        EXPECT_EQ(col.k, tc.k) << tc.what;
        EXPECT_EQ(col.found, tc.found) << tc.what;
        EXPECT_EQ(first, tc.first) << tc.what;
    }
}

// A reduced line keeps one of the two 32-character names in full and drops the other, so later
// fields stand 32 characters further left than in the file. The numbers must read the same
// whichever name is kept.
TEST(LibraryLine, NamesAndReducedFields)
{
    // Printed with one decimal, 412.25 becomes 412.3, which is why the readers below expect that
    // value and not the original.
    const QString line = substanceLine({"n-Pentane", "н-Пентан экв", "P5", 500, 1.125, 72.15, 0.626, 36.07,
                                        62, timeField(300.5, true) + timeField(412.25)});
    EXPECT_EQ(libraryName(line, false), QStringLiteral("n-Pentane"));
    EXPECT_EQ(libraryName(line, true), QStringLiteral("н-Пентан"));  // first word only

    for (bool russian : {false, true}) {
        const QString r = reduceLine(line, russian);
        SCOPED_TRACE(russian ? "russian" : "english");
        EXPECT_EQ(r.left(32).trimmed(), russian ? QStringLiteral("н-Пентан экв") : QStringLiteral("n-Pentane"));
        EXPECT_EQ(groupLetter(r), QLatin1Char('P'));
        EXPECT_EQ(carbonNumber(r), 5);
        EXPECT_DOUBLE_EQ(double(retentionIndex(r)), 500.0);
        EXPECT_DOUBLE_EQ(double(responseFactor(r)), 1.125);
        EXPECT_DOUBLE_EQ(double(molecularWeight(r)), 72.15);
        EXPECT_DOUBLE_EQ(double(density(r)), 0.626);
        EXPECT_DOUBLE_EQ(double(boilingPoint(r)), 36.07);
        EXPECT_EQ(octaneNumber(r), 62);
        EXPECT_DOUBLE_EQ(double(standardTime(r, 0)), 300.5);
        EXPECT_TRUE(standardTimeMeasured(r, 0));
        EXPECT_DOUBLE_EQ(double(standardTime(r, 1)), 412.3);
        EXPECT_FALSE(standardTimeMeasured(r, 1));
        EXPECT_DOUBLE_EQ(double(standardTime(r, 2)), 0.0);  // the line ends before column 2
    }
    // These two take the unreduced file line; passing them a reduced one would shift their fields
    // by 32 characters.
    EXPECT_DOUBLE_EQ(double(fileStandardTime(line, 1)), 412.3);
    EXPECT_DOUBLE_EQ(double(fileRetentionIndex(line)), 500.0);
}

// P12 fills the three-character group field completely, so both digits have to be read. A line too
// short to hold a group gives 0, and an empty line gives an empty name.
TEST(LibraryLine, CarbonNumberOfTwoDigitsAndShortLine)
{
    const QString line = substanceLine({"n-Dodecane", "н-Додекан", "P12", 1200});
    EXPECT_EQ(carbonNumber(reduceLine(line, true)), 12);
    EXPECT_EQ(carbonNumber(QStringLiteral("short")), 0);
    EXPECT_EQ(libraryName(QString(), true), QString());
}

TEST(LibraryLine, BoilingPointIsReadFromTheLastEightCharactersOfItsField)
{
    // Readers of the boiling point take reduced positions 71-78: a character standing in the
    // field's first position (file position 102) is not part of the number.
    QString line = substanceLine({"n-Pentane", "н-Пентан", "P5", 500, 1.125, 72.15, 0.626, 36.07, 62});
    // Index 101 is character 102, the first of nine. It is blank because 36.07 needs five
    // characters; with the 9 put there the field reads "9   36.07".
    ASSERT_EQ(line[101], QLatin1Char(' '));
    line[101] = QLatin1Char('9');
    for (bool russian : {false, true})
        EXPECT_DOUBLE_EQ(double(boilingPoint(reduceLine(line, russian))), 36.07) << russian;
}

TEST(LibraryNumbers, ANumberNoRealHoldsIsToldWithTheLibraryAndItsLine)
{
    // Every reader takes its numbers through readLibraryLines: a value no real can hold stops
    // there, with the line, instead of deep in the table or the octane number of a chromatogram.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("piano.dat"));
    const QString good = substanceLine({"n-Pentane", "н-Пентан", "P5", 500, 1.125, 72.15, 0.626, 36.07, 62,
                                        timeField(300.5, true)});
    // Overwrites characters of a good line from a position counted from 1, as the field positions
    // are. The text replaces as many characters as it has, so the line keeps its length and the
    // later fields stay in place.
    auto with = [&good](int pos, const char* text) {
        QString line = good;
        const QString t = QString::fromLatin1(text);
        line.replace(pos - 1, t.size(), t);
        return line;
    };
    // The limit is a matter of size, not sign, as -2e40 shows, and it is narrower than a double's:
    // 1e308 fits a double but is refused here.
    const struct Case {
        const char* what;
        QString line;
        const char* number;
    } cases[] = {
        {"retention index", with(70, "1.8e+38"), "1.8e+38"},
        {"response factor", with(78, " 1e308"), "1e308"},
        {"molecular weight", with(84, "  1.7e39  "), "1.7e39"},
        {"density", with(94, "  -2e40 "), "-2e40"},
        {"boiling point", with(103, " 9e99999"), "9e99999"},
        {"standard time", with(117, "9.9e+99"), "9.9e+99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The damaged line stands between good ones as the fourth line of the file, so the message
        // must count from 1 and include the standard and separator lines.
        writeTextLines(path, {QStringLiteral("#standard"), QStringLiteral("-"), good, c.line, good});
        try {
            readLibraryLines(path);
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(e.file(), path);
            EXPECT_TRUE(e.cause().contains(QStringLiteral("строка 4"))) << e.cause().toStdString();
            EXPECT_TRUE(e.cause().contains(QString::fromLatin1(c.number))) << e.cause().toStdString();
        }
    }
    // Large but holdable numbers and names with an "e" read as they are.
    const QStringList fine{QStringLiteral("-"), with(78, "  1e30"), good};
    // The value 1e30 is well within the limit. The lines come back exactly as written, so the
    // check of the numbers does not reformat them.
    writeTextLines(path, fine);
    EXPECT_EQ(readLibraryLines(path), fine);
}

using LibrarySave = Workspace;

// Both passes share one directory. The first leaves a piano.bak behind, so each pass sets up its
// own starting state. An earlier backup is replaced by the content that was current just before
// the save, and no file named z may remain.
TEST_F(LibrarySave, KeepsTheOldContentAsBackupWithOrWithoutAnEarlierBackup)
{
    for (bool hadBackup : {false, true}) {
        SCOPED_TRACE(hadBackup ? "with piano.bak" : "without piano.bak");
        write("piano.dat", {"-", "old"});
        removeIfExists(path("piano.bak"));
        if (hadBackup) write("piano.bak", {"older"});
        replaceLibrary(p, {"-", "new"});
        EXPECT_EQ(read("piano.dat"), QStringList({"-", "new"}));
        EXPECT_EQ(read("piano.bak"), QStringList({"-", "old"}));
        EXPECT_FALSE(exists("z"));
    }
}

// Without a library there is nothing to back up; the error has to name the file, and no backup may
// appear.
TEST_F(LibrarySave, MissingLibraryIsReportedAndNothingIsWritten)
{
    try {
        replaceLibrary(p, {"-"});
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("piano.dat")));
    }
    EXPECT_FALSE(exists("piano.bak"));
}

// The backup has to succeed before the library is replaced. If the order were reversed, a failure
// here would leave the new content in place with the old one lost.
TEST_F(LibrarySave, FailedBackupLeavesTheLibraryAsItWas)
{
    write("piano.dat", {"-", "old"});
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("piano.bak")));  // cannot be replaced by a file
    // A directory with something in it cannot be removed as an empty one could, so the name stays
    // blocked for the backup.
    ASSERT_TRUE(QDir(path("piano.bak")).mkdir(QStringLiteral("keep")));
    EXPECT_THROW(replaceLibrary(p, {"-", "new"}), IoError);
    EXPECT_EQ(read("piano.dat"), QStringList({"-", "old"}));
    EXPECT_FALSE(exists("z"));
}

TEST_F(LibrarySave, DeletingStandardZeroOfThreeMovesTheOthersLeft)
{
    const QString s0 = QStringLiteral("#S0").leftJustified(44) + QStringLiteral("   1");
    const QString s1 = QStringLiteral("#S1").leftJustified(44) + QStringLiteral("   2");
    const QString s2 = QStringLiteral("#S2").leftJustified(44) + QStringLiteral("   9");
    const QString sep = QStringLiteral("--------");
    const QString pentane = substanceLine({"n-Pentane", "н-Пентан", "P5", 500, 1, 72.15, 0.626, 36.07, 62,
                                           timeField(100) + timeField(200, true) + timeField(300)});
    // Loses its single field and then ends after the octane number; it must not be padded or
    // shortened further.
    const QString hexane = substanceLine({"n-Hexane", "н-Гексан", "P6", 600, 1, 86.18, 0.659, 68.7, 25,
                                          timeField(110)});  // short: only column 0
    write("piano.dat", {s0, s1, s2, sep, pentane, hexane});
    write("SPACE/sm", {"Смесь А", "Смесь Б"});
    write("stt", {s1});

    // Names come from the line of SPACE/sm given by the code at characters 45-48, and the active
    // status from the match with stt. The code 9 exceeds the two lines there and gives an empty
    // name, not an error.
    LibraryTable table = loadLibraryTable(p);
    ASSERT_EQ(table.standards.size(), 3);
    EXPECT_EQ(table.standards[0].name, QStringLiteral("Смесь А"));
    EXPECT_EQ(table.standards[1].status, kStandardActive);
    EXPECT_EQ(table.standards[2].name, QString());  // sm has no line 9
    ASSERT_EQ(table.substances.size(), 2);
    EXPECT_EQ(table.substances[0].cells[0].trimmed(), QStringLiteral("н-Пентан"));
    EXPECT_EQ(table.substances[0].otherName.trimmed(), QStringLiteral("n-Pentane"));

    // Setting the status leaves the table's rows and columns in place; the columns are dropped
    // when the table is saved.
    table.standards[0].status = kStandardDeleted;
    saveLibraryTable(p, table);
    const QStringList out = read("piano.dat");
    ASSERT_EQ(out.size(), 5);
    EXPECT_EQ(out.mid(0, 3), QStringList({s1, s2, sep}));
    EXPECT_EQ(out[3], substanceLine({"n-Pentane", "н-Пентан", "P5", 500, 1, 72.15, 0.626, 36.07, 62,
                                     timeField(200, true) + timeField(300)}));
    EXPECT_EQ(out[4], substanceLine({"n-Hexane", "н-Гексан", "P6", 600, 1, 86.18, 0.659, 68.7, 25, ""}));
    EXPECT_EQ(read("piano.bak"), QStringList({s0, s1, s2, sep, pentane, hexane}));
}

TEST_F(LibrarySave, ANumberNoRealHoldsCanBeMendedInTheWindow)
{
    // The analysis readers refuse such a library by its line; the window that shows the cells
    // as texts must still open it and save the corrected value, or the library could only be
    // mended outside the program.
    const QString pentane = substanceLine({"n-Pentane", "н-Пентан", "P5", 500, 1.125, 72.15, 0.626, 36.07, 62,
                                           timeField(300.5, true)});
    // Exactly as long as the 8-character density field, so the fields after it keep their
    // positions.
    QString damaged = pentane;
    damaged.replace(93, 8, QStringLiteral("1.0E+039"));
    write("piano.dat", {"#S0", "-", damaged});

    LibraryTable table = loadLibraryTable(p);
    ASSERT_EQ(table.substances.size(), 1);
    EXPECT_EQ(table.substances[0].cells[5], QStringLiteral("1.0E+039"));
    // Typed without padding; saving prints it as "  0.6260". The other cells pass through their
    // formats unchanged, so the file equals the undamaged line, and the damaged one is kept in the
    // backup.
    table.substances[0].cells[5] = QStringLiteral("0.626");
    saveLibraryTable(p, table);
    EXPECT_EQ(read("piano.dat"), QStringList({"#S0", "-", pentane}));
    EXPECT_EQ(read("piano.bak"), QStringList({"#S0", "-", damaged}));
    EXPECT_NO_THROW(readLibraryLines(path("piano.dat")));
}

// Composing takes the standard lines and separator from the old file and the substances from the
// table. The cells hold numbers as typed, such as "650", and come out in the fixed widths of the
// file.
TEST(LibraryCompose, NumbersAreReformattedAndAtMost16StandardFieldsKept)
{
    QStringList old;
    LibraryTable table;
    // There are 18 standards but 16 fields per substance. All 18 lines stay, so the output has 18
    // + 1 + 1 = 20 lines.
    for (int k = 0; k < 18; ++k) {
        old << QStringLiteral("#S%1").arg(k);
        table.standards << LibraryStandardRow{};
    }
    old << QStringLiteral("-");
    LibrarySubstanceRow row;
    row.cells = {"Бензол", "A6", "650", "1", "78.1", "0.879", "80.1", "99"};
    row.otherName = QStringLiteral("Benzene");
    // Sixteen fields of 8 characters, 128 in all, must be carried over unchanged.
    for (int k = 0; k < 16; ++k) row.tail += timeField(10 * (k + 1));
    table.substances << row;
    const QStringList out = composeLibrary(old, table, true);
    ASSERT_EQ(out.size(), 20);
    EXPECT_EQ(out.last(), substanceLine({"Benzene", "Бензол", "A6", 650, 1, 78.1, 0.879, 80.1, 99, row.tail}));
    EXPECT_TRUE(out.last().endsWith(QStringLiteral("0.8790    80.10   99") + row.tail));

    // English shown: the shown name goes first in the file.
    row.cells[0] = QStringLiteral("Benzene");
    // The last argument tells which language cells[0] holds. The file order is fixed, English
    // first, so swapping both the names and the argument has to give the same line.
    row.otherName = QStringLiteral("Бензол");
    table.substances = {row};
    EXPECT_EQ(composeLibrary(old, table, false).last(), out.last());
}

// The table has no rows at all, so the separator in the result can come only from the old lines.
TEST(LibraryCompose, EmptyArchiveCopiesJustTheSeparator)
{
    LibraryTable table;
    EXPECT_EQ(composeLibrary({"-----"}, table, true), QStringList({"-----"}));
}
