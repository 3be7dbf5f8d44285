#pragma once
// The window "Список реперных пиков" (TForm6), on top of the other windows: the reference list of
// the marked chromatogram, where references are deleted and inserted. Every change is drawn and
// saved to the reference archive at once.
#include "identification/reference_peaks.h"

#include "app/edit_steps.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace ze6r {
struct Program;
}

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(ze6r::Program& program, QWidget* parent = nullptr);

    // showReferenceList: the list is shown again from the program's reference list.
    Q_INVOKABLE void refresh();

    void FormActivate();
    void FormDeactivate();
    void SpeedButton1Click();  // delete the selected reference
    void SpeedButton2Click();  // insert before the selected reference
    void SpeedButton3Click();  // help
    void StringGrid2DblClick();  // the chosen name

    QTableWidget* StringGrid1 = nullptr;  // the references, row 0 the headings
    QTableWidget* StringGrid2 = nullptr;  // the substances that may be inserted, hidden between
    QLabel* Image1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int selectedRow() const;  // 1-based reference row, referenceCount + 1 for the empty row
    void closeChoice();  // the list of names to choose from goes, the picture comes back

    ze6r::Program& p;
    int insertedRow = 0;  // the row waiting for its name
    ze6r::MarkingSnapshot beforeInsert;  // the list before the insertion: its undo step once named
    int dialogs = 0;
};
