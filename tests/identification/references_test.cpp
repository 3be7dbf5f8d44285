/*
 * Checks how reference peaks are found, archived and edited. The search takes the section of
 * SPACE/pp whose header matches the key of the current conditions, places the main reference by
 * its stored time, and uses the ratio found there to place the others, naming the peaks in p.
 * Saving goes the other way: the named peaks become the first section of the archive, and the list
 * in memory is read back from it. Deleting a reference or choosing its name ends in such a save.
 * Tests follow the outcome through processingBlocked, the messages collected in said, and the
 * files on disk.
 */
#include "identification/reference_peaks.h"

#include "app/settings.h"
#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "fixtures/copy_tree.h"
#include "identification/library.h"
#include "identification/library_fixture.h"
#include "identification/peak_table.h"
#include "identification/standard_conversion.h"
#include "marking/pipeline.h"

#include <memory>

using namespace ze6r;
using namespace ze6r::testing;

namespace {

// Supplies a small library, peaks at round positions and archive lines in the stored layout, so
// that a test can work out by hand which peak a reference must land on.
class References : public Workspace {
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the lines below change p and write into the workspace
        // it prepares.
        Workspace::SetUp();
        p.chrom.adcFrequency = 10;  // sample = 10 × seconds
        p.chrom.decimation = 1;
        p.method.mainReferenceName = QStringLiteral("Бутан");
        // Taken from p once the settings above are in place. The code under test works from the
        // same p, so a section written under this key counts as belonging to the current
        // conditions.
        key = buildStandardKey(p);
        // The times rise from entry to entry. Изопентан stands between Бутан and Пентан so that
        // the insertion test has a second substance to offer there.
        write("piano.dat", {"-", substanceLine({"Propane", "Пропан", "P3", 300}),
                            substanceLine({"Butane", "Бутан", "P4", 400}),
                            substanceLine({"Isopentane", "Изопентан", "I5", 475}),
                            substanceLine({"Pentane", "Пентан", "P5", 500}),
                            substanceLine({"Hexane", "Гексан", "P6", 600})});
    }
    // n peaks of equal apex level (every one a local maximum), apex k at spacing × k.
    void makePeaks(int n, int spacing)
    {
        // Peaks count from 1. The casts wrap silently, so n must stay within 255 and spacing × n +
        // 5 within 65535; the largest layout used here ends at 60 × 110 + 5 = 6605.
        p.peaks.peakCount = std::uint8_t(n);
        for (int k = 1; k <= n; ++k) {
            p.peaks.peakApex[k] = std::uint16_t(spacing * k);
            p.peaks.peakStart[k] = std::uint16_t(spacing * k - 5);
            p.peaks.peakEnd[k] = std::uint16_t(spacing * k + 5);
            p.peaks.peakApexLevel[k] = 100;
            p.peaks.peakKind[k] = 'M';
            // The question mark means unnamed. Setting it again on each call wipes the names of an
            // earlier search, which the tests that loop over cases rely on.
            p.peaks.peakName[k] = QStringLiteral("?");
        }
    }
    // Peak number in 4 characters, time in seconds in 7, then 35 blanks where a saved line has the
    // peak kind, height and ratios. The names thus start at column 46, as in lines written by the
    // program, and the search has to manage without the blank fields.
    static QString entry(int peak, double t, const QString& en, const QString& ru)
    {
        return fmtI(peak, 4) + fmtF(t, 7, 1) + QString(35, ' ') + en + ' ' + ru;
    }
    // Lists number and name in peak order, not in the order of the archive, so an expected list
    // may show a later reference first.
    QStringList namedPeaks() const
    {
        QStringList out;
        for (int k = 1; k <= p.peaks.peakCount; ++k)
            if (p.peaks.peakName[k] != "?") out << QStringLiteral("%1:%2").arg(k).arg(p.peaks.peakName[k]);
        return out;
    }
    // Header line of the section for the current conditions. A successful search or save also
    // leaves it as the sole line of stt.
    QString key;
};

}  // namespace

