// The fuel report's arithmetic on hand-worked tables, the properties and limits files, and the
// shipped properties against the shipped library.
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/text_file.h"
#include "identification/library.h"
#include "report/fuel_report.h"
#include "report/report_output.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

// Three substances with round properties, so that every share can be worked by hand.
PropsTable threeSubstances()
{
    // The position of a row is its identity: byName stores indexes into rows, so a row added or
    // moved here needs its index kept in step. The last two numbers of each row are molecular
    // weight and density in g/cm3.
    PropsTable t;
    t.rows = {
        {QStringLiteral("Alpha"), QStringLiteral("Альфа"), FuelClass::Aromatic, 6, 6, 0, 80, 0.8L},
        {QStringLiteral("Beta"), QStringLiteral("Бета"), FuelClass::Alcohol, 2, 6, 1, 40, 0.5L},
        {QStringLiteral("Gamma"), QStringLiteral("Гамма"), FuelClass::Paraffin, 7, 16, 0, 100, 0.5L},
    };
    // Both names lead to the same row, which lets the tests mix languages: "Альфа" and "Alpha"
    // both give index 0.
    for (int i = 0; i < 3; ++i) {
        t.byName.insert(t.rows[static_cast<size_t>(i)].englishName, i);
        t.byName.insert(t.rows[static_cast<size_t>(i)].russianName, i);
    }
    return t;
}

// Builds a peak as the calculation receives it. The group and carbon number matter for a substance
// with no properties line; with group 0 the libraryGroup field keeps its default value.
ReportPeak peak(const QString& name, long double mass, char group = 0, int carbon = 0)
{
    ReportPeak p;
    p.name = name;
    p.mass = mass;
    if (group) p.libraryGroup = QLatin1Char(group);
    p.libraryCarbon = carbon;
    return p;
}

// Absolute tolerance for shares in percent. Expected values written out as decimals, such as
// 71.4285714286, are themselves rounded and get a wider one.
constexpr long double kTol = 1e-9L;

// The tables in the report are indexed by class first and carbon number second, and an enum class
// does not convert to an index by itself.
int cls(FuelClass c) { return static_cast<int>(c); }

}  // namespace

TEST(FuelReport, ThreeSubstancesByMassVolumeAndMoles)
{
    // Masses 40, 20, 40 (sum 100). Volumes m/rho: 50, 40, 80 (sum 170). Moles m/M: 0.5, 0.5, 0.4
    // (sum 1.4). Oxygen: Beta 20 * 15.999 / 40 = 7.9995 of 100. Density 100 / 170 g/cm3.
    const FuelReport r = computeFuelReport({peak(QStringLiteral("Альфа"), 40), peak(QStringLiteral("Beta"), 20),
                                            peak(QStringLiteral("Гамма"), 40)},
                                           threeSubstances(), nullptr, 91.5L);
    EXPECT_NEAR(r.mass.cells[cls(FuelClass::Aromatic)][6], 40, kTol);
    EXPECT_NEAR(r.mass.cells[cls(FuelClass::Alcohol)][2], 20, kTol);
    EXPECT_NEAR(r.mass.cells[cls(FuelClass::Paraffin)][7], 40, kTol);
    EXPECT_NEAR(r.volume.cells[cls(FuelClass::Aromatic)][6], 50.0L / 170 * 100, kTol);   // 29.4118
    EXPECT_NEAR(r.volume.cells[cls(FuelClass::Alcohol)][2], 40.0L / 170 * 100, kTol);    // 23.5294
    EXPECT_NEAR(r.volume.cells[cls(FuelClass::Paraffin)][7], 80.0L / 170 * 100, kTol);   // 47.0588
    EXPECT_NEAR(r.mole.cells[cls(FuelClass::Aromatic)][6], 0.5L / 1.4L * 100, kTol);     // 35.7143
    EXPECT_NEAR(r.mole.cells[cls(FuelClass::Alcohol)][2], 0.5L / 1.4L * 100, kTol);
    EXPECT_NEAR(r.mole.cells[cls(FuelClass::Paraffin)][7], 0.4L / 1.4L * 100, kTol);     // 28.5714
    EXPECT_NEAR(r.oxygenMassPct, 7.9995L, kTol);
    // Density is reported in kg/m3: 100 / 170 g/cm3 times 1000 gives 588.235. The mean molecular
    // weight below is total mass over total moles, 100 / 1.4 = 71.43, not an average of the three
    // weights.
    EXPECT_NEAR(r.density15, 588.2352941176L, 1e-6);
    EXPECT_NEAR(r.meanMolecularWeight, 71.4285714286L, 1e-6);
    EXPECT_NEAR(r.aromaticsVolumePct, 29.4117647059L, 1e-6);
    EXPECT_NEAR(r.mass.total, 100, kTol);
    EXPECT_NEAR(r.volume.total, 100, kTol);
    EXPECT_NEAR(r.mole.total, 100, kTol);
    ASSERT_EQ(r.oxygenates.size(), 1u);
    EXPECT_EQ(r.oxygenates[0].name, QStringLiteral("Beta"));
    EXPECT_NEAR(r.oxygenates[0].massPct, 20, kTol);
    EXPECT_NEAR(r.oxygenates[0].volumePct, 23.5294117647L, 1e-6);
    // The octane number is handed through, not calculated, so exact equality is right here; 91.5
    // has an exact binary form.
    EXPECT_EQ(r.researchOctane, 91.5L);
    EXPECT_TRUE(r.warnings.isEmpty());
}

