/*
 * Checks convertToStandard, which writes the retention times of the current peak table into the
 * substance library as one column per standard. Named peaks give measured times, marked with an
 * asterisk, and lines before or between them get times interpolated over the retention index. The
 * standard is identified by a key line above the separator: a known key has its column replaced, a
 * new one adds a column at the end. A refused conversion must report its reason and leave the
 * library as it was, so the tests compare whole files and not just the new fields.
 */
#include "identification/standard_conversion.h"

#include "identification/library.h"
#include "identification/library_fixture.h"

using namespace ze6r;
using namespace ze6r::testing;

namespace {

// Prepares the acquisition settings and the key line that the conversion is expected to write.
// Tests then write a library, name the peaks and convert, in that order.
class Conversion : public Workspace {
protected:
    void SetUp() override
    {
        Workspace::SetUp();
        p.chrom.adcFrequency = 10;  // apex 3000 lies at 300 s
        p.chrom.decimation = 1;
        // Built once the settings above are in place, because the tests compare it with the key
        // that the conversion makes from the same p.
        key = buildStandardKey(p);
    }
    // Named peaks at the given times, each followed by an unnamed one that must be ignored.
    void namePeaks(const QList<QPair<QString, double>>& named)
    {
        int k = 0;
        for (const auto& [name, seconds] : named) {
            // Peaks count from 1. The product is cut to whole points in 16 bits, so 412.34 s
            // becomes apex 4123, which reads back as 412.3 s; times must stay below about 6553 s.
            p.peaks.peakApex[++k] = std::uint16_t(seconds * 10);
            p.peaks.peakName[k] = name;
            p.peaks.peakApex[++k] = std::uint16_t(seconds * 10 + 5);
            p.peaks.peakName[k] = QStringLiteral("?");
        }
        p.peaks.peakCount = std::uint8_t(k);
    }
    QString key;
};

// The fourth value is the retention index. It rises from A to C, and the interpolated times are
// worked out from it.
const QString A = substanceLine({"Propane", "Пропан", "P3", 300});
const QString B = substanceLine({"Pentane", "Пентан", "P5", 500});
const QString C = substanceLine({"Hexane", "Гексан", "P6", 600});

}  // namespace

TEST_F(Conversion, FirstNamedPeakInterpolatesFrom210Seconds)
{
    write("piano.dat", {"-", A, B, C});
    namePeaks({{"Пентан", 300}});
    convertToStandard(p);
    // 210 + (300 - 100) × (300 - 210) / (500 - 100) = 255.0; the substance after keeps no time.
    EXPECT_EQ(read("piano.dat"), QStringList({key, "-", A + " " + "  255.0", B + "*  300.0", C}));
    EXPECT_EQ(read("piano.bak"), QStringList({"-", A, B, C}));
    EXPECT_FALSE(exists("z"));
    EXPECT_TRUE(said.isEmpty());
}

TEST_F(Conversion, ConvertingTwiceGivesTheSameLibrary)
{
    write("piano.dat", {"-", A, B, C});
    namePeaks({{"Пентан", 300}, {"Гексан", 412.34}});
    convertToStandard(p);
    const QStringList first = read("piano.dat");
    // The last line ends in the measured time, cut to 412.3 when the apex was stored.
    EXPECT_EQ(first.last(), C + "*  412.3");
    convertToStandard(p);
    EXPECT_EQ(read("piano.dat"), first);
    // The backup holds the library as it was before the latest conversion, which is now the result
    // of the first one.
    EXPECT_EQ(read("piano.bak"), first);
}

TEST_F(Conversion, NewConditionsAddAStandardBeforeTheSeparator)
{
    const QString s0 = QStringLiteral("#S0").leftJustified(62);
    const QString s1 = QStringLiteral("#S1").leftJustified(62);
    // Index 550 lies halfway between the named peaks at 500 and 600, so its time is 300 + 50 × 100
    // / 100 = 350.
    const QString between = substanceLine({"Isohexane", "Изогексан", "I6", 550});
    // Stands after the last named peak, so it gets no new time and its line must come back
    // unchanged.
    const QString after = substanceLine({"Heptane", "Гептан", "P7", 700, 1, 0, 0, 0, 0, timeField(9)});
    const QString f0 = timeField(100), f1 = timeField(200, true);
    write("piano.dat", {s0, s1, "----", A + f0 + f1, B + f0, between, C, after});
    namePeaks({{"Пентан", 300}, {"Гексан", 400}});
    convertToStandard(p);
    // Columns are found by position, 8 characters each, so a line lacking earlier times is padded
    // before the new one is added.
    const QString blank(8, ' ');
    EXPECT_EQ(read("piano.dat"),
              QStringList({s0, s1, key, "----", A + f0 + f1 + " " + "  255.0", B + f0 + blank + "*  300.0",
                           between + blank + blank + " " + "  350.0", C + blank + blank + "*  400.0", after}));
}

TEST_F(Conversion, KnownConditionsReplaceTheirColumnInPlace)
{
    const QString other = QStringLiteral("#OTHER").leftJustified(62);
    const QString f0 = timeField(100), f2 = timeField(555);
    // The key is the second standard, so only the second field may change; the text of f2 behind
    // it must survive.
    write("piano.dat", {other, key, "-", A + f0 + timeField(1) + f2, B + f0 + timeField(2)});
    namePeaks({{"Пентан", 300}});
    convertToStandard(p);
    EXPECT_EQ(read("piano.dat"),
              QStringList({other, key, "-", A + f0 + "   255.0" + f2, B + f0 + "*  300.0"}));
}