TEST_F(References, FewerThan50PeaksAreNotSearched)
{
    write("SPACE/pp", {key, entry(10, 100, "Propane", "Пропан"), entry(30, 300, "Butane", "Бутан")});
    // 49 has to come first: the run with 50 peaks writes stt, and the check that no such file
    // exists would then fail.
    for (int n : {49, 50}) {
        SCOPED_TRACE(n);
        makePeaks(n, 110);
        // An arbitrary value that the search does not set itself in these tests, so finding it
        // unchanged shows that the call returned before touching the state.
        p.state.processingBlocked = 7;
        identifyReferences(p);
        if (n == 49) {
            EXPECT_TRUE(namedPeaks().isEmpty());
            EXPECT_EQ(p.state.processingBlocked, 7);
            EXPECT_FALSE(exists("stt"));
        } else {
            EXPECT_EQ(p.state.processingBlocked, 0);
            EXPECT_EQ(read("stt"), QStringList{key});
            EXPECT_EQ(p.refs.referenceCount, 2);
        }
    }
}

TEST_F(References, PlacedByTheMainReferenceScale)
{
    write("SPACE/pp", {key, entry(10, 100, "Propane", "Пропан"), entry(30, 300, "Butane", "Бутан"),
                       entry(50, 500, "Pentane", "Пентан")});
    makePeaks(60, 110);  // the chromatogram runs 10 % slower than the stored one
    identifyReferences(p);
    // Main expected at 3000: nearest apex 2970 (peak 27), scale 0.99; the others follow the scale.
    EXPECT_DOUBLE_EQ(double(p.refs.mainReferencePoint), 3000.0);
    EXPECT_NEAR(double(p.refs.referenceTimeScale), 0.99, 1e-9);
    // Propane at 100 s is sample 1000, and 1000 × 0.99 = 990 is the apex of peak 9. Pentane gives
    // 5000 × 0.99 = 4950, peak 45. The stored peak numbers 10, 30 and 50 do not decide the
    // placement.
    EXPECT_EQ(namedPeaks(), QStringList({"9:Пропан", "27:Бутан", "45:Пентан"}));
    EXPECT_EQ(p.refs.referencePeakNo[1], 9);
    EXPECT_EQ(p.refs.referencePeakNo[3], 45);
    EXPECT_EQ(p.method.mainReferencePeak, 27);
    EXPECT_EQ(p.state.processingBlocked, 0);
    EXPECT_TRUE(said.isEmpty());
}

TEST_F(References, TieGoesToTheLowerPeak)
{
    // Main expected at 3050, exactly between peaks 30 and 31.
    write("SPACE/pp", {key, entry(30, 305, "Butane", "Бутан")});
    // The apexes at 3000 and 3100 are both 50 samples away from the expected 3050.
    makePeaks(60, 100);
    identifyReferences(p);
    EXPECT_EQ(namedPeaks(), QStringList({"30:Бутан"}));
    EXPECT_EQ(p.method.mainReferencePeak, 30);
}

TEST_F(References, ShoulderPeakIsSkipped)
{
    write("SPACE/pp", {key, entry(30, 300, "Butane", "Бутан"), entry(40, 400, "Pentane", "Пентан")});
    makePeaks(60, 100);
    // Lower than both neighbours at 100, so peak 40 is no local maximum and is passed over,
    // although its apex at 4000 is exactly where Пентан is expected.
    p.peaks.peakApexLevel[40] = 50;
    identifyReferences(p);
    EXPECT_EQ(namedPeaks(), QStringList({"30:Бутан", "39:Пентан"}));  // 39 and 41 tie at 100 samples
}

TEST_F(References, LastPeakIsEligibleEvenWhenLowerAndFarPositionsStillPlace)
{
    // 9000 s is sample 90000, far beyond the last apex at 6000 and too large for the 16 bits of an
    // apex, so the expected position needs a wider type. No limit on the distance applies in the
    // search.
    write("SPACE/pp", {key, entry(30, 300, "Butane", "Бутан"), entry(99, 9000, "Hexane", "Гексан")});
    makePeaks(60, 100);
    // Any inner peak this much lower than its neighbour would be skipped; the last one is accepted
    // regardless of its level.
    p.peaks.peakApexLevel[60] = 10;
    identifyReferences(p);
    EXPECT_EQ(namedPeaks(), QStringList({"30:Бутан", "60:Гексан"}));
    EXPECT_EQ(p.state.processingBlocked, 0);
}