TEST(FuelReport, UnidentifiedPeakTakesItsNeighboursMeanDensityAndWeight)
{
    // "?" of mass 10 between Alpha (0.8, 80) and Beta (0.5, 40): density 0.65, weight 60.
    // Volumes 50, 10/0.65 = 15.3846, 40 (sum 105.3846); moles 0.5, 1/6, 0.5.
    const FuelReport r = computeFuelReport(
        {peak(QStringLiteral("Alpha"), 40), peak(QStringLiteral("?"), 10), peak(QStringLiteral("Beta"), 20)},
        threeSubstances(), nullptr, 0);
    // The unknown peak counts in every sum with its borrowed values. By volume it takes 15.3846 of
    // 105.3846, or 14.6 %. By moles it takes 1/6 of 7/6, or 14.29 %, the same as its 10 / 70 by
    // mass, because the borrowed weight 60 equals the mean weight of the two known peaks (60 /
    // 1.0).
    const long double v = 50 + 10 / 0.65L + 40;
    EXPECT_NEAR(r.mass.unidentified, 10.0L / 70 * 100, kTol);
    EXPECT_NEAR(r.volume.unidentified, 10 / 0.65L / v * 100, kTol);
    EXPECT_NEAR(r.mole.unidentified, (10.0L / 60) / (0.5L + 10.0L / 60 + 0.5L) * 100, kTol);
    EXPECT_NEAR(r.density15, 70 / v * 1000, 1e-9);
    // An unidentified peak at the end takes its one neighbour's values.
    const FuelReport last = computeFuelReport({peak(QStringLiteral("Beta"), 20), peak(QStringLiteral("?"), 20)},
                                              threeSubstances(), nullptr, 0);
    // With Beta's density of 0.5 both peaks take 40 cm3, so the unknown one has half the volume
    // and the density stays 500. The missing right-hand neighbour must not be counted as zero.
    EXPECT_NEAR(last.volume.unidentified, 50, kTol);
    EXPECT_NEAR(last.density15, 500, 1e-9);
}