// A name the library lacks, and an empty one (a reference cut out of a damaged pp): neither is
// matched by the empty lines read past the library's end, so no nameless line is added.
TEST_F(Conversion, NameMissingFromTheLibraryChangesNothing)
{
    const QStringList library{"-", A, B, C};
    for (const QString& missing : {QStringLiteral("Неведомое"), QString()}) {
        SCOPED_TRACE(missing.toStdString());
        write("piano.dat", library);
        said.clear();
        // A peak that does match comes first, so the refusal has to hold even after part of the
        // table has been recognised.
        namePeaks({{"Пентан", 300}, {missing, 350}});
        convertToStandard(p);
        EXPECT_EQ(said, QStringList{"Много неопознанных веществ"});
        EXPECT_EQ(read("piano.dat"), library);
        // No backup either: it would replace an older one although nothing was converted.
        EXPECT_FALSE(exists("piano.bak"));
        EXPECT_FALSE(exists("z"));
    }
}

TEST_F(Conversion, AtMost64LinesUpToANamedPeak)
{
    // With 63 lines before it the named substance is the 64th and still accepted; with 64 it is
    // the 65th and refused.
    for (int before : {63, 64}) {
        SCOPED_TRACE(before);
        QStringList library{"-"};
        for (int i = 0; i < before; ++i)
            library << substanceLine({QStringLiteral("S%1").arg(i), QStringLiteral("В%1").arg(i), "I5", 400.0 + i});
        library << B;
        write("piano.dat", library);
        namePeaks({{"Пентан", 300}});
        said.clear();
        convertToStandard(p);
        const QStringList out = read("piano.dat");
        if (before == 63) {
            EXPECT_TRUE(said.isEmpty());
            EXPECT_EQ(out.last(), B + "*  300.0");
            // The new key moves lines down by one, so out[2] is library[1], with index 400: 210 +
            // 300 × 90 / 400 = 277.5.
            EXPECT_EQ(out[2], library[1] + " " + fmtF(210 + 300 * 90.0 / 400, 7, 1));
        } else {
            EXPECT_EQ(said, QStringList{"Много неопознанных веществ"});
            EXPECT_EQ(out, library);
        }
    }
}

TEST_F(Conversion, ColumnBeyondTheLineLengthIsRefused)
{
    // The new column would be the 17th or the 18th. At 8 characters a column, the 18th would end
    // at character 259 and is refused.
    for (int standards : {16, 17}) {
        SCOPED_TRACE(standards);
        QStringList library;
        QString fields;
        for (int k = 0; k < standards; ++k) {
            library << QStringLiteral("#S%1").arg(k);
            fields += timeField(k + 1);
        }
        library << "-" << B + fields;
        write("piano.dat", library);
        namePeaks({{"Пентан", 300}});
        said.clear();
        convertToStandard(p);
        const QStringList out = read("piano.dat");
        if (standards == 16) {
            EXPECT_TRUE(said.isEmpty());
            EXPECT_EQ(out.last(), B + fields + "*  300.0");  // column 16 ends at character 251
        } else {
            ASSERT_EQ(said.size(), 1);
            // The message counts standards from 1, so the one that finds no room after 17 is
            // number 18.
            EXPECT_TRUE(said[0].startsWith(QStringLiteral("Нет места для стандарта 18")));
            EXPECT_EQ(out, library);
        }
    }
}

TEST_F(Conversion, SameRetentionIndexGivesThePeakTime)
{
    // Both indices equal 100, where the interpolation starts, so the index differences are zero
    // and cannot be divided by. Each line has to take the time of its own peak.
    const QString methane = substanceLine({"Methane", "Метан", "P1", 100});
    const QString twin = substanceLine({"Twin", "Двойник", "P1", 100});
    write("piano.dat", {"-", methane, twin});
    namePeaks({{"Метан", 250}, {"Двойник", 260}});
    convertToStandard(p);
    EXPECT_EQ(read("piano.dat"), QStringList({key, "-", methane + "*  250.0", twin + "*  260.0"}));
}

TEST_F(Conversion, EnglishNamesMatchWhenChosen)
{
    // The peak carries the English name here, so the match must use the other name field of the
    // library line.
    p.settings.russianNames = false;
    write("piano.dat", {"-", A, B});
    namePeaks({{"Pentane", 300}});
    convertToStandard(p);
    EXPECT_EQ(read("piano.dat").last(), B + "*  300.0");
}

TEST_F(Conversion, NoNamedPeakChangesNothing)
{
    const QStringList library{"-", A, B, C};
    write("piano.dat", library);
    // Differs from the library on purpose: a backup made in spite of the refusal would overwrite
    // it and be noticed.
    write("piano.bak", {"-", A});
    namePeaks({});
    // Set by hand because namePeaks with an empty list leaves a count of 0, and the case needs
    // peaks that exist but have no name.
    p.peaks.peakCount = 3;  // three unnamed peaks
    for (int k = 1; k <= 3; ++k) p.peaks.peakName[k] = QStringLiteral("?");
    convertToStandard(p);
    EXPECT_EQ(said, QStringList{"В таблице пиков нет опознанных веществ: обращение в стандарт не выполнено"});
    EXPECT_EQ(read("piano.dat"), library);
    EXPECT_EQ(read("piano.bak"), QStringList({"-", A}));
}
