#pragma once
// The window "Возможные вещества" (TForm7): the library substances that can lie between the two
// nearest named peaks around the peak clicked in the peak table; a double click names the peak.
#include <QWidget>

#include <functional>

#include "identification/possible_substances.h"

class QTableWidget;
class QToolButton;

namespace ze6r {
struct Program;
}

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(ze6r::Program& program, QWidget* parent = nullptr);

    // Lists the candidates of peak k (the peak-table row clicked), selects the closest one and
    // shows the window. A library that cannot be read is told and the window stays hidden.
    void showFor(int k);
    // The peak the list belongs to (0 before the first click).
    int tablePeak() const { return peak; }
    const ze6r::PossibleList& list() const { return candidates; }

    // Called after a double click has given the peak a new name (the main window refills its
    // table).
    std::function<void()> onNameChosen;

    QTableWidget* StringGrid1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "?"

    void StringGrid1DblClick(int row);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fillGrid();

    ze6r::Program& p;
    int peak = 0;
    QString listedFile;  // the chromatogram whose table the list was made for
    ze6r::PossibleList candidates;
};
