#pragma once
// The window "Графики выкипания" (TForm11): the boiling curves by weight and by volume, recomputed
// on every activation.
#include "groups/boiling.h"

#include <QWidget>

class QLabel;
class QPrinter;
class QTableWidget;
class QToolButton;

namespace ze6r {
struct Program;
// Prints the table and the plot from the grid texts. Throws IoError when printing cannot start.
void printBoilingCurves(Program& p, const std::array<std::array<QString, 3>, 22>& grid, QPrinter& printer);
}

class TForm11 : public QWidget {
    Q_OBJECT
public:
    explicit TForm11(ze6r::Program& program, QWidget* parent = nullptr);

    // computeBoilingCurves and the picture; errors are shown.
    void FormActivate();
    // The grid texts as shown.
    std::array<std::array<QString, 3>, 22> gridTexts() const;

    QTableWidget* StringGrid1 = nullptr;
    QLabel* Image1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton22 = nullptr;
    QToolButton* CsvButton = nullptr;  // beside the print button: the table for spreadsheets

    void SpeedButton1Click();
    void SpeedButton22Click();
    void CsvButtonClick();
    // The printer of "Установки" -> "Принтер" the printout goes to.
    void setPrinter(QPrinter* printer) { printer_ = printer; }

protected:
    bool event(QEvent* e) override;

private:
    ze6r::Program& p;
    QPrinter* printer_ = nullptr;
    bool informing = false;     // a message of this window is open
    bool afterMessage = false;  // the next activation is the return from that message
};