TEST_F(References, MainReferenceOnTheLastPeakBlocks)
{
    // The main reference is expected at sample 90000, so the nearest candidate is the last peak.
    // That was acceptable for Гексан in the test above, but not for the reference that sets the
    // scale for the others.
    write("SPACE/pp", {key, entry(30, 9000, "Butane", "Бутан")});
    makePeaks(60, 100);
    identifyReferences(p);
    EXPECT_EQ(p.method.mainReferencePeak, 60);
    // The peak number is still recorded, but the search ends as failed.
    EXPECT_EQ(p.state.processingBlocked, 2);
    EXPECT_EQ(said, QStringList({"<redraw>", "Невозможно найти реперы. Уменьшите Up min."}));
    EXPECT_EQ(p.peaks.peakName[60], QStringLiteral("Бутан"));  // names already placed stay
}

TEST_F(References, NoPlaceLeftLeavesTheReferenceUnplaced)
{
    QStringList pp{key};
    // All three entries want sample 100, the apex of peak 1, so each one after the first has to
    // move on to the nearest peak still free.
    for (int i = 0; i < 3; ++i) pp << entry(1, 10, "Butane", "Бутан");
    write("SPACE/pp", pp);
    makePeaks(50, 100);
    // Peaks that already have a name are not available. Only 1 and 2 remain for three references.
    for (int k = 3; k <= 50; ++k) p.peaks.peakName[k] = QStringLiteral("X");
    identifyReferences(p);
    EXPECT_EQ(p.refs.referencePeakNo[1], 1);
    EXPECT_EQ(p.refs.referencePeakNo[2], 2);
    // Peak numbers start at 1, so 0 marks a reference that found no place.
    EXPECT_EQ(p.refs.referencePeakNo[3], 0);
}

TEST_F(References, PeaksOutOfTheListsOrderAreNotFoundAndNotArchived)
{
    const QStringList archive{key, entry(10, 100, "Butane", "Бутан"), entry(20, 200, "Isopentane", "Изопентан"),
                              entry(21, 202.5, "Pentane", "Пентан")};
    write("SPACE/pp", archive);
    makePeaks(60, 100);
    // Пентан is expected at 2025: with peak 20 taken by Изопентан, the nearest left is peak 19 at
    // 1930 (95 samples off), before the peak of the reference listed ahead of it.
    p.peaks.peakApex[19] = 1930;
    // Moves peak 21 to 105 samples from the expected 2025, further than the 95 of peak 19. At its
    // usual 2100 it would be only 75 away and would be chosen, in the right order. The apexes
    // still rise from peak to peak.
    p.peaks.peakApex[21] = 2130;
    identifyReferences(p);
    EXPECT_EQ(namedPeaks(), QStringList({"10:Бутан", "19:Пентан", "20:Изопентан"}));
    EXPECT_EQ(p.state.processingBlocked, 2);
    EXPECT_EQ(said, QStringList({"<redraw>", "Невозможно найти реперы. Уменьшите Up min."}));

    // Enter after it: nothing goes into pp or stt, and the message names the misplaced reference.
    said.clear();
    // The save repeats the check on the order of the peaks itself and reports a refusal through
    // its result, so the archive stays intact even when the analyst goes on after the failed
    // search.
    EXPECT_FALSE(saveReferences(p));
    EXPECT_EQ(read("SPACE/pp"), archive);
    EXPECT_EQ(read("stt"), QStringList{key});  // as the search wrote it
    // The times are the apexes in minutes: 1930 samples at 10 per second are 193 s or 3.22 min,
    // and 2000 samples are 200 s or 3.33 min.
    EXPECT_EQ(said, QStringList{QStringLiteral("Репер Пентан не размещён: его пик 19 (3.22 мин) не позже пика 20 "
                                               "(3.33 мин) репера Изопентан, стоящего в списке раньше. Реперы в "
                                               "архиве pp не изменены; таблица пиков без реперов не строится.")});
}

