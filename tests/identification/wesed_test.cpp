#include "identification/peak_table_fixture.h"

#include "identification/peak_table.h"
#include "identification/wesed.h"
#include "fixtures/grid_fit.h"

#include <QTableWidget>
#include <QTest>

namespace ze6r::testing {
namespace {

// An item view takes a double click only on the cell its press went to: press first, as a hand does.
void doubleClick(QWidget* viewport, QPoint at)
{
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
}

class PossibleWindow : public PeakTableWorkspace {
protected:
    void SetUp() override
    {
        PeakTableWorkspace::SetUp();
        library({{QStringLiteral("Ниж"), 300}, {QStringLiteral("К1"), 400}, {QStringLiteral("Ол"), 500, QStringLiteral("O6")},
                 {QStringLiteral("Верх"), 700}});
        peak(300, QStringLiteral("Ниж"));
        peak(560);
        peak(700, QStringLiteral("Верх"));
        for (int k = 1; k <= 3; ++k) p.peaks.peakArea[k] = 100;
    }
    void doubleClickRow(TForm7& w, int row)
    {
        QTableWidget* g = w.StringGrid1;
        const QRect cell = g->visualRect(g->model()->index(row, 0));
        doubleClick(g->viewport(), cell.center());
    }
};

TEST_F(PossibleWindow, ListsTheCandidatesAndPreselectsTheClosest)
{
    TForm7 w(p);
    w.showFor(2);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.tablePeak(), 2);
    QTableWidget* g = w.StringGrid1;
    EXPECT_EQ(g->rowCount(), 65);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("Вещество"));
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("t ориент"));
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("К1"));
    EXPECT_EQ(g->item(2, 0)->text(), QStringLiteral("Ол"));
    EXPECT_EQ(g->item(2, 2)->text(), QStringLiteral("O"));
    EXPECT_EQ(g->item(3, 0)->text(), QString());
    EXPECT_EQ(g->currentRow(), 2);  // the peak at 9.33 min lies nearer Ол (8.34) than К1 (6.67)

    // A reference peak empties the rows of an earlier list.
    reference(QStringLiteral("Верх"), 3, 700);
    w.showFor(3);
    EXPECT_EQ(g->item(1, 0)->text(), QString());
}

TEST_F(PossibleWindow, DoubleClickNamesThePeakAndHides)
{
    TForm7 w(p);
    int refilled = 0;
    w.onNameChosen = [&] { ++refilled; };
    w.showFor(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    doubleClickRow(w, 3);  // no candidate there: nothing happens
    EXPECT_EQ(p.peaks.peakName[2], QStringLiteral("?"));
    EXPECT_TRUE(w.isVisible());
    doubleClickRow(w, 2);
    EXPECT_EQ(p.peaks.peakName[2], QStringLiteral("Ол"));
    EXPECT_EQ(p.peaks.peakNameSource[2], 2);
    EXPECT_EQ(refilled, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(fieldFrom(table()[5], 56), QStringLiteral("Ол"));
}

TEST_F(PossibleWindow, EscHidesAndActivationSetsTheHelpTopic)
{
    TForm7 w(p);
    w.showFor(2);
    p.helpTopic = 16;
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    EXPECT_EQ(p.helpTopic, 19);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&w, &deactivate);
    EXPECT_EQ(p.helpTopic, 16);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PossibleWindow, UnreadableLibraryIsToldAndTheWindowStaysHidden)
{
    QFile::remove(path(QStringLiteral("piano.dat")));
    TForm7 w(p);
    w.showFor(2);
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("piano.dat")));
}

}  // namespace
}  // namespace ze6r::testing

namespace ze6r::testing {
namespace {

// The list belongs to the peak table it was opened from: once another chromatogram is open
// (the table no longer shown), a double click on it names nothing.
TEST_F(PossibleWindow, ListLeftOverFromAnEarlierTableNamesNothing)
{
    TForm7 w(p);
    w.showFor(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    p.state.viewState = 1;  // a chromatogram opened and marked since
    w.StringGrid1DblClick(2);
    EXPECT_EQ(p.peaks.peakName[2], QStringLiteral("?"));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PossibleWindow, HeadingsTimesAndNamesReadWholeInOneLineRows)
{
    TForm7 w(p);
    w.showFor(2);
    QTableWidget* g = w.StringGrid1;
    ASSERT_EQ(g->item(1, 1)->text().trimmed(), QStringLiteral("6.67"));
    const QStringList unfit = test::unfitTexts(g);
    EXPECT_TRUE(unfit.isEmpty()) << unfit.join(QLatin1Char('\n')).toStdString();
    // One line per row, not the double height of a default grid.
    EXPECT_LT(g->rowHeight(1), 2 * QFontMetrics(g->font()).height());
}

}  // namespace
}  // namespace ze6r::testing
