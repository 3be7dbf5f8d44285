#include "passport/pasport.h"
#include "fixtures/grid_fit.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "chromatogram/hrm_generator.h"
#include "common/text_file.h"
#include "passport/passport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

// A workspace with labels, dictionaries and one chromatogram DATA/DEMO/H1a.hrm in memory.
struct PassportWindow : ::testing::Test {
    QTemporaryDir dir;
    Program p;
    QStringList asked;
    bool answer = false;
    std::unique_ptr<TForm4> form;

    void SetUp() override
    {
        const QString ws = dir.path();
        QDir(ws).mkpath(QStringLiteral("SPACE"));
        QDir(ws).mkpath(QStringLiteral("DATA/DEMO"));
        QStringList regn{"Паспорт"};
        for (int r = 0; r <= 12; ++r) regn << QStringLiteral("Строка %1").arg(r);
        regn << "-" << "Множитель" << "Комментарий";
        writeTextLines(ws + QStringLiteral("/regn.txt"), regn);
        for (const char* name : {"detect", "kolon", "temp", "sm"})
            writeTextLines(ws + QStringLiteral("/SPACE/") + QString::fromUtf8(name), {"первая", "вторая"});
        writeTextLines(ws + QStringLiteral("/SPACE/gas"), {"Гелий", "Водород", "Азот"});

        HrmSpec gen;
        gen.durationSec = 60;
        gen.comment = QStringLiteral("Исходная проба");
        writeHrm(ws + QStringLiteral("/DATA/DEMO/H1a.hrm"), gen);

        p.programDir = ws;
        p.chrom.fileName = ws + QStringLiteral("/DATA/DEMO/H1a.hrm");
        p.chrom.dataFolder = QStringLiteral("DEMO");
        p.chrom.carrierGasCode = 1;
        p.chrom.adcFrequency = 12.5L;
        p.chrom.comment = gen.comment;
        p.helpTopic = 12;
        p.ui.confirm = [this](const QString& t) {
            asked << t;
            return answer;
        };
        form = std::make_unique<TForm4>(p);
        form->FormActivate();
    }

    QTableWidget* grid() const { return form->StringGrid1; }
    void clickValue(int row)
    {
        const QRect r = grid()->visualItemRect(grid()->item(row, 1));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    void leave()
    {
        QEvent e(QEvent::WindowDeactivate);
        QApplication::sendEvent(form.get(), &e);
    }
    // The editor of the cell being edited (closed editors linger hidden until deleted).
    QLineEdit* openEditor() const
    {
        for (QLineEdit* e : grid()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    QString newFile() const { return dir.path() + QStringLiteral("/DATA/DEMO/H2a.hrm"); }
    // Types text into the value cell of row and ends the typing with Enter.
    void type(int row, const QString& text)
    {
        clickValue(row);
        QLineEdit* editor = openEditor();
        ASSERT_NE(editor, nullptr) << "row " << row;
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid()->item(row, 1)->text(), text);
    }
};

// Stands in for the main window, which reloads the file, and so drops the passport's edits, as
// soon as it becomes active while the passport is marked changed.
class Reloader : public QWidget {
public:
    explicit Reloader(Program& p) : p_(p) {}

protected:
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::ActivationChange && isActiveWindow()) p_.state.passportChanged = false;
        QWidget::changeEvent(e);
    }

private:
    Program& p_;
};

}  // namespace

TEST_F(PassportWindow, ShowsLabelsAndValuesAndKeepsTheHelpTopicWhileActive)
{
    EXPECT_EQ(grid()->item(0, 0)->text(), QStringLiteral("Строка 0"));
    EXPECT_EQ(grid()->item(14, 0)->text(), QStringLiteral("Комментарий"));
    EXPECT_EQ(grid()->item(15, 0)->text(), QStringLiteral("Частота АЦП"));
    EXPECT_EQ(grid()->item(2, 1)->text(), QStringLiteral("Гелий"));
    EXPECT_EQ(grid()->item(15, 1)->text(), QStringLiteral("12.50"));
    EXPECT_EQ(grid()->columnWidth(1), 165);
    EXPECT_EQ(grid()->rowHeight(3), 16);
    EXPECT_EQ(grid()->rowHeight(16), 20);
    EXPECT_EQ(p.helpTopic, 13);
    leave();
    EXPECT_EQ(p.helpTopic, 12);
    EXPECT_TRUE(asked.isEmpty());  // nothing was edited: no question
}

TEST_F(PassportWindow, ShippedLabelsReadWholeAndACutTextShowsWholeInItsTooltip)
{
    QFile::remove(dir.path() + QStringLiteral("/regn.txt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace/regn.txt"), dir.path() + QStringLiteral("/regn.txt")));
    form = std::make_unique<TForm4>(p);
    form->FormActivate();
    ASSERT_EQ(grid()->item(5, 0)->text(), QStringLiteral("Температура испарителя, °C"));
    const QStringList unfit = test::unfitTexts(grid());
    EXPECT_TRUE(unfit.isEmpty()) << unfit.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(grid()->item(5, 0)->toolTip(), QString());

    // A value longer than the column widens it and the window, so it reads whole; only a text
    // past the widest column the window takes is cut, and shows whole in its tooltip.
    const int width = form->width();
    const QString longComment = QStringLiteral("Прямогонный бензин 62-180 °C, установка АВТ-2, проба утренняя");
    grid()->item(14, 1)->setText(longComment);
    EXPECT_TRUE(test::unfitTexts(grid()).isEmpty());
    EXPECT_EQ(grid()->item(14, 1)->toolTip(), QString());
    EXPECT_EQ(form->width() - width, grid()->columnWidth(1) - 165);
    EXPECT_EQ(form->ComboBox1->width(), grid()->columnWidth(1));
    const QString tooLong = longComment + QStringLiteral(", повторная, после замены септы испарителя и колонки");
    grid()->item(14, 1)->setText(tooLong);
    EXPECT_EQ(grid()->item(14, 1)->toolTip(), tooLong);
    grid()->item(14, 1)->setText(QStringLiteral("Короткий"));
    EXPECT_EQ(grid()->item(14, 1)->toolTip(), QString());
    EXPECT_EQ(form->width(), width);
}

