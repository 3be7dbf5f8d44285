/*
 * Prints the table with the passport, and the chromatogram, and ties printing, printer choice and
 * picture export to the main window's buttons and keys. Pages are laid out in dots of the
 * resolution kept in p.settings, and PrintJob scales them to what the printer really uses.
 * printOnPrinter wraps a job to give a PDF printer a file in the documents folder. One QPrinter,
 * held by a ChosenPrinter child of the window, is shared by the installed actions; choosing a
 * printer also renews the resolution in the settings.
 */
#include "platform/printing.h"

#include "app/action.h"
#include "app/program.h"
#include "app/startup.h"
#include "app/vn600u2.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "platform/picture_files.h"
#include "view/paint_box.h"

#include <QAbstractButton>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableWidget>

namespace ze6r {

namespace {

QColor colourOf(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | rgb)); }

// A resolution that is not positive counts as not known, and 300 is used instead.
int layoutDpiX(const Program& p) { return p.settings.printerDpiX > 0 ? p.settings.printerDpiX : 300; }
int layoutDpiY(const Program& p) { return p.settings.printerDpiY > 0 ? p.settings.printerDpiY : 300; }

QFont printerFont(int points, int dpi)
{
    QFont font(QStringLiteral("Arial"));
    // The size is set in pixels because the layout counts in dots: 10 points at 300 dpi are 41.67,
    // so 42 dots. A size in points would bring in the printer's own resolution, which PrintJob's
    // scale already accounts for.
    font.setPixelSize(std::max(1, static_cast<int>(nearestInt(points * static_cast<long double>(dpi) / 72.0L))));
    return font;
}

// A print job laid out in dots of dpiX x dpiY: the painter's scale makes up for a printer that
// kept a resolution of its own.
class PrintJob {
public:
    PrintJob(QPrinter& printer, int dpiX, int dpiY) : printer_(printer)
    {
        // Has to precede begin(), since a resolution set while painting has no effect.
        printer.setResolution(dpiX);
        if (!painter_.begin(&printer)) {
            // The error names the output file if there is one, otherwise the printer.
            const QString target = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
            throw IoError(target, QStringLiteral("печать не удалась"));
        }
        // With a layout of 300 dpi on a printer that stays at 600 the scale is 2, so 300 layout
        // dots are still one inch.
        const int rx = printer.logicalDpiX(), ry = printer.logicalDpiY();
        if (rx > 0 && ry > 0 && (rx != dpiX || ry != dpiY))
            painter_.scale(static_cast<qreal>(rx) / dpiX, static_cast<qreal>(ry) / dpiY);
        // The height is converted back to layout dots: 6600 printer dots at 600 dpi are 3300 at
        // 300. It is 0 when the printer gives no resolution.
        pageHeight_ = ry > 0 ? printer.pageRect(QPrinter::DevicePixel).height() * dpiY / ry : 0;
    }
    ~PrintJob()
    {
        if (painter_.isActive()) painter_.end();
    }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    QPainter& painter() { return painter_; }
    qreal pageHeight() const { return pageHeight_; }
    void newPage()
    {
        if (!printer_.newPage()) throw IoError(printer_.outputFileName(), QStringLiteral("новая страница не начата"));
    }

private:
    QPrinter& printer_;
    QPainter painter_;
    qreal pageHeight_ = 0;
};

void drawTextAt(QPainter& painter, int x, int y, const QString& text)
{
    // drawText counts y from the baseline; adding the ascent makes y the top of the text. The font
    // has to be set on the painter beforehand.
    painter.drawText(QPointF(x, y + painter.fontMetrics().ascent()), text);
}

// The button of that object name; a button without one is known by its hint.
QAbstractButton* findButton(const TForm1& w, const QString& name, const QString& hint)
{
    // Two passes, so that a matching name wins over a matching hint wherever the buttons stand in
    // the list.
    const QList<QAbstractButton*> all = w.findChildren<QAbstractButton*>();
    for (QAbstractButton* b : all)
        if (b->objectName() == name) return b;
    for (QAbstractButton* b : all)
        if (b->objectName().isEmpty() && b->toolTip() == hint) return b;
    return nullptr;
}

QImage paintBoxPicture(const TForm1& w)
{
    if (!w.PaintBox1) return QImage();
    if (const auto* box = qobject_cast<const TPaintBox*>(w.PaintBox1)) return box->picture();
    // A widget that is not a TPaintBox is rendered afresh by grab().
    return w.PaintBox1->grab().toImage();
}

}  // namespace