TEST(FuelReport, SubstanceWithoutPropertiesLineIsNamedAndLeftOutOfVolumeAndMoles)
{
    // Delta (olefin C5 in the library) has no properties line: in the mass table under its
    // library group, out of the volume and mole sums, named in a warning.
    const FuelReport r = computeFuelReport(
        {peak(QStringLiteral("Alpha"), 40), peak(QStringLiteral("Delta"), 60, 'O', 5)}, threeSubstances(), nullptr, 0);
    // The mass table needs no properties, so the peak's own group 'O' and carbon number 5 are
    // enough to place it. Volume and moles need density and weight, so Alpha alone makes up 100 %
    // there.
    EXPECT_NEAR(r.mass.cells[cls(FuelClass::Olefin)][5], 60, kTol);
    EXPECT_NEAR(r.mass.cells[cls(FuelClass::Aromatic)][6], 40, kTol);
    EXPECT_NEAR(r.volume.cells[cls(FuelClass::Aromatic)][6], 100, kTol);
    EXPECT_NEAR(r.volume.classTotal[cls(FuelClass::Olefin)], 0, kTol);
    EXPECT_NEAR(r.mole.cells[cls(FuelClass::Aromatic)][6], 100, kTol);
    // Both the mass and the volume of Delta stay out of the quotient: 40 / 50 g/cm3 gives 800.
    // Dividing the full mass of 100 by Alpha's volume would give 2000.
    EXPECT_NEAR(r.density15, 800, 1e-9);  // of the part whose density is known
    EXPECT_EQ(r.missingProps, QStringList{QStringLiteral("Delta")});
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_TRUE(r.warnings[0].contains(QStringLiteral("props.csv"))) << r.warnings[0].toStdString();
    EXPECT_TRUE(r.warnings[0].contains(QStringLiteral("Delta")));
    // A limit held against the counted part only says so.
    FuelStandard s{QStringLiteral("S"), {{QStringLiteral("S"), QStringLiteral("olefins"), QStringLiteral("Олефины"),
                                          QStringLiteral("%"), std::nullopt, 18.0L, 1}}};
    // Olefins come to 0 % by volume because Delta is not counted, which is under the limit of 18.
    // The mark is therefore Within although 60 % of the mass is an olefin, and complete = false is
    // what keeps the reader from taking it as a full answer.
    const FuelReport marked = computeFuelReport(
        {peak(QStringLiteral("Alpha"), 40), peak(QStringLiteral("Delta"), 60, 'O', 5)}, threeSubstances(), &s, 0);
    ASSERT_EQ(marked.checks.size(), 1u);
    EXPECT_EQ(marked.checks[0].mark, LimitMark::Within);
    EXPECT_FALSE(marked.checks[0].complete);
    EXPECT_EQ(limitMarkText(marked.checks[0]), QStringLiteral("в норме (неполно)"));
}

TEST(FuelReport, LimitAtBelowAndAbove)
{
    // The empty optional means no lower bound, so a value of 0 is within. The final 1 is the
    // number of decimals to which a value is rounded before it is compared.
    FuelLimit benzene{QStringLiteral("S"), QStringLiteral("benzene"), QStringLiteral("Бензол"), QStringLiteral("% об."),
                      std::nullopt, 1.0L, 1};
    FuelLimit density{QStringLiteral("S"), QStringLiteral("density"), QStringLiteral("Плотность"), QStringLiteral("кг/м3"),
                      720.0L, 775.0L, 1};
    // Each case points to one of the limits above, which therefore have to outlive the table.
    struct Case {
        const FuelLimit* limit;
        long double value;
        LimitMark mark;
    } cases[] = {
        {&benzene, 1.0L, LimitMark::Within},   // at the bound
        {&benzene, 1.04L, LimitMark::Within},  // rounds to the bound
        {&benzene, 1.05L, LimitMark::Above},   // rounds to 1.1
        {&benzene, 0.0L, LimitMark::Within},
        {&density, 720.0L, LimitMark::Within},
        {&density, 719.96L, LimitMark::Within},  // 720.0
        {&density, 719.94L, LimitMark::Below},   // 719.9
        {&density, 775.06L, LimitMark::Above},
    };
    // Comparison follows rounding, so the outcome turns at half of the last decimal: 719.96
    // becomes 720.0 and passes, 719.94 becomes 719.9 and is below, and 775.06 becomes 775.1 and is
    // above 775.0.
    for (const Case& c : cases) {
        const LimitCheck check = checkLimit(*c.limit, c.value);
        EXPECT_EQ(check.mark, c.mark) << c.limit->quantity.toStdString() << " " << static_cast<double>(c.value);
    }
}