TEST_F(References, ReferenceExpectedPastTheLastMarkedPeakIsNotArchived)
{
    const QStringList archive{key, entry(30, 300, "Butane", "Бутан"), entry(40, 400, "Pentane", "Пентан"),
                              entry(90, 900, "Hexane", "Гексан")};
    write("SPACE/pp", archive);
    makePeaks(60, 100);  // the marking ends at sample 6005, 600.5 s
    identifyReferences(p);
    // Placed on the last peak in order, as the nearest one left: the search itself succeeds.
    EXPECT_EQ(namedPeaks(), QStringList({"30:Бутан", "40:Пентан", "60:Гексан"}));
    EXPECT_EQ(p.state.processingBlocked, 0);
    EXPECT_TRUE(said.isEmpty());

    // Here it is the save that refuses: the peaks are in order, but 900 s lies beyond the last
    // apex at 600 s, so the name on peak 60 is not accepted as a reference for the archive.
    EXPECT_FALSE(saveReferences(p));
    EXPECT_EQ(read("SPACE/pp"), archive);
    // The refusal leaves the list in memory as it was, which is what allows row 3 to be deleted
    // below.
    EXPECT_EQ(p.refs.referenceCount, 3);
    EXPECT_EQ(said, QStringList{QStringLiteral("Репер Гексан не размещён: он ожидался на 15.00 мин, за последним "
                                               "отмеченным пиком (10.00 мин). Реперы в архиве pp не изменены; "
                                               "таблица пиков без реперов не строится.")});

    // The analyst takes it out of the list: the others are archived.
    said.clear();
    // Deleting also saves. With the obstacle gone the archive is written at once, as the key line
    // and the two remaining entries.
    EXPECT_TRUE(deleteReference(p, 3));
    const QStringList pp = read("SPACE/pp");
    ASSERT_EQ(pp.size(), 3);
    EXPECT_TRUE(pp[1].startsWith("  30"));
    EXPECT_TRUE(pp[2].startsWith("  40"));
    EXPECT_TRUE(said.filter(QStringLiteral("не размещён")).isEmpty()) << said.join('|').toStdString();
}

TEST_F(References, LanguageMismatchAndEmptyArchive)
{
    struct Case {
        const char* what;
        QStringList pp;  // empty with create=false: no pp at all
        bool create;
    } cases[] = {
        {"main reference named in the other language", {key, entry(30, 300, "Butane", "Butane")}, true},
        {"empty pp", {}, true},
        {"no pp", {}, false},
    };
    // The main reference is Бутан. The first case has a section with the right key, but its entry
    // carries Butane in both name fields, so no name in it matches.
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        said.clear();
        // Removes what the previous case left behind; otherwise the case without a pp would find
        // one.
        QFile::remove(path("SPACE/pp"));
        if (tc.create) write("SPACE/pp", tc.pp);
        makePeaks(50, 100);
        identifyReferences(p);
        EXPECT_EQ(p.state.processingBlocked, 2);
        if (tc.pp.isEmpty()) {
            // An archive with nothing in it is told as such, not as a language mismatch.
            EXPECT_TRUE(said.last().contains(path("SPACE/pp"))) << said.last().toStdString();
            EXPECT_TRUE(said.last().contains(QStringLiteral("нет ни одного репера"))) << said.last().toStdString();
        } else {
            EXPECT_EQ(said.last(), QStringLiteral("Уточните имя главного репера: несоответствие языка"));
        }
        EXPECT_TRUE(namedPeaks().isEmpty());
        // With an empty or absent archive the search still starts a section, consisting of the key
        // line alone, even though it ends as failed.
        EXPECT_EQ(read("SPACE/pp").first(), key);
    }
}

