// The road of one analysis through the real windows, on a copy of the shipped demo workspace:
// open, Enter, a name from "Возможные вещества", R, the boiling curves, the results database,
// a picture export and the viewer showing it. Each step checks what the user sees.
#include "app/app_windows.h"
#include "app/program.h"
#include "app/vn600u2.h"
#include "fixtures/copy_tree.h"
#include "groups/grsost.h"
#include "groups/vikip.h"
#include "identification/wesed.h"
#include "results/base.h"
#include "view/main_view.h"
#include "view/paint_box.h"
#include "viewer/image.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

QString cellText(const QTableWidget* g, int row, int col)
{
    const QTableWidgetItem* item = g->item(row, col);
    return item ? item->text() : QString();
}

QRect cellRect(const QTableWidget* g, int row, int col) { return g->visualRect(g->model()->index(row, col)); }

// How many pixels of a picture have this colour (or, for smoothed text, nearly this colour).
int pixelsOf(const QImage& img, QRgb colour, int tolerance = 0)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            n += std::abs(qRed(c) - qRed(colour)) <= tolerance && std::abs(qGreen(c) - qGreen(colour)) <= tolerance &&
                 std::abs(qBlue(c) - qBlue(colour)) <= tolerance;
        }
    return n;
}

// The first row of the peak table whose substance is text, 0 when there is none.
int rowNamed(const QTableWidget* g, const QString& text)
{
    for (int r = 1; r < g->rowCount(); ++r)
        if (cellText(g, r, 6) == text) return r;
    return 0;
}

}  // namespace

