/*
 * Shows the boiling curves as a table of 22 rows and 3 columns beside a plot, and prints or
 * exports them. An activation of the window leads through event to FormActivate, which computes
 * the curves once and fills both table and plot from that result. Printing takes its texts back
 * out of the table, while the CSV export starts from the program data. The flags informing and
 * afterMessage link event and FormActivate, so that closing the window's own message does not
 * start another computation.
 */
#include "groups/vikip.h"

#include "app/action.h"
#include "exchange/exchange_road.h"
#include "app/help_text.h"
#include "app/program.h"
#include "common/io_error.h"
#include "groups/group_composition.h"
#include "groups/group_painter.h"
#include "platform/printing.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QTableWidget>
#include <QToolButton>

#include <utility>

namespace ze6r {

void printBoilingCurves(Program& p, const std::array<std::array<QString, 3>, 22>& grid, QPrinter& printer)
{
    // A zero or negative density in the settings counts as unset and gives 300 dots per inch, for
    // each axis on its own.
    const int dpiX = p.settings.printerDpiX > 0 ? p.settings.printerDpiX : 300;
    const int dpiY = p.settings.printerDpiY > 0 ? p.settings.printerDpiY : 300;
    const Drawing page = boilingPage(grid, headingFileName(p.chrom.fileName, p.chrom.dataFolder), dpiX, dpiY);
    // The resolution has to be set before the painter begins, and it matches the horizontal
    // density the page was laid out for.
    printer.setResolution(dpiX);
    QPainter painter;
    if (!painter.begin(&printer))
        throw IoError(printer.outputFileName(), QStringLiteral("печать не удалась"));
    painter.fillRect(QRect(0, 0, page.width, page.height), Qt::white);
    paintDrawing(painter, page);
    painter.end();
}

}  // namespace ze6r

TForm11::TForm11(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Графики выкипания"));
    setFixedSize(536, 383);
    StringGrid1 = new QTableWidget(22, 3, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    for (int r = 0; r < 21; ++r) StringGrid1->setRowHeight(r, 14);
    StringGrid1->setRowHeight(21, 17);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setStyleSheet(QStringLiteral("QTableWidget { background: silver; color: navy; gridline-color: gray; }"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(7);
    StringGrid1->setFont(f);
    // QTableWidget returns null for a cell without an item. Filling all 66 here lets gridTexts and
    // FormActivate use item() unchecked.
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 3; ++c) StringGrid1->setItem(r, c, new QTableWidgetItem());
    StringGrid1->item(0, 0)->setText(QStringLiteral("Уб. %"));
    StringGrid1->item(0, 1)->setText(QStringLiteral("по весу"));
    StringGrid1->item(0, 2)->setText(QStringLiteral("по объему"));
    // the headings read whole in the grid's small font
    const int widths[3] = {40, 42, 40};
    int gridWidth = 2;
    for (int c = 0; c < 3; ++c) {
        // A heading measuring 45 pixels needs 53 with its margin, so it widens a 40-pixel column;
        // a 30-pixel one leaves it at 40.
        const int heading = QFontMetrics(f).horizontalAdvance(StringGrid1->item(0, c)->text()) + 8;
        StringGrid1->setColumnWidth(c, std::max(widths[c], heading));
        gridWidth += StringGrid1->columnWidth(c);
    }
    // With the scroll bars off, the grid must hold every row: 21 * 14 + 17 + 2 = 313 pixels.
    StringGrid1->setGeometry(8, 8, gridWidth, 21 * 14 + 17 + 2);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(160, 8, 361, 321);
    // Empty curves give the label a plot before the first activation.
    Image1->setPixmap(QPixmap::fromImage(ze6r::drawingImage(ze6r::boilingPlot(ze6r::BoilingCurves{}))));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("?"));
    SpeedButton1->setToolTip(QStringLiteral("Подсказка"));
    SpeedButton1->setGeometry(8, 340, 28, 28);
    SpeedButton22 = new QToolButton(this);
    SpeedButton22->setObjectName(QStringLiteral("SpeedButton22"));
    SpeedButton22->setText(QStringLiteral("П"));
    SpeedButton22->setToolTip(QStringLiteral("Печать таблицы и графиков"));
    SpeedButton22->setGeometry(44, 340, 28, 28);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton22, &QToolButton::clicked, this, [this] { SpeedButton22Click(); });
    CsvButton = new QToolButton(this);
    CsvButton->setObjectName(QStringLiteral("CsvButton"));
    CsvButton->setText(QStringLiteral("CSV"));
    CsvButton->setToolTip(QStringLiteral("Запись таблицы в файл CSV"));
    CsvButton->setGeometry(76, 340, 28, 28);
    connect(CsvButton, &QToolButton::clicked, this, [this] { CsvButtonClick(); });
}

// Row 0 is included, so the printout gets the headings too.
std::array<std::array<QString, 3>, 22> TForm11::gridTexts() const
{
    std::array<std::array<QString, 3>, 22> g;
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 3; ++c) g[r][c] = StringGrid1->item(r, c)->text();
    return g;
}

void TForm11::FormActivate()
{
    // The message box of a failed computation takes the activation away and gives it back: that
    // return is not a new request, or the message would come back for ever.
    if (std::exchange(afterMessage, false)) return;
    // If the computation throws, no cell or picture has been touched yet, and the previous curves
    // stay.
    ze6r::runAction(p.ui, informing, [this] {
        const ze6r::BoilingCurves c = ze6r::computeBoilingCurves(p);
        // Starts at 1 to keep the headings written by the constructor.
        for (int r = 1; r < 22; ++r)
            for (int col = 0; col < 3; ++col) StringGrid1->item(r, col)->setText(c.grid[r][col]);
        Image1->setPixmap(QPixmap::fromImage(ze6r::drawingImage(ze6r::boilingPlot(c))));
    });
    // Pairs with leaveHelpTopic in event. The early return above skips it because the topic was
    // not left while the message was open.
    ze6r::enterHelpTopic(p, 23);
}

void TForm11::SpeedButton1Click() { ze6r::openHelp(p); }

void TForm11::SpeedButton22Click()
{
    // printer_ is null until setPrinter is called, so it is not dereferenced here.
    QPrinter& printer = ze6r::printerFor(this, printer_);
    ze6r::runAction(p.ui, [&] {
        ze6r::printOnPrinter(p, printer, QStringLiteral("boiling.pdf"), [&] {
            ze6r::printBoilingCurves(p, gridTexts(), printer);
            // Failure to start printing arrives as an IoError, never as false.
            return true;
        });
    });
}

void TForm11::CsvButtonClick()
{
    ze6r::runAction(p.ui, [this] { ze6r::exportBoilingCurvesCsv(p); });
}

bool TForm11::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        FormActivate();
    } else if (e->type() == QEvent::WindowDeactivate) {
        // A failed computation runs in this order: the message opens, deactivation sets
        // afterMessage, the message closes, and the next activation clears the flag without
        // computing.
        if (informing)
            afterMessage = true;  // our own message box: the window is still the one in use
        else
            ze6r::leaveHelpTopic(p, 23);
    }
    return QWidget::event(e);
}