TEST_F(References, AnArchiveThatCannotBeReadAsOneIsRefusedAndKept)
{
    // Only a missing or truly empty pp starts a new archive; anything else that is not one is
    // told by name and never rewritten.
    QByteArray binary;
    // 37 is odd, so the sequence runs through all 256 byte values before it repeats, and 600 bytes
    // cover them more than twice, zero and line breaks included.
    for (int i = 0; i < 600; ++i) binary += char((i * 37 + 11) % 256);
    // An entry that is valid in itself, in the code page and with the line ends of the file. It
    // serves both as an archive lacking its header and as the sound part of the damaged section.
    const QByteArray noKey = toCp1251(entry(30, 300, "Butane", "Бутан")) + "\r\n";
    const struct Case {
        const char* what;
        QByteArray bytes;
        const char* cause;
    } cases[] = {
        {"binary", binary, "строка 1"},
        {"NUL-filled", QByteArray(4096, '\0'), "строка 1"},
        {"CR-only", QByteArray(300, '\r'), "строка 1"},
        {"a blank line only", "\r\n", "нет строки ключа"},
        {"entries without a key line", noKey, "строка 1"},
        {"a good section with a NUL tail", toCp1251(key) + "\r\n" + noKey + QByteArray(50, '\0'), "строка 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes raw bytes, since these contents cannot be expressed as a list of text lines.
        replaceFile(path("SPACE/pp"), c.bytes);
        said.clear();
        makePeaks(50, 100);
        identifyReferences(p);
        EXPECT_EQ(p.state.processingBlocked, 2);
        ASSERT_FALSE(said.isEmpty());
        // That message would mean the file had been taken for an archive without the current
        // conditions and given a new section.
        EXPECT_FALSE(said.contains("Новая методика"));
        EXPECT_TRUE(said.last().contains(path("SPACE/pp"))) << said.last().toStdString();
        EXPECT_TRUE(said.last().contains(QString::fromUtf8(c.cause))) << said.last().toStdString();
        EXPECT_TRUE(namedPeaks().isEmpty());
        EXPECT_EQ(readWholeFile(path("SPACE/pp")), c.bytes);

        // Without a named peak a save leaves the archive alone anyway, so one is named to make the
        // save depend on the damaged file.
        p.peaks.peakName[30] = QStringLiteral("Бутан");
        // An unreadable archive raises an exception, unlike a misplaced reference, which is
        // reported by a false result.
        EXPECT_THROW(saveReferences(p), IoError);
        EXPECT_EQ(readWholeFile(path("SPACE/pp")), c.bytes);
    }
}

TEST_F(References, NewConditionsCopyTheFirstSection)
{
    const QString other = QStringLiteral("#OTHER").leftJustified(62, ' ');
    const QString third = QStringLiteral("#THIRD").leftJustified(62, ' ');
    const QStringList old{other, entry(30, 300, "Butane", "Бутан"), entry(50, 500, "Pentane", "Пентан"),
                          third, entry(5, 50, "Propane", "Пропан")};
    write("SPACE/pp", old);
    makePeaks(60, 100);
    identifyReferences(p);
    EXPECT_EQ(said, QStringList{"Новая методика"});
    // The two entries under the first header are copied beneath the current key, and the whole old
    // archive follows unchanged: 3 + 5 = 8 lines. The entry of the third header is not copied.
    EXPECT_EQ(read("SPACE/pp"), QStringList({key, old[1], old[2]}) + old);
    EXPECT_EQ(namedPeaks(), QStringList({"30:Бутан", "50:Пентан"}));
    EXPECT_EQ(p.state.processingBlocked, 0);
    EXPECT_FALSE(exists("SPACE/z"));

    // The second run starts with fresh peaks and no messages, so any repeated announcement would
    // show.
    said.clear();
    makePeaks(60, 100);
    identifyReferences(p);
    EXPECT_TRUE(said.isEmpty());  // the conditions are known now
}

TEST(ReferenceSection, AtMost16EntriesAndTheNamesOfEitherLanguage)
{
    QStringList pp{QStringLiteral("#A"), QStringLiteral("#B")};
    for (int i = 1; i <= 20; ++i)
        pp << fmtI(i, 4) + fmtF(i * 10.5, 7, 1) + QString(35, ' ') + QStringLiteral("En%1 Ру%1").arg(i);
    // Closes the long section, so its 20 entries have a definite end, and gives the lookup below a
    // header further down: two headers and 20 entries put it at index 22.
    pp << QStringLiteral("#C") << QStringLiteral("   7   70.0");
    const ReferenceList en = readReferenceSection(pp, 1, false);
    const ReferenceList ru = readReferenceSection(pp, 1, true);
    // The limit is 16, so entries 17 to 20 are dropped without an error.
    EXPECT_EQ(en.referenceCount, 16);
    EXPECT_EQ(en.referenceName[16], QStringLiteral("En16"));
    EXPECT_EQ(ru.referenceName[3], QStringLiteral("Ру3"));
    EXPECT_EQ(ru.referencePeakNo[16], 16);
    EXPECT_DOUBLE_EQ(double(ru.referenceTime[2]), 21.0);
    // The first header is followed directly by the next one, so its section is empty. The number
    // passed is the index of the header line, not of the first entry.
    EXPECT_EQ(readReferenceSection(pp, 0, true).referenceCount, 0);
    EXPECT_EQ(findReferenceSection(pp, QStringLiteral("#C")), 22);
    EXPECT_EQ(findReferenceSection(pp, QStringLiteral("#D")), -1);
}

TEST_F(References, EntryLineFields)
{
    p.peaks.peakCount = 3;
    // The element at index 0 is filler, so the arrays can be indexed by peak number from 1.
    const int apex[] = {0, 100, 250, 400};
    const int height[] = {0, 2097, 4194, 8388};
    for (int k = 1; k <= 3; ++k) {
        p.peaks.peakApex[k] = std::uint16_t(apex[k]);
        p.peaks.peakStart[k] = std::uint16_t(apex[k] - 10);
        p.peaks.peakEnd[k] = std::uint16_t(apex[k] + 10);
        p.chrom.samples[apex[k]] = std::int16_t(height[k]);
        p.peaks.peakKind[k] = 'B';
    }
    p.chrom.samples[410] = 1000;  // the higher end counts less: height stays 8388 - 1000
    // 2.000 is this height over the previous one, 4194 / 2097, and the first 0.500 is this height
    // over the next, 4194 / 8388. The last 0.500 needs a neighbour on both sides, which is why it
    // is blank for peaks 1 and 3 below.
    EXPECT_EQ(referenceEntryLine(p, 2, "Pentane", "Пентан"),
              QStringLiteral("   2   25.0 B  19.999    2.000    0.500 0.500 Pentane Пентан"));
    EXPECT_EQ(referenceEntryLine(p, 1, "A", "Б"), QStringLiteral("   1   10.0 B   9.999             0.500       A Б"));
    EXPECT_EQ(referenceEntryLine(p, 3, "A", "Б"), QStringLiteral("   3   40.0 B  39.997    2.000") + QString(16, ' ') + QStringLiteral("A Б"));
    p.chrom.samples[250] = 0;  // a neighbour of height 0 leaves its ratio blank
    // These 18 characters are the two height ratio columns, 9 each. Peak 1 has no previous peak,
    // and the next one has height 0, which cannot be a divisor, so both are blank.
    EXPECT_EQ(referenceEntryLine(p, 1, "A", "Б").mid(21, 18), QString(18, ' '));
}

TEST_F(References, SaveWritesTheNamedPeaksFirstAndReadsThemBack)
{
    const QString other = QStringLiteral("#OTHER").leftJustified(62, ' ');
    // The section for the current key stands second and holds entries that no longer apply. The
    // save must replace it and bring it to the front without losing the other section.
    write("SPACE/pp", {other, entry(3, 30, "Propane", "Пропан"), key, entry(1, 1, "Old", "Старый"),
                       entry(2, 2, "Old", "Старый")});
    makePeaks(50, 100);
    p.peaks.peakName[12] = QStringLiteral("Бутан");
    p.peaks.peakName[20] = QStringLiteral("Неведомое");  // not in the library
    p.peaks.peakName[25] = QStringLiteral("Пентан");
    // Set as after a failed search, to show that a successful save clears the block.
    p.state.processingBlocked = 2;
    saveReferences(p);
    const QStringList pp = read("SPACE/pp");
    // The key, three entries, and the other section with its two lines. The old section with the
    // same key is gone rather than kept as a duplicate.
    ASSERT_EQ(pp.size(), 6);
    EXPECT_EQ(pp[0], key);
    EXPECT_TRUE(pp[1].startsWith("  12  120.0 M"));
    EXPECT_EQ(pp[1].mid(46), QStringLiteral("Butane Бутан"));
    // With no library entry to supply the second language, the peak's own name fills both name
    // fields.
    EXPECT_EQ(pp[2].mid(46), QStringLiteral("Неведомое Неведомое"));
    EXPECT_EQ(pp[3].mid(46), QStringLiteral("Pentane Пентан"));
    EXPECT_EQ(pp.mid(4), QStringList({other, entry(3, 30, "Propane", "Пропан")}));
    EXPECT_EQ(read("stt"), QStringList{key});
    EXPECT_EQ(p.state.processingBlocked, 0);
    // The list was empty before the save, so these values come from the section just written: peak
    // 25 at apex 2500 is 250 s.
    EXPECT_EQ(p.refs.referenceCount, 3);
    EXPECT_EQ(p.refs.referenceName[3], QStringLiteral("Пентан"));
    EXPECT_EQ(p.refs.referencePeakNo[3], 25);
    EXPECT_DOUBLE_EQ(double(p.refs.referenceTime[3]), 250.0);
    EXPECT_FALSE(exists("SPACE/z"));
}

// The archive keeps the standard's references, but the list in memory is what this run named:
// nothing, whatever an earlier chromatogram left in it.
TEST_F(References, ChromatogramWithoutNamedPeaksLeavesTheArchiveAsItWasAndTheListEmpty)
{
    const QStringList archive{key, entry(1, 1, "Old", "Старый"), entry(2, 2, "Old", "Старый")};
    write("SPACE/pp", archive);
    // A key different from the current one, so that an unwanted rewrite of stt would be noticed.
    write("stt", {QStringLiteral("#EARLIER")});
    makePeaks(30, 100);  // a blank run: fewer than 50 peaks, nothing named
    // Imitates a list left over from an earlier chromatogram. If it survived, a table could be
    // built on references that this run does not contain.
    p.refs.referenceCount = 2;
    p.refs.referenceName[1] = QStringLiteral("Бутан");
    p.refs.referencePeakNo[1] = 20;
    saveReferences(p);
    EXPECT_EQ(read("SPACE/pp"), archive);
    EXPECT_EQ(read("stt"), QStringList{QStringLiteral("#EARLIER")});
    EXPECT_EQ(p.refs.referenceCount, 0);
}

TEST_F(References, DeleteKeepsTheMainReference)
{
    makePeaks(50, 100);
    p.peaks.peakName[10] = QStringLiteral("Пропан");
    p.peaks.peakName[20] = QStringLiteral("Бутан");
    p.peaks.peakName[30] = QStringLiteral("Пентан");
    saveReferences(p);
    EXPECT_FALSE(deleteReference(p, 2));  // the main reference
    // Rows count from 1, and the row after the last reference is the empty one used for appending.
    // It holds nothing to delete.
    EXPECT_FALSE(deleteReference(p, 4));  // the empty row
    EXPECT_EQ(p.refs.referenceCount, 3);
    EXPECT_TRUE(deleteReference(p, 1));
    // Taking a reference out also removes the name from its peak; the save collects named peaks,
    // so the entry would otherwise come back.
    EXPECT_EQ(p.peaks.peakName[10], QStringLiteral("?"));
    EXPECT_EQ(p.refs.referenceCount, 2);
    EXPECT_EQ(p.refs.referenceName[1], QStringLiteral("Бутан"));
    const QStringList pp = read("SPACE/pp");
    // The remaining two references move up one row, in the archive as well as in memory.
    ASSERT_EQ(pp.size(), 3);
    EXPECT_TRUE(pp[1].startsWith("  20"));
}

TEST_F(References, InsertOffersTheSubstancesBetweenTheNeighbours)
{
    makePeaks(50, 100);
    p.peaks.peakName[10] = QStringLiteral("Пропан");
    p.peaks.peakName[30] = QStringLiteral("Пентан");
    saveReferences(p);

    bool inserted = false;
    QList<ReferenceChoice> choices = insertReference(p, 2, &inserted);  // before Пентан
    ASSERT_TRUE(inserted);
    EXPECT_EQ(p.refs.referenceCount, 3);
    // The new row takes the peak just before that of the reference it pushes down: 30 - 1 = 29.
    EXPECT_EQ(p.refs.referencePeakNo[2], 29);
    EXPECT_EQ(p.refs.referenceName[3], QStringLiteral("Пентан"));
    // Between Пропан at 300 s and Пентан at 500 s the library has Бутан at 400 s and Изопентан at
    // 475 s.
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].name, QStringLiteral("Бутан"));
    // The label comes from group P4. Изопентан, in group I5, gets none.
    EXPECT_EQ(choices[0].label, QStringLiteral("C4"));
    EXPECT_EQ(choices[1].name, QStringLiteral("Изопентан"));
    EXPECT_EQ(choices[1].label, QString());

    chooseReferenceName(p, 2, QStringLiteral("Бутан"));
    EXPECT_EQ(p.peaks.peakName[29], QStringLiteral("Бутан"));
    // Choosing the name saves the archive: the key line and three references.
    EXPECT_EQ(read("SPACE/pp").size(), 4);
    EXPECT_EQ(p.refs.referenceName[2], QStringLiteral("Бутан"));

    // Appending at the empty row: the peak after the last reference, choices to the end.
    choices = insertReference(p, 4, &inserted);
    // No reference follows, so the new row takes the peak after the last one, 30 + 1 = 31, and the
    // substances offered run from Пентан to the end of the library.
    EXPECT_EQ(p.refs.referencePeakNo[4], 31);
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].name, QStringLiteral("Гексан"));
    EXPECT_EQ(choices[0].label, QStringLiteral("C6"));
}