ChosenPrinter::ChosenPrinter(QObject* parent) : QObject(parent), printer(QPrinter::HighResolution)
{
    // chosenPrinterOf searches for exactly this name, so the two strings have to change together.
    setObjectName(QStringLiteral("ChosenPrinter"));
    // The same 300 dpi that the layout falls back to, so a PDF needs no scaling while the settings
    // hold no resolution.
    if (printer.outputFormat() == QPrinter::PdfFormat) printer.setResolution(300);
}

QPrinter* chosenPrinterOf(const QObject* main)
{
    // Only direct children are searched, so the printer of a window nested in main is not taken
    // for its own.
    auto* holder = main ? main->findChild<ChosenPrinter*>(QStringLiteral("ChosenPrinter"), Qt::FindDirectChildrenOnly) : nullptr;
    return holder ? &holder->printer : nullptr;
}

QPrinter& printerFor(QObject* window, QPrinter* chosen)
{
    // The order is the printer given, then the window's own, then a new one. The new holder
    // becomes a child of window, which deletes it and where the next call finds it.
    if (chosen) return *chosen;
    if (QPrinter* own = chosenPrinterOf(window)) return *own;
    return (new ChosenPrinter(window))->printer;
}

void printOnPrinter(Program& p, QPrinter& printer, const QString& pdfName, const std::function<bool()>& print)
{
    // A file name already set is respected; the job then runs without the closing message.
    const bool intoDocuments = printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
    if (!intoDocuments) {
        print();
        return;
    }
    const QString path = QDir(p.documentsDir).filePath(pdfName);
    printer.setOutputFileName(path);
    // Clears the name however the job ends, a throw included, so that it does not stay on the
    // printer for the next job.
    struct Reset {
        QPrinter& pr;
        ~Reset() { pr.setOutputFileName(QString()); }
    } reset{printer};
    // print() returns false when there was nothing to print, and then no file is announced.
    if (print()) p.ui.inform(QStringLiteral("Напечатано в файл ") + QDir::toNativeSeparators(path));
}

// Steps are painted in the order of the scene, so later ones cover earlier ones. Each sets its own
// pen, and texts their own font, so nothing carries over between them.
void paintPrintedScene(QPainter& painter, const PlotScene& scene, int dpi)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    for (const PlotStep& st : scene.steps) {
        QPen pen(colourOf(st.colour));
        // One layout dot, which grows with PrintJob's scale; width 0 would stay one device dot.
        pen.setWidth(1);
        painter.setPen(pen);
        switch (st.kind) {
        case PlotStep::Kind::Line: painter.drawLine(st.x1, st.y1, st.x2, st.y2); break;
        case PlotStep::Kind::Polyline:
            if (st.points.size() > 1) painter.drawPolyline(st.points.data(), static_cast<int>(st.points.size()));
            break;
        // The right and bottom edges are excluded: QRect includes both corners, hence the -1.
        case PlotStep::Kind::Fill: painter.fillRect(QRect(QPoint(st.x1, st.y1), QPoint(st.x2 - 1, st.y2 - 1)), colourOf(st.colour)); break;
        case PlotStep::Kind::Frame: painter.drawRect(QRect(QPoint(st.x1, st.y1), QPoint(st.x2, st.y2))); break;
        case PlotStep::Kind::Text: {
            painter.setFont(printerFont(st.fontSize, dpi));
            // Restoring, unlike resetting the transformation, keeps the scale that PrintJob has
            // set.
            painter.save();
            painter.translate(st.x1, st.y1);
            painter.rotate(-st.angle);
            drawTextAt(painter, 0, 0, st.text);
            painter.restore();
            break;
        }
        }
    }
}

void printTableAndPassport(Program& p, QPrinter& printer)
{
    // Both texts are read before the job is opened, so no print job has begun while they are being
    // read.
    const QStringList table = readTextLines(findCi(p.programDir, QStringLiteral("tabl.txt")));
    const QStringList passport = readTextLines(findCi(p.programDir, QStringLiteral("pasp.txt")));
    const int dpiX = layoutDpiX(p);
    PrintJob job(printer, dpiX, layoutDpiY(p));
    // The page height is known only once the job is open, so the division into pages has to wait
    // until here.
    const TextPrintout out = tableAndPassportLayout(table, passport, dpiX, static_cast<int>(job.pageHeight()));
    QPainter& painter = job.painter();
    painter.setPen(QPen(Qt::black, 1));
    painter.setFont(printerFont(out.fontPoints, dpiX));
    for (std::size_t page = 0; page < out.pages.size(); ++page) {
        // begin() has already started the first page; a new one is needed only between pages.
        if (page > 0) job.newPage();
        for (const PrintedText& t : out.pages[page]) drawTextAt(painter, t.x, t.y, t.text);
    }
}

