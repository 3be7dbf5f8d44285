#pragma once
// The window "Паспорт хроматограммы" (TForm4): the passport of the current chromatogram as a
// 17-row grid, edited in place; the dictionary rows are chosen from a drop-down list.
#include "passport/passport.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QTableWidget;
class QToolButton;

namespace ze6r {
struct Program;
}

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(ze6r::Program& program, QWidget* parent = nullptr);

    // The texts of the value column, row by row.
    QStringList valueTexts() const;

    QTableWidget* StringGrid1 = nullptr;
    QComboBox* ComboBox1 = nullptr;      // the dictionary of the row being chosen
    QToolButton* SpeedButton1 = nullptr;  // "?": help

public slots:
    // The value column shows the passport of the chromatogram again.
    void refresh();
    void FormActivate();
    void FormDeactivate();
    void StringGrid1Click(int row, int column);
    void ComboBox1Select(int index);
    void SpeedButton1Click();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Runs one action of this window; its message box is no leaving of the window. True when
    // the action ran to its end.
    bool act(const std::function<void()>& action);
    // After an edit: the passport counts as changed only while it differs from what was shown.
    void noteEdit();
    // The value column as wide as its longest text (within a limit), the window around it.
    void fitValueColumn();
    void placeControls();

    ze6r::Program& p;
    ze6r::PassportShown shown;  // the passport as the grid was last filled
    bool filling = false;
    bool informing = false;
    int choosingRow = -1;  // the dictionary row the list was opened for
    bool active = false;
};
