#pragma once
// The window "Групповой состав" (TForm8): the group tables by weight and by volume, the bars,
// the two octane numbers; from here the boiling curves (Enter), the comparison (F3) and the
// sample save (F2).
#include "groups/group_drawing.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPrinter;
class QTableWidget;
class QToolButton;

namespace ze6r {
struct Program;
// Prints tablr.txt and the charts on printer (its resolution is set to the program's printer
// resolution). Throws IoError when tablr.txt cannot be read.
void printGroupComposition(Program& p, QPrinter& printer);
}

class TForm8 : public QWidget {
    Q_OBJECT
public:
    explicit TForm8(ze6r::Program& program, QWidget* parent = nullptr);

    // Shows the last run of the group composition.
    Q_INVOKABLE void refresh();

    QTableWidget* StringGrid1 = nullptr;
    QTableWidget* StringGrid2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* CsvButton = nullptr;  // beside the print button: the tables for spreadsheets
    QToolButton* ReportButton = nullptr;  // the fuel report: PDF page and CSV
    // Which standard of the limits file the report is held against: its index, -1 to stop. A list
    // dialog by default; tests answer it.
    std::function<int(const QStringList&)> chooseStandard;

    void SpeedButton1Click();  // help
    void SpeedButton2Click();  // comparison with samples
    void SpeedButton3Click();  // printing
    void SpeedButton4Click();  // sample save
    void SpeedButton5Click();  // on to the boiling curves
    void CsvButtonClick();     // both tables and the octane numbers into a CSV file
    void ReportButtonClick();  // the fuel report against a standard of the limits file
    // The printer of "Установки" -> "Принтер" the printout goes to.
    void setPrinter(QPrinter* printer) { printer_ = printer; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool handleKey(int key);
    ze6r::Program& p;
    QPrinter* printer_ = nullptr;
    bool placed = false;
    // What the three pictures were last drawn from: R refreshes the window before and after its
    // РМ step with the same bars, and a picture of the same drawing is not painted again.
    ze6r::Drawing shownBars_, shownCarbon_, shownLegend_;
};
