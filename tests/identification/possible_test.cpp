/*
 * Checks how the list of candidate substances for one peak is built from the library and the named
 * peaks around it, and how a manual choice or the automatic refinement writes names back. Each
 * test lays out library entries and peaks in seconds, then refers to a peak by its number, counted
 * from 1 in the order the peaks were added. Predicted times are in minutes, interpolated between
 * anchors on either side of the peak. The preselected row, closest, also counts from 1, and an
 * empty list has 0 there.
 */
#include "identification/peak_table_fixture.h"

#include "identification/peak_table.h"
#include "identification/possible_substances.h"

namespace ze6r::testing {
namespace {

class Possible : public PeakTableWorkspace {
protected:
    // Keeps the order of the rows, so one comparison checks both which substances are listed and
    // their sequence.
    QStringList names(const PossibleList& l) const
    {
        QStringList out;
        for (const auto& r : l.rows) out << r.name;
        return out;
    }
};

// Б lies between the two named peaks in the library and would otherwise be a candidate, but peak 2
// is itself a reference, so its name is not open to choice.
TEST_F(Possible, ReferencePeakHasNoCandidates)
{
    library({{QStringLiteral("А"), 300}, {QStringLiteral("Б"), 400}, {QStringLiteral("В"), 500}});
    peak(300, QStringLiteral("А"));
    peak(500, QStringLiteral("В"));
    reference(QStringLiteral("В"), 2, 500);
    const PossibleList l = listPossibleSubstances(p, 2);
    EXPECT_TRUE(l.rows.empty());
    EXPECT_EQ(l.closest, 0);
}

TEST_F(Possible, CandidatesLieBetweenTheNamedNeighboursWithPredictedTimes)
{
    // Neighbours at 6.00 and 10.00 min, library 300 s and 700 s: a library second is 0.6 s here.
    library({{QStringLiteral("Ниж"), 300}, {QStringLiteral("К1"), 400, QStringLiteral("O6")},
             {QStringLiteral("К2"), 500}, {QStringLiteral("Верх"), 700}, {QStringLiteral("После"), 800}});
    peak(360, QStringLiteral("Ниж"));
    // Peak 2 stays unnamed, so for peak 3 the lower neighbour must be found further back, at peak
    // 1. Both peaks therefore share the same two anchors.
    peak(430);
    peak(465);
    peak(600, QStringLiteral("Верх"));
    const PossibleList l = listPossibleSubstances(p, 3);
    EXPECT_EQ(names(l), (QStringList{QStringLiteral("К1"), QStringLiteral("К2")}));
    ASSERT_EQ(l.rows.size(), 2u);
    // 360 s + (400 - 300) × 0.6 = 420 s, printed as minutes with two decimals, right-aligned in 8
    // characters. К2 gives 360 + 200 × 0.6 = 480 s in the same way. После lies beyond the upper
    // neighbour and is left out.
    EXPECT_EQ(l.rows[0].timeText, QStringLiteral("    7.00"));
    EXPECT_EQ(l.rows[1].timeText, QStringLiteral("    8.00"));
    // Only the letter of the library group O6 is kept.
    EXPECT_EQ(l.rows[0].group, QLatin1Char('O'));
    EXPECT_EQ(l.closest, 2);  // 7.75 min lies nearer 8.00
    EXPECT_EQ(listPossibleSubstances(p, 2).closest, 1);  // 7.17 min nearer 7.00
}

TEST_F(Possible, BeforeTheFirstNamedPeakTheListStartsAfterMethane)
{
    library({{QStringLiteral("Метан"), 100}, {QStringLiteral("Этан"), 150}, {QStringLiteral("Пропан"), 200},
             {QStringLiteral("Бутан"), 300}});
    peak(240);
    peak(420, QStringLiteral("Бутан"));
    PossibleList l = listPossibleSubstances(p, 1);
    EXPECT_EQ(names(l), (QStringList{QStringLiteral("Этан"), QStringLiteral("Пропан")}));
    ASSERT_EQ(l.rows.size(), 2u);
    // From 3.5 min at 100 s to 7.00 min at 300 s.
    EXPECT_EQ(l.rows[0].timeText, QStringLiteral("    4.38"));

    p.settings.russianNames = false;  // no English substance is called "Метан": nothing is listed
    p.peaks.peakName[2] = QStringLiteral("en4");
    l = listPossibleSubstances(p, 1);
    EXPECT_TRUE(l.rows.empty());
}

TEST_F(Possible, AtMostSixtyCandidatesAndTheSixtiethAnchorsThePrediction)
{
    std::vector<LibEntry> lib{{QStringLiteral("Ниж"), 300}};
    // The 70 entries lie at 305, 310 ... 650 s, all between the neighbours, so it is the limit
    // that cuts the list and not the upper name.
    for (int i = 1; i <= 70; ++i) lib.push_back({QStringLiteral("К%1").arg(i), 300.0 + 5 * i});
    lib.push_back({QStringLiteral("Верх"), 700});
    library(lib);
    peak(300, QStringLiteral("Ниж"));
    peak(500);
    peak(900, QStringLiteral("Верх"));
    const PossibleList l = listPossibleSubstances(p, 2);
    ASSERT_EQ(int(l.rows.size()), kMaxPossible);
    EXPECT_EQ(l.rows.back().name, QStringLiteral("К60"));
    // К60 stands at 600 s in the library. Scaled against Верх at 700 s it would come at 5 + 300 /
    // 400 × 10 = 12.50 min; the last row kept takes over as upper anchor instead, so the shortened
    // list still spans the whole gap between the two peaks.
    EXPECT_EQ(l.rows.back().timeText, QStringLiteral("   15.00"));  // the upper neighbour's time
}

TEST_F(Possible, EqualLibraryTimesOfTheNeighboursKeepThePredictionFinite)
{
    // The library span between the neighbours is 400 - 400 = 0, which would be the divisor of the
    // interpolation. К has to be listed all the same, although its time is not strictly between
    // theirs.
    library({{QStringLiteral("Ниж"), 400}, {QStringLiteral("К"), 400}, {QStringLiteral("Верх"), 400}});
    peak(300, QStringLiteral("Ниж"));
    peak(400);
    peak(600, QStringLiteral("Верх"));
    const PossibleList l = listPossibleSubstances(p, 2);
    ASSERT_EQ(l.rows.size(), 1u);
    // With no span to scale by, the candidate gets the lower neighbour's time, 300 s, rather than
    // an infinite or undefined one.
    EXPECT_EQ(l.rows[0].timeText, QStringLiteral("    5.00"));
}

TEST_F(Possible, EqualDistancesPreselectTheEarlierCandidate)
{
    library({{QStringLiteral("Ниж"), 300}, {QStringLiteral("К1"), 400}, {QStringLiteral("К2"), 600},
             {QStringLiteral("Верх"), 700}});
    // 6.00 and 14.00 min around a peak at 10.00: the candidates are predicted at 8.00 and 12.00.
    peak(360, QStringLiteral("Ниж"));
    peak(600);
    peak(840, QStringLiteral("Верх"));
    const PossibleList l = listPossibleSubstances(p, 2);
    ASSERT_EQ(l.rows.size(), 2u);
    EXPECT_EQ(l.rows[0].timeText, QStringLiteral("    8.00"));
    EXPECT_EQ(l.rows[1].timeText, QStringLiteral("   12.00"));
    // Both predictions are 2.00 min away from the peak, so the order of the list decides.
    EXPECT_EQ(l.closest, 1);
}

TEST_F(Possible, WithoutANamedPeakAfterItTheListRunsToTheLibrarysEnd)
{
    library({{QStringLiteral("Ниж"), 300}, {QStringLiteral("К1"), 360}, {QStringLiteral("К2"), 420}});
    // Ниж elutes exactly at its library time, and with no upper anchor to stretch the scale the
    // candidates are expected at their own library times: 360 s is 6.00 min and 420 s is 7.00 min.
    peak(300, QStringLiteral("Ниж"));
    peak(420);
    const PossibleList l = listPossibleSubstances(p, 2);
    ASSERT_EQ(l.rows.size(), 2u);
    EXPECT_EQ(l.rows[0].timeText, QStringLiteral("    6.00"));
    EXPECT_EQ(l.rows[1].timeText, QStringLiteral("    7.00"));
    EXPECT_EQ(l.closest, 2);
}

TEST_F(Possible, RefinementNamesEveryUnnamedPeakAsDoubtful)
{
    library({{QStringLiteral("Ниж"), 300}, {QStringLiteral("К1"), 400}, {QStringLiteral("Ол"), 500, QStringLiteral("O6")},
             {QStringLiteral("К3"), 600}, {QStringLiteral("Верх"), 700}});
    // The named peaks sit at their library times, so the predictions fall exactly on the peaks in
    // between and the closest candidate for each is unambiguous.
    peak(300, QStringLiteral("Ниж"));
    peak(400);
    peak(500, QStringLiteral("Ол"));
    p.peaks.peakNameSource[3] = 2;  // an olefin name from identification is looked at again
    peak(600);
    peak(700, QStringLiteral("Верх"));
    refineUnidentifiedPeaks(p);
    EXPECT_EQ(p.peaks.peakName[2], QStringLiteral("К1"));
    EXPECT_EQ(p.peaks.peakName[3], QStringLiteral("Ол"));
    EXPECT_EQ(p.peaks.peakName[4], QStringLiteral("К3"));
    // Peak 3 gets the name it had before, but its source changes from 2 to 1; the name given at
    // the start to peak 1 keeps source 0.
    for (int k : {2, 3, 4}) EXPECT_EQ(p.peaks.peakNameSource[k], 1) << k;
    EXPECT_EQ(p.peaks.peakNameSource[1], 0);

    // The mark is followed through the whole chain: the concentrations are computed, the text
    // table is written, and the grid is filled last. Grid rows count from 0, so row 2 is peak 3.
    computeConcentrations(p);
    writePeakTableText(p);
    const PeakTableView v = fillPeakTableGrid(p);
    EXPECT_EQ(v.rows[2][7], QStringLiteral("!! "));  // the olefin too: refinement says doubtful only
}

TEST_F(Possible, ChoosingACandidateNamesThePeakAndRedoesTheTable)
{
    library({{QStringLiteral("Ниж"), 300}, {QStringLiteral("Ол"), 400, QStringLiteral("O5")}, {QStringLiteral("Верх"), 500}});
    peak(300, QStringLiteral("Ниж"));
    peak(400);
    peak(500, QStringLiteral("Верх"));
    // Equal areas give each of the three peaks a share of 100 / 3 percent, the figure expected in
    // the group matrix below.
    for (int k = 1; k <= 3; ++k) p.peaks.peakArea[k] = 100;
    const PossibleList l = listPossibleSubstances(p, 2);
    ASSERT_EQ(l.rows.size(), 1u);
    // This one call has to do everything: the test does not recompute concentrations or rewrite
    // the table itself, yet it expects both to be up to date afterwards.
    choosePossibleSubstance(p, 2, l.rows[0]);
    EXPECT_EQ(p.peaks.peakName[2], QStringLiteral("Ол"));
    // The chosen entry belongs to group O5, and an olefin name is recorded with source 2 rather
    // than 1.
    EXPECT_EQ(p.peaks.peakNameSource[2], 2);
    EXPECT_EQ(fieldFrom(table()[5], 56), QStringLiteral("Ол"));
    EXPECT_NEAR(double(p.groups.groupMatrix[5][5]), 100.0 / 3, 1e-9);
}

}  // namespace
}  // namespace ze6r::testing
