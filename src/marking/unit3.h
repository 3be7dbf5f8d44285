#pragma once
// The window "Параметры обработки" (TForm3): the current method in a six-row grid, loading a
// named method, storing the current one under a name, the refinement switch.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace ze6r {
struct Program;
}

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(ze6r::Program& program, QWidget* parent = nullptr);

    // The grid shows the current method again (showParameters asks for this).
    Q_INVOKABLE void refresh();

    QTableWidget* StringGrid1 = nullptr;
    QComboBox* ComboBox1 = nullptr;     // the drop-down list of rows 2 and 4
    QPushButton* Button1 = nullptr;     // "Записать методику"
    QCheckBox* CheckBox1 = nullptr;     // "Уточнение"
    QToolButton* SpeedButton1 = nullptr;  // "?"

    void FormActivate();
    void FormDeactivate();
    void StringGrid1Click(int row);
    void ComboBox1Change(int index);
    void StringGrid1SetEditText(int row, const QString& text);
    void StringGrid1Enter();
    void Button1Click();
    void CheckBox1Click(bool checked);
    void SpeedButton1Click();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void chooseMethodFile();
    void closeEditorAndCommit(QWidget* editor);

    ze6r::Program& p;
    bool storePending = false;
    bool filling = false;
    int ownDialogs = 0;  // the window's own message or file dialog is open
    int listRow = -1;    // the row the drop-down list was opened for
};