TEST_F(References, InsertIntoAFullListIsRefused)
{
    makePeaks(50, 100);
    // 16 named peaks fill the list to its limit. The name may repeat, since the save collects
    // peaks and not distinct substances.
    for (int k = 1; k <= 16; ++k) p.peaks.peakName[2 * k] = QStringLiteral("Бутан");
    saveReferences(p);
    ASSERT_EQ(p.refs.referenceCount, 16);
    // Preset to true, so the check below shows that the refusal sets the flag and does not merely
    // leave it alone.
    bool inserted = true;
    EXPECT_TRUE(insertReference(p, 3, &inserted).isEmpty());
    EXPECT_FALSE(inserted);
    EXPECT_EQ(p.refs.referenceCount, 16);
    EXPECT_EQ(said.size(), 1);
}

// The main reference named in the other language: the search fails, so no peak is named. Enter
// then builds a table with no row instead of one named by the list read from pp, and "St" has
// nothing to convert.
TEST(ReferenceRoad, LanguageMismatchGivesAnEmptyTableAndNothingToConvert)
{
    QTemporaryDir dir;
    // Works on a copy, because processing writes into the workspace and the source data must stay
    // as it is.
    ASSERT_TRUE(copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), dir.path()));
    auto program = std::make_unique<Program>();
    Program& p = *program;
    QStringList said;
    p.ui.inform = [&said](const QString& t) { said << t; };
    p.programDir = dir.path();
    readSettings(p);
    // A precondition of the test: the main reference has a Russian name in the settings, so
    // switching to English names afterwards produces the mismatch.
    ASSERT_EQ(p.method.mainReferenceName, QStringLiteral("Толуол"));
    p.settings.russianNames = false;

    takeChosenChromatogram(p, dir.path() + QStringLiteral("/DATA/DEMO/H3a.hrm"));
    processChromatogram(p);
    // With fewer than 50 peaks the search would be skipped, and the mismatch would go unnoticed.
    ASSERT_GE(p.peaks.peakCount, 50);
    EXPECT_EQ(p.state.processingBlocked, 2);
    EXPECT_TRUE(said.contains(QStringLiteral("Уточните имя главного репера: несоответствие языка"))) << said.join('|').toStdString();

    const QString pp = dir.path() + QStringLiteral("/SPACE/pp");
    // The files are kept as bytes, so even a rewrite with different line ends would count as a
    // change.
    const QByteArray ppBefore = readWholeFile(pp), sttBefore = readWholeFile(activeStandardPath(p));
    const QByteArray library = readWholeFile(libraryPath(p));
    buildPeakTable(p);
    EXPECT_EQ(p.state.viewState, 4);
    EXPECT_EQ(p.refs.referenceCount, 0);
    // Building the table leaves only named peaks in memory, and this run has none.
    EXPECT_EQ(p.peaks.peakCount, 0);
    // These four lines are written even when the table has no peak rows.
    EXPECT_EQ(readTextLines(peakTablePath(p)).size(), 4);
    EXPECT_EQ(readWholeFile(pp), ppBefore);
    EXPECT_EQ(readWholeFile(activeStandardPath(p)), sttBefore);

    said.clear();
    convertToStandard(p);
    EXPECT_EQ(said, QStringList{QStringLiteral("В таблице пиков нет опознанных веществ: обращение в стандарт не выполнено")});
    EXPECT_EQ(readWholeFile(libraryPath(p)), library);
    // No backup exists either, so the conversion stopped before it began to replace the library.
    EXPECT_FALSE(QFileInfo::exists(libraryBackupPath(p)));
}