bool printChromatogram(Program& p, QPrinter& printer, const GridPercents& percents)
{
    // The chromatogram is printed in view state 4 alone; false tells printOnPrinter that no file
    // came about.
    if (p.state.viewState != 4) return false;
    const PlotScene strip = chromatogramStrip(p, percents);
    PrintJob job(printer, layoutDpiX(p), layoutDpiY(p));
    paintPrintedScene(job.painter(), strip, layoutDpiY(p));
    return true;
}

void takePrinterResolution(Program& p, QPrinter& printer)
{
    // Set before the two reads below, so that they see the new value.
    if (printer.outputFormat() == QPrinter::PdfFormat) printer.setResolution(300);
    p.settings.printerDpiX = printerDpiOrDefault(printer.logicalDpiX());
    p.settings.printerDpiY = printerDpiOrDefault(printer.logicalDpiY());
}

void choosePrinter(Program& p, QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Принтер"));
    // The answer is not looked at: after a cancel the resolution is read again from the printer as
    // it stands.
    dialog.exec();
    takePrinterResolution(p, printer);
}

GridPercents gridPercents(const TForm1& w)
{
    GridPercents out;
    const QTableWidget* grid = w.StringGrid1;
    if (!grid) return out;
    auto cell = [grid](int r, int c) {
        const QTableWidgetItem* item = grid->item(r, c);
        return item ? item->text() : QString();
    };
    // Row 0 is skipped, so grid row r becomes entry r - 1. A missing cell gives an empty string
    // and keeps the later rows in place; a missing grid gives an empty list.
    for (int r = 1; r < grid->rowCount(); ++r) out.emplace_back(cell(r, 4), cell(r, 5));
    return out;
}

PrintingActions installPrintingAndExport(TForm1& w, Program& p)
{
    // The window owns the holder. The actions keep a bare pointer to its printer and references to
    // w and p, so they must not be called once either is gone.
    auto* holder = new ChosenPrinter(&w);
    QPrinter* printer = &holder->printer;

    PrintingActions a;
    a.exportPicture = [&w, &p] { runAction(p.ui, [&] { exportPicture(p, paintBoxPicture(w)); }); };
    // The key works only with something in view, while the button exports in any state. The export
    // action is captured as a copy because a is local to this function.
    a.exportPictureKey = [&p, exportNow = a.exportPicture] {
        if (p.state.viewState > 0) exportNow();
    };
    a.printTableAndPassport = [&p, printer] {
        runAction(p.ui, [&] {
            printOnPrinter(p, *printer, QStringLiteral("table.pdf"), [&] {
                printTableAndPassport(p, *printer);
                return true;
            });
        });
    };
    a.printChromatogram = [&w, &p, printer] {
        // Checked before printOnPrinter, so outside view state 4 the printer is not touched at
        // all.
        if (p.state.viewState != 4) return;
        runAction(p.ui, [&] {
            printOnPrinter(p, *printer, QStringLiteral("chromatogram.pdf"),
                            [&] { return printChromatogram(p, *printer, gridPercents(w)); });
        });
    };
    a.choosePrinter = [&w, &p, printer] { choosePrinter(p, *printer, &w); };

    w.keyBindings.insert(Qt::Key_Z, a.exportPictureKey);
    w.onPrinterSetup = a.choosePrinter;
    // The hint is the second way to find a button, used when it has no object name, so it has to
    // match the tool tip exactly.
    const struct {
        const char* name;
        QString hint;
        std::function<void()> action;
    } buttons[] = {
        {"SpeedButton27", QStringLiteral("Запись изображения в файл (Z)"), a.exportPicture},
        {"SpeedButton22", QStringLiteral("Печать таблицы и паспорта"), a.printTableAndPassport},
        {"SpeedButton16", QStringLiteral("Печать изображения"), a.printChromatogram},
        {"SpeedButton4", QStringLiteral("Настройка принера"), a.choosePrinter},
    };
    // A button that is not found is passed over. With holder as context the connections end when
    // the printer goes, so a click cannot reach a deleted one.
    for (const auto& b : buttons)
        if (QAbstractButton* button = findButton(w, QLatin1String(b.name), b.hint))
            QObject::connect(button, &QAbstractButton::clicked, holder, b.action);
    return a;
}

}  // namespace ze6r
