#pragma once
// Printing from the main window on the chosen printer (or into a PDF file when that is the
// printer): the peak table with the passport, and the chromatogram strip of the peak-table stage;
// choosing the printer, which also sets the resolution the printed layouts are made for.
#include "view/chromatogram_print.h"

#include <QObject>
#include <QPrinter>

#include <functional>

class QPainter;
class QWidget;
class TForm1;

namespace ze6r {
struct Program;

// The printer every printout of the program goes to: the one chosen with "Установки" ->
// "Принтер", the system's default until then, a PDF file at 300 dpi where there is no printer.
// The main window holds it for its life.
class ChosenPrinter : public QObject {
public:
    explicit ChosenPrinter(QObject* parent);
    QPrinter printer;
};
// The main window's chosen printer; nullptr for a window without one.
QPrinter* chosenPrinterOf(const QObject* main);
// The printer a window prints on: chosen when there is one, else a printer of the window's own.
QPrinter& printerFor(QObject* window, QPrinter* chosen);

// Prints through print (false: nothing was printed) on printer. A PDF printer without a file name
// prints into documents/pdfName, and the user is told the file.
void printOnPrinter(Program& p, QPrinter& printer, const QString& pdfName, const std::function<bool()>& print);

// Walks a printed scene (printer dots at dpi; fonts in points) with the painter.
void paintPrintedScene(QPainter& painter, const PlotScene& scene, int dpi);

// SpeedButton22: tabl.txt and pasp.txt of the program directory as text pages. Both files are
// read before the job begins, so a missing one leaves no half-printed job. Throws IoError.
void printTableAndPassport(Program& p, QPrinter& printer);
// SpeedButton16: the strip with the grid's percentages beside the peaks. Only in the peak-table
// stage; elsewhere it prints nothing and returns false. Throws IoError when the job cannot begin.
bool printChromatogram(Program& p, QPrinter& printer, const GridPercents& percents);

// After the print dialog: printerDpiX and printerDpiY from the printer's logical resolution
// (300 when it reports 0). A PDF file as the printer is made at 300 dots per inch.
void takePrinterResolution(Program& p, QPrinter& printer);
// SpeedButton4 and "Установки" -> "Принтер": the print dialog, then the resolution.
void choosePrinter(Program& p, QPrinter& printer, QWidget* parent);

// The grid's columns 4 and 5 of rows 1 and on, as printChromatogram takes them.
GridPercents gridPercents(const TForm1& w);

// The main window's actions of this kind; failures are shown by the Ui.
struct PrintingActions {
    std::function<void()> exportPicture;        // SpeedButton27
    std::function<void()> exportPictureKey;     // Z: only with a chromatogram loaded
    std::function<void()> printTableAndPassport;  // SpeedButton22
    std::function<void()> printChromatogram;      // SpeedButton16
    std::function<void()> choosePrinter;          // SpeedButton4 and "Установки" -> "Принтер"
};

// Wires the main window: the key Z, the menu item "Принтер", and the buttons that exist already
// (found by their object names or hints). The chosen printer lives as long as the window; when it
// is a PDF file without a name, the printout goes into the documents directory and the user is
// told where. Returns the actions for controls made later.
PrintingActions installPrintingAndExport(TForm1& w, Program& p);

}  // namespace ze6r
