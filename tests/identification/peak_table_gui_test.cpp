#include "identification/peak_table_fixture.h"

#include "app/app_windows.h"
#include "app/forms.h"
#include "app/vn600u2.h"
#include "identification/wesed.h"

#include <QLabel>
#include <QSplitter>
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

class MainWindowTable : public PeakTableWorkspace {
protected:
    void SetUp() override
    {
        PeakTableWorkspace::SetUp();
        p.documentsDir = path(QStringLiteral("vndoc"));
        main = createWindows(p, forms);
        connectWindows(p, forms);
        // Messages are recorded, never shown as boxes.
        p.ui.inform = [this](const QString& t) { said << t; };
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

        library({{QStringLiteral("Р1"), 300}, {QStringLiteral("Х"), 430}, {QStringLiteral("Р2"), 500}});
        chromatogramFile({300, 400, 500});
        ASSERT_FALSE(HasFatalFailure());
        p.peaks.peakName[1] = QStringLiteral("Р1");
        p.peaks.peakName[3] = QStringLiteral("Р2");
        said.clear();
    }
    void TearDown() override
    {
        main.reset();
        PeakTableWorkspace::TearDown();
    }
    QTableWidget* grid() const { return main->StringGrid1; }
    QRect cell(QTableWidget* g, int row, int col) const { return g->visualRect(g->model()->index(row, col)); }

    Forms forms;
    std::unique_ptr<TForm1> main;
};

TEST_F(MainWindowTable, EnterBuildsTheTableAndRaisesItsPanel)
{
    QTest::keyClick(main.get(), Qt::Key_Return);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(p.state.viewState, 4);
    EXPECT_EQ(p.helpTopic, 16);
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(grid()->item(0, 6)->text(), QStringLiteral("Вещество"));
    EXPECT_EQ(grid()->item(1, 6)->text(), QStringLiteral("Р1"));
    EXPECT_EQ(grid()->item(1, 7)->text(), QStringLiteral("Репер"));
    EXPECT_EQ(grid()->item(2, 6)->text(), QStringLiteral("?"));  // 30 s from Х: outside 1 %
    EXPECT_EQ(grid()->item(3, 0)->text(), QStringLiteral("   3"));
    EXPECT_EQ(main->Splitter1->sizes().value(1), 120);
    const QLabel* title = main->Panel3->findChild<QLabel*>(QStringLiteral("StaticText1"));
    const QLabel* file = main->Panel3->findChild<QLabel*>(QStringLiteral("Label5"));
    ASSERT_TRUE(title && file);
    EXPECT_EQ(title->text(), QStringLiteral("Таблица пиков хроматограммы"));
    EXPECT_TRUE(file->text().startsWith(p.chrom.dataFolder + QDir::separator() + QStringLiteral("H1a ")))
        << file->text().toStdString();
    EXPECT_TRUE(exists(QStringLiteral("tabl.txt")));
}

TEST_F(MainWindowTable, SubstanceCellShowsCandidatesAndADoubleClickNamesThePeak)
{
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(grid()->rowCount(), 4);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell(grid(), 2, 6).center());
    TForm7* possible = forms.form7;
    ASSERT_TRUE(possible->isVisible());
    EXPECT_EQ(possible->StringGrid1->item(1, 0)->text(), QStringLiteral("Х"));

    // Any other cell hides the window.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell(grid(), 2, 3).center());
    EXPECT_FALSE(possible->isVisible());

    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell(grid(), 2, 6).center());
    ASSERT_TRUE(possible->isVisible());
    QTableWidget* list = possible->StringGrid1;
    doubleClick(list->viewport(), cell(list, 1, 0).center());
    EXPECT_FALSE(possible->isVisible());
    EXPECT_EQ(p.peaks.peakName[2], QStringLiteral("Х"));
    EXPECT_EQ(grid()->item(2, 6)->text(), QStringLiteral("Х"));
    EXPECT_EQ(fieldFrom(table()[5], 56), QStringLiteral("Х"));
}

TEST_F(MainWindowTable, DoubleClickOrDClearsAName)
{
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(grid()->rowCount(), 4);
    doubleClick(grid()->viewport(), cell(grid(), 3, 6).center());
    EXPECT_EQ(p.peaks.peakName[3], QStringLiteral("?"));
    EXPECT_EQ(grid()->item(3, 6)->text(), QStringLiteral("?"));
    EXPECT_EQ(fieldFrom(table()[6], 56), QStringLiteral("?"));

    grid()->setCurrentCell(1, 6);
    QTest::keyClick(grid(), Qt::Key_D);
    EXPECT_EQ(p.peaks.peakName[1], QStringLiteral("?"));
    EXPECT_EQ(grid()->item(1, 6)->text(), QStringLiteral("?"));

    // Outside the substance column d changes nothing.
    const QString before = fieldFrom(table()[5], 56);
    grid()->setCurrentCell(2, 2);
    QTest::keyClick(grid(), Qt::Key_D);
    EXPECT_EQ(fieldFrom(table()[5], 56), before);
}

}  // namespace
}  // namespace ze6r::testing