TEST(AnalysisRoad, FromOpeningTheDemoGasolineToThePictureInTheViewer)
{
    QTemporaryDir home;
    const QString ws = home.filePath(QStringLiteral("ze6r"));
    ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("vndoc"))));
    Program p;
    p.programDir = ws;
    p.documentsDir = home.filePath(QStringLiteral("vndoc"));
    QStringList told;
    p.ui.inform = [&](const QString& t) { told << t; };
    QStringList chosen;  // what the next file dialog answers
    Forms forms;
    std::unique_ptr<TForm1> main = createWindows(p, forms);
    connectWindows(p, forms);
    // Messages and file dialogs answer from the test; everything else is the program's own.
    p.ui.inform = [&](const QString& t) { told << t; };
    p.ui.confirm = [](const QString&) { return true; };
    p.ui.chooseFiles = [&](const FileChoice&) { return std::exchange(chosen, {}); };
    main->resize(1100, 760);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    told.clear();

    // 1. "Файл" -> "Открыть" with the reformate/alkylate sample.
    const QString h3a = QDir(ws).filePath(QStringLiteral("DATA/DEMO/H3a.hrm"));
    chosen = {h3a};
    main->N2->trigger();
    ASSERT_EQ(p.state.viewState, 1) << told.join('\n').toStdString();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Веланор-6б.  Файл ") + h3a);
    EXPECT_EQ(main->Edit1->text(), QStringLiteral("Высокооктановый компонент: риформат и алкилат"));
    EXPECT_TRUE(main->view()->ToolBar1->isVisible());
    EXPECT_TRUE(main->Label1->text().endsWith(QStringLiteral(" м")));
    const QImage& picture = static_cast<TPaintBox*>(main->PaintBox1)->picture();
    EXPECT_GT(pixelsOf(picture, qRgb(0, 0, 255)), p.view.plotRight - p.view.plotLeft);  // the blue curve
    EXPECT_GT(pixelsOf(picture, qRgb(0, 128, 128), 40), 100);  // teal names of the reference peaks

    // 2. Enter: the peak table under the picture.
    QTest::keyClick(main.get(), Qt::Key_Return);
    ASSERT_EQ(p.state.viewState, 4) << told.join('\n').toStdString();
    QTableWidget* table = main->StringGrid1;
    EXPECT_EQ(cellText(table, 0, 6), QStringLiteral("Вещество"));
    EXPECT_GT(table->rowCount(), 50);
    EXPECT_NE(rowNamed(table, QStringLiteral("Толуол")), 0);
    const QLabel* title = main->Panel3->findChild<QLabel*>(QStringLiteral("StaticText1"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Таблица пиков хроматограммы"));
    EXPECT_TRUE(main->Panel3->height() > 100);
    QApplication::processEvents();
    EXPECT_GT(pixelsOf(static_cast<TPaintBox*>(main->PaintBox1)->picture(), qRgb(128, 0, 0), 40), 100);  // maroon reference names

    // 3. A click on an unidentified row's substance: "Возможные вещества"; a double click on the
    //    proposed candidate names the peak in the table. A small noise peak between two named
    //    neighbours with no library line between them has nothing to propose: the first unnamed
    //    row with a proposal is taken.
    TForm7* possible = forms.form7;
    QTableWidget* candidates = possible->StringGrid1;
    int unnamed = 0, proposed = -1, clicked = 0;
    for (int r = 1; r < table->rowCount() && proposed < 1; ++r) {
        if (cellText(table, r, 6) != QStringLiteral("?")) continue;
        table->scrollToItem(table->item(r, 6));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellRect(table, r, 6).center());
        ++clicked;
        ASSERT_TRUE(possible->isVisible());
        EXPECT_EQ(possible->windowTitle(), QStringLiteral("Возможные вещества"));
        unnamed = r;
        proposed = candidates->currentRow();
    }
    ASSERT_GE(clicked, 1);
    ASSERT_GE(proposed, 1);
    const QString name = cellText(candidates, proposed, 0).trimmed();
    ASSERT_FALSE(name.isEmpty());
    QTest::mouseClick(candidates->viewport(), Qt::LeftButton, {}, cellRect(candidates, proposed, 0).center());
    QTest::mouseDClick(candidates->viewport(), Qt::LeftButton, {}, cellRect(candidates, proposed, 0).center());
    EXPECT_FALSE(possible->isVisible());
    EXPECT_EQ(cellText(table, unnamed, 6), name);
    EXPECT_EQ(p.peaks.peakName[static_cast<std::size_t>(unnamed)], name);

    // 4. R: the group composition window with both tables and the octane numbers.
    main->activateWindow();
    QTest::keyClick(main.get(), Qt::Key_R);
    TForm8* groups = forms.form8;
    ASSERT_TRUE(groups->isVisible()) << told.join('\n').toStdString();
    EXPECT_EQ(groups->windowTitle(), QStringLiteral("Групповой состав"));
    EXPECT_EQ(cellText(groups->StringGrid1, 3, 0), QStringLiteral("ароматич."));
    EXPECT_EQ(cellText(groups->StringGrid1, 8, 15), QStringLiteral("100.000"));
    const double aromatics = cellText(groups->StringGrid1, 3, 15).toDouble();
    EXPECT_GT(aromatics, 55);  // a reformate: mostly aromatics
    const double research = groups->Label1->text().toDouble();
    EXPECT_GT(research, 93);
    EXPECT_LT(research, 99);
    EXPECT_FALSE(groups->Label2->text().trimmed().isEmpty());
    // the aromatics bar stands inside its frame, under the top scale line
    const QImage bars = groups->Image1->pixmap().toImage();
    for (int x = 0; x < bars.width(); ++x) EXPECT_NE(bars.pixel(x, 14) & 0xFFFFFF, 0x0000FFu) << x;
    EXPECT_GT(pixelsOf(bars, qRgb(0, 0, 255)), 100);

    // 5. Enter in the group window: the boiling curves.
    QTest::keyClick(groups, Qt::Key_Return);
    EXPECT_FALSE(groups->isVisible());
    TForm11* boiling = forms.form11;
    ASSERT_TRUE(boiling->isVisible());
    EXPECT_EQ(boiling->windowTitle(), QStringLiteral("Графики выкипания"));
    boiling->FormActivate();
    EXPECT_EQ(cellText(boiling->StringGrid1, 0, 0), QStringLiteral("Уб. %"));
    EXPECT_EQ(cellText(boiling->StringGrid1, 1, 0), QStringLiteral("  0.5"));
    EXPECT_EQ(cellText(boiling->StringGrid1, 21, 0), QStringLiteral(" 99.5"));
    EXPECT_LT(cellText(boiling->StringGrid1, 1, 1).toDouble(), cellText(boiling->StringGrid1, 21, 1).toDouble());
    const QImage curves = boiling->Image1->pixmap().toImage();
    EXPECT_GT(pixelsOf(curves, qRgb(0, 0, 255)), 100);  // by weight
    EXPECT_GT(pixelsOf(curves, qRgb(0, 255, 0)), 100);  // by volume

    // 6. "Базы": the current result added as a row of the shipped theme.
    main->N8->trigger();
    TForm9* base = forms.form9;
    ASSERT_TRUE(base->isVisible());
    base->FormActivate();
    EXPECT_EQ(base->Label3->text(), QStringLiteral("AI95"));
    const int rowsBefore = base->StringGrid1->rowCount();
    QTest::mouseClick(base->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(base->StringGrid1->rowCount(), rowsBefore + 1) << told.join('\n').toStdString();
    EXPECT_EQ(base->Label9->text(), QString::number(rowsBefore));
    const int added = rowsBefore;
    EXPECT_EQ(cellText(base->StringGrid1, added, 0).trimmed(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(cellText(base->StringGrid1, added, 3).trimmed(), QString::number(aromatics, 'f', 3));
    base->hide();

    // 7. Z: the picture written, and the status line says where.
    main->activateWindow();
    told.clear();
    QTest::keyClick(main.get(), Qt::Key_Z);
    const QStringList pictures = QDir(p.documentsDir).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    ASSERT_EQ(pictures.size(), 1) << told.join('\n').toStdString();
    const QString exported = QDir(p.documentsDir).filePath(pictures.first());
    EXPECT_TRUE(main->StatusLine->text().contains(QDir::toNativeSeparators(exported))) << main->StatusLine->text().toStdString();

    // 8. "Изображения": the viewer shows the exported picture, named in its caption.
    main->N5->trigger();
    TForm12* viewer = forms.form12;
    ASSERT_TRUE(viewer->isVisible());
    chosen = {exported};
    viewer->loadViewerPicture();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Изображения. Файл ") + pictures.first());
    const QImage shown = viewer->Picture1->pixmap().toImage();
    const QImage file(exported);
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(shown.size(), file.size());
    EXPECT_GT(pixelsOf(shown.copy(0, 0, std::min(shown.width(), 600), shown.height()), qRgb(255, 255, 255)), 1000);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}