TEST(FuelReport, StandardMarksOxygenatesEthersAndOtherOxygenates)
{
    // The two new rows land at positions 3 and 4, after the three of the base table, and the index
    // entries below must use these numbers. Their russianName is not indexed, so the peaks have to
    // use the English names.
    PropsTable t = threeSubstances();
    t.rows.push_back({QStringLiteral("MTBE"), QStringLiteral("МТБЭ"), FuelClass::Ether, 5, 12, 1, 88.15L, 0.744L});
    t.rows.push_back({QStringLiteral("DME"), QStringLiteral("ДМЭ"), FuelClass::Ether, 2, 6, 1, 46.07L, 0.67L});
    t.byName.insert(QStringLiteral("MTBE"), 3);
    t.byName.insert(QStringLiteral("DME"), 4);
    FuelStandard s{QStringLiteral("S"), {}};
    // Adds a limit with an upper bound only. The quantity may be a group keyword such as ethers5
    // or the name of one substance; the report has to tell them apart.
    auto limit = [&](const char* q, long double max) {
        s.limits.push_back({s.name, QString::fromLatin1(q), QString::fromLatin1(q), QStringLiteral("%"), std::nullopt, max, 1});
    };
    limit("Beta", 5.0L);
    limit("ethers5", 22.0L);
    limit("other_oxygenates", 15.0L);
    limit("Omega", 1.0L);  // no such substance: told, not marked within
    // The masses add up to 100. Volumes are 50, 40, 40.32 and 14.93 cm3, in the order of the
    // peaks.
    const FuelReport r = computeFuelReport({peak(QStringLiteral("Alpha"), 40), peak(QStringLiteral("Beta"), 20),
                                            peak(QStringLiteral("MTBE"), 30), peak(QStringLiteral("DME"), 10)},
                                           t, &s, 0);
    // Checks come in the order of the limits, and a limit on an unknown substance keeps its place
    // in the list, so the indexes below match the calls above.
    ASSERT_EQ(r.checks.size(), 4u);
    const long double v = 50 + 40 + 30 / 0.744L + 10 / 0.67L;
    EXPECT_NEAR(r.checks[0].value, 40 / v * 100, 1e-9);  // Beta alone, 29.7 %: over 5
    EXPECT_EQ(r.checks[0].mark, LimitMark::Above);
    // Only ethers with five or more carbon atoms count here: MTBE has 5 and DME has 2. DME falls
    // to other_oxygenates instead, while Beta is left out of that sum since it has a limit under
    // its own name.
    EXPECT_NEAR(r.checks[1].value, 30 / 0.744L / v * 100, 1e-9);  // MTBE, the one C5+ ether
    EXPECT_NEAR(r.checks[2].value, 10 / 0.67L / v * 100, 1e-9);   // DME is neither named nor C5+
    EXPECT_FALSE(r.checks[3].known);
    EXPECT_TRUE(r.warnings.join(QString()).contains(QStringLiteral("Omega")));
}

TEST(FuelReport, LimitsAndPropertiesFilesRefuseBadLinesByNumber)
{
    QTemporaryDir dir;
    // One path serves all cases, each overwriting the file of the case before.
    const QString path = dir.filePath(QStringLiteral("f.csv"));
    const QString propsHead = QStringLiteral("english_name,russian_name,class,carbon,hydrogen,oxygen,molecular_weight,density15\n");
    const QString limitsHead = QStringLiteral("standard,quantity,label,unit,min,max\n");
    struct Case {
        bool props;
        QString text;
        QString cause;
    } cases[] = {
        {true, propsHead + QStringLiteral("A,А,gas,1,4,0,16,0.4\n"), QStringLiteral("строка 2: неизвестный класс")},
        {true, propsHead + QStringLiteral("A,А,paraffin,1,4,0,x,0.4\n"), QStringLiteral("строка 2: молекулярная масса")},
        {true, propsHead + QStringLiteral("A,А,paraffin,1,4,0,16,\nB,А,paraffin,1,4,0,16,\n"), QStringLiteral("строка 3: вещество А")},
        {true, QStringLiteral("english_name,class\n"), QStringLiteral("в заголовке нет столбца")},
        {false, limitsHead + QStringLiteral("S,benzene,Б,%,,abc\n"), QStringLiteral("строка 2: граница не число")},
        {false, limitsHead + QStringLiteral("S,benzene,Б,%,,\n"), QStringLiteral("строка 2: нет ни нижней")},
        {false, limitsHead + QStringLiteral("S,density,П,кг,780,720\n"), QStringLiteral("нижняя граница больше")},
        {false, limitsHead, QStringLiteral("нет ни одной границы")},
    };
    for (const Case& c : cases) {
        replaceFile(path, c.text.toUtf8());
        // ADD_FAILURE does not stop the test, so one accepted text still lets the remaining cases
        // run. An exception of another type is not caught here and ends the test as failed.
        try {
            if (c.props) readPropsTable(path);
            else readFuelStandards(path);
            ADD_FAILURE() << "accepted: " << c.text.toStdString();
        } catch (const IoError& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.cause)) << e.message().toStdString();
        }
    }
    // A field in quotes may hold commas; an empty density is allowed.
    replaceFile(path, (propsHead + QStringLiteral("\"1,2-Dimethyl\",\"1,2-Диметил\",naphthene,8,16,0,112.2,\r\n")).toUtf8());
    // The quoted line also ends in CRLF after a header ending in LF, so the reader has to take
    // both. The empty density is read as 0, and both names must come back without their quotes.
    const PropsTable t = readPropsTable(path);
    ASSERT_NE(t.find(QStringLiteral("1,2-Диметил")), nullptr);
    EXPECT_EQ(t.find(QStringLiteral("1,2-Dimethyl"))->density15, 0);
}