TEST_F(PassportWindow, OnlyAValueThatDiffersFromTheLoadedOneMarksThePassportChanged)
{
    form->show();
    const QString comment = grid()->item(14, 1)->text();
    // a cell opened and left as it was, the record length, frequency and peak count: no change
    clickValue(1);
    ASSERT_NE(openEditor(), nullptr);
    QTest::keyClick(openEditor(), Qt::Key_Return);
    EXPECT_FALSE(p.state.passportChanged);
    type(15, QStringLiteral("25.00"));
    type(16, QStringLiteral("   7"));
    clickValue(12);
    EXPECT_FALSE(p.state.passportChanged);
    // a drop-down opened and closed without a choice, or the same line chosen again
    clickValue(2);
    ASSERT_TRUE(form->ComboBox1->isVisible());
    form->ComboBox1->hidePopup();
    clickValue(12);
    EXPECT_FALSE(form->ComboBox1->isVisible());
    clickValue(2);
    form->ComboBox1Select(0);
    EXPECT_FALSE(p.state.passportChanged);
    // a new comment is a change, and the old one typed back undoes it
    type(14, QStringLiteral("Другая проба"));
    EXPECT_TRUE(p.state.passportChanged);
    type(14, comment);
    EXPECT_FALSE(p.state.passportChanged);
    leave();
    EXPECT_TRUE(asked.isEmpty());  // nothing differs: leaving asks nothing and writes nothing
    EXPECT_FALSE(QFile::exists(newFile()));
}

TEST_F(PassportWindow, ChoosingTheSecondGasSetsCodeTwo)
{
    form->show();
    clickValue(2);
    ASSERT_TRUE(form->ComboBox1->isVisible());
    EXPECT_EQ(form->ComboBox1->y(), grid()->y() + 17 * 2);
    EXPECT_EQ(form->ComboBox1->count(), 3);
    EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("Гелий"));
    QTest::keyClick(form->ComboBox1, Qt::Key_Down);
    EXPECT_EQ(p.chrom.carrierGasCode, 2);
    EXPECT_EQ(grid()->item(2, 1)->text(), QStringLiteral("Водород"));
    EXPECT_FALSE(form->ComboBox1->isVisible());
    EXPECT_TRUE(p.state.passportChanged);

    clickValue(11);
    ASSERT_TRUE(form->ComboBox1->isVisible());
    clickValue(12);  // elsewhere: the list closes and chooses nothing
    EXPECT_FALSE(form->ComboBox1->isVisible());
    EXPECT_EQ(p.chrom.smCode, 0);
}

TEST_F(PassportWindow, LeavingAnEditedPassportAsksAndSavesOnlyOnOk)
{
    form->show();
    clickValue(14);
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Новая проба"));

    answer = false;
    leave();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Файл изменен. Сохранить его?")});
    EXPECT_FALSE(QFile::exists(newFile()));
    EXPECT_TRUE(p.state.passportChanged);  // the main window reloads the file next
    EXPECT_EQ(grid()->item(14, 1)->text(), QStringLiteral("Новая проба"));

    // Back again: the edits not yet dropped stay on the grid; OK writes the copy.
    form->FormActivate();
    EXPECT_EQ(grid()->item(14, 1)->text(), QStringLiteral("Новая проба"));
    answer = true;
    leave();
    EXPECT_EQ(asked.size(), 2);
    ASSERT_TRUE(QFile::exists(newFile()));
    EXPECT_EQ(readComment(newFile()), QStringLiteral("Новая проба"));
    EXPECT_EQ(readComment(p.chrom.fileName), QStringLiteral("Исходная проба"));
}

TEST_F(PassportWindow, WithoutAnOpenFileThereIsNothingToAskAbout)
{
    p.chrom.fileName.clear();
    form->show();
    type(5, QStringLiteral(" 250"));
    EXPECT_TRUE(p.state.passportChanged);
    leave();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(p.helpTopic, 12);
}

TEST_F(PassportWindow, GoingBackToTheMainWindowAsksBeforeTheReloadDropsTheEdits)
{
    Reloader main(p);
    main.show();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    clickValue(14);
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Новая проба"));
    answer = true;
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Файл изменен. Сохранить его?")});
    ASSERT_TRUE(QFile::exists(newFile()));
    EXPECT_EQ(readComment(newFile()), QStringLiteral("Новая проба"));
    EXPECT_EQ(p.helpTopic, 12);
}

// A dictionary that cannot be read is told once: the message box taking the activation for a
// moment and giving it back is no new visit of the window.
TEST_F(PassportWindow, AMissingDictionaryIsToldOnce)
{
    form.reset();
    QFile::remove(dir.path() + QStringLiteral("/SPACE/gas"));
    QStringList told;
    p.ui.inform = [&](const QString& text) {
        told << text;
        if (told.size() > 3) return;  // the fault would repeat for ever
        QWidget box;
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        box.hide();
        if (form) {
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        }
    };
    form = std::make_unique<TForm4>(p);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("gas")));
    EXPECT_EQ(p.helpTopic, 13);
}
