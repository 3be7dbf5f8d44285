#pragma once
// The window "Накопление данных по результатам анализов" (TForm9): the table of the chosen theme,
// the candidate list of a new theme, and the trend plot of one column with its ruler, fragment,
// picture export and printing.
#include <QImage>
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QTableWidget;
class QToolButton;

namespace ze6r {
struct Program;
// Prints the theme table (long tables go on over further pages) on printer.
void printThemeTable(Program& p, QPrinter& printer);
// Prints the trend plot on one page of printer.
void printTrend(Program& p, QPrinter& printer);
// What the window shows: the trend when its picture is visible, otherwise the table.
void printResults(Program& p, QPrinter& printer, bool trendVisible);
// Writes picture as the next numbered picture of the documents directory in each chosen format.
// Returns the number. Throws IoError.
int exportTrendPicture(Program& p, const QImage& picture);
}  // namespace ze6r

class TForm9 : public QWidget {
    Q_OBJECT
public:
    explicit TForm9(ze6r::Program& program, QWidget* parent = nullptr);

    // Shows the theme state: grid, counters, labels, the view and the plot.
    Q_INVOKABLE void refresh();

    void FormActivate();
    void FormDeactivate();
    void SpeedButton1Click();   // add the current result
    void SpeedButton2Click();   // choose a theme
    void SpeedButton3Click();   // new theme
    void SpeedButton4Click();   // help
    void SpeedButton5Click();   // mark or unmark the selected row
    void SpeedButton6Click();   // trend of the selected column
    void SpeedButton7Click();   // "Далее": name the new theme
    void SpeedButton8Click();   // back to the table
    void SpeedButton9Click();   // arm the fragment
    void SpeedButton11Click();  // overview
    void SpeedButton16Click();  // printing
    void CsvButtonClick();      // the theme's kept rows into a CSV file
    // The printer of "Установки" -> "Принтер" the printouts go to.
    void setPrinter(QPrinter* printer) { printer_ = printer; }
    void SpeedButton27Click();  // picture export
    void StringGrid1DblClick();

    // The plot's picture as it is on show (ruler and rubber band included).
    const QImage& picture() const { return picture_; }

    QTableWidget* StringGrid1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    // The captions under the ruler's readings and the line's parameters (Label11's names the
    // theme's time unit).
    QLabel* Label10Caption = nullptr;
    QLabel* Label11Caption = nullptr;
    QLabel* Label12Caption = nullptr;
    QLabel* Label13Caption = nullptr;
    QLabel* Label14Caption = nullptr;
    QLabel* Label15Caption = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Image1 = nullptr;
    QGroupBox* Panel4 = nullptr;
    QGroupBox* Panel5 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QToolButton* SpeedButton9 = nullptr;
    QToolButton* SpeedButton11 = nullptr;
    QToolButton* SpeedButton16 = nullptr;
    QToolButton* CsvButton = nullptr;  // beside the print button: the theme for spreadsheets
    QToolButton* SpeedButton27 = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Runs one user action: a failure is shown, and the window shows the state after it.
    void act(const std::function<void()>& action);
    void showGrid();
    void showTrend();
    void drawRuler();
    void drawBand();
    void showReadout();
    void imagePress(QPoint at);
    void imageMove(QPoint at);
    void imageRelease(QPoint at);

    ze6r::Program& p;
    QPrinter* printer_ = nullptr;
    QImage picture_;
    void endOwnDialogs();

    int busy_ = 0;                  // a handler of this window is running (raised by runAction)
    bool ownDialog_ = false;        // deactivated by a message box or dialog of its own
    bool awayFromProgram_ = false;  // deactivated by a switch to another program
};