TEST(FuelReport, ShippedPropertiesCoverEveryLibraryNameInBothLanguages)
{
    const QString ws = QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace");
    const PropsTable t = readPropsTable(propsPath(ws));
    const QStringList lines = readLibraryLines(ws + QStringLiteral("/piano.dat"));
    int checked = 0;
    // Lines before the first substance are not substances and would fail the lookup.
    for (int i = firstSubstanceLine(lines); i < lines.size(); ++i) {
        for (const bool russian : {false, true}) {
            const QString name = libraryName(lines[i], russian);
            const SubstanceProps* s = t.find(name);
            // Has to be ASSERT, since s is dereferenced in the checks that follow.
            ASSERT_NE(s, nullptr) << name.toStdString();
            // The library functions below read carbon number, weight and group from the reduced
            // line, not from the raw one, so the properties are compared with what the program
            // itself takes from the library.
            const QString reduced = reduceLine(lines[i], russian);
            EXPECT_EQ(s->carbon, carbonNumber(reduced)) << name.toStdString();
            EXPECT_NEAR(static_cast<double>(s->molecularWeight), static_cast<double>(molecularWeight(reduced)), 0.001);
            EXPECT_GT(s->density15, 0) << name.toStdString();
            // Ethers and alcohols are the library's group X; the rest keep their letter.
            const QChar g = groupLetter(reduced);
            EXPECT_EQ(isOxygenate(s->fuelClass), g == QLatin1Char('X')) << name.toStdString();
            EXPECT_EQ(s->oxygen > 0, g == QLatin1Char('X')) << name.toStdString();
            ++checked;
        }
    }
    // Each library line counts twice, once per language, so this asks for more than 400
    // substances. Without it an empty or misread library would pass, as the loop would check
    // nothing.
    EXPECT_GT(checked, 800);
    // The library has the single group X for ethers and alcohols, so the loop above cannot tell
    // whether the two are swapped in the properties file. These names pin down the distinction.
    EXPECT_EQ(t.find(QStringLiteral("МТБЭ"))->fuelClass, FuelClass::Ether);
    EXPECT_EQ(t.find(QStringLiteral("Этанол"))->fuelClass, FuelClass::Alcohol);
    EXPECT_EQ(t.find(QStringLiteral("н-Гептан"))->fuelClass, FuelClass::Paraffin);
    EXPECT_EQ(t.find(QStringLiteral("2,2,4-Триметилпентан"))->fuelClass, FuelClass::Isoparaffin);

    const std::vector<FuelStandard> standards = readFuelStandards(limitsPath(ws));
    // The order matters beyond this test: a standard is chosen by its index in this list.
    ASSERT_EQ(standards.size(), 2u);
    EXPECT_TRUE(standards[0].name.startsWith(QStringLiteral("EN 228")));
    EXPECT_TRUE(standards[1].name.startsWith(QStringLiteral("ГОСТ 32513")));
    // A quantity that is not one of the keywords is taken as a substance name. A misspelt one
    // would give a check with known = false, as Omega does above, so each must be found in the
    // properties.
    for (const FuelStandard& s : standards)
        for (const FuelLimit& l : s.limits)
            if (!QStringList{QStringLiteral("benzene"), QStringLiteral("aromatics"), QStringLiteral("olefins"),
                             QStringLiteral("oxygen"), QStringLiteral("density"), QStringLiteral("ethers5"),
                             QStringLiteral("other_oxygenates")}
                     .contains(l.quantity)) {
                EXPECT_NE(t.find(l.quantity), nullptr) << l.quantity.toStdString();
            }
}
