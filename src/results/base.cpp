/*
 * Prints the theme table or the trend plot and runs the window that shows them. The data lives in
 * p.theme: a button handler calls an action on the program through act(), and refresh() then
 * rebuilds the widgets from that state, so handlers seldom touch the widgets themselves. The plot
 * is kept in picture_, on which the ruler and the drag rectangle are drawn and removed by
 * exclusive-or. event() sorts a loss of focus into own dialog, other program or other window, and
 * the flags it sets decide whether the theme is activated or left.
 */
#include "results/base.h"

#include "app/action.h"
#include "app/help_text.h"
#include "app/program.h"
#include "exchange/exchange_road.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "groups/group_painter.h"
#include "platform/picture_files.h"
#include "results/results_print.h"
#include "results/themes.h"
#include "results/trend.h"
#include "platform/printing.h"
#include "platform/widgets.h"

#include <QApplication>
#include <QWindow>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace ze6r {

namespace {

// A setting of 0 or below counts as not set and gives 300.
int dpiOf(std::int16_t dpi) { return dpi > 0 ? dpi : 300; }

// begin() fails when the printer cannot start the job; throwing here stops the caller before it
// draws on an inactive painter.
void beginPage(QPainter& painter, QPrinter& printer)
{
    if (!painter.begin(&printer)) throw IoError(printer.outputFileName(), QStringLiteral("печать не удалась"));
}

}  // namespace

void printThemeTable(Program& p, QPrinter& printer)
{
    const int dpiX = dpiOf(p.settings.printerDpiX), dpiY = dpiOf(p.settings.printerDpiY);
    // Set before the painter starts, because a QPrinter does not take a new resolution during a
    // job. The page height asked for next is in dots of this resolution.
    printer.setResolution(dpiX);
    const int pageHeight = printer.pageLayout().paintRectPixels(dpiX).height();
    const std::vector<Drawing> pages = themeTablePages(p, dpiX, dpiY, pageHeight);
    QPainter painter;
    beginPage(painter, printer);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // begin() has already opened the first page, so a new one is asked for from the second
        // drawing on. Asking after the drawing instead would leave a blank sheet at the end.
        if (i > 0) printer.newPage();
        paintDrawing(painter, pages[i]);
    }
    painter.end();
}

void printTrend(Program& p, QPrinter& printer)
{
    const int dpiX = dpiOf(p.settings.printerDpiX), dpiY = dpiOf(p.settings.printerDpiY);
    printer.setResolution(dpiX);
    const Drawing page = trendPage(p, dpiX, dpiY);
    QPainter painter;
    beginPage(painter, printer);
    paintDrawing(painter, page);
    painter.end();
}

void printResults(Program& p, QPrinter& printer, bool trendVisible)
{
    if (trendVisible)
        printTrend(p, printer);
    else
        printThemeTable(p, printer);
}

int exportTrendPicture(Program& p, const QImage& picture)
{
    // the same counter and writers as the chromatogram's pictures, so a trend picture never
    // overwrites one and is never left half-written
    return writeNumberedPicture(p, picture);
}

}  // namespace ze6r

namespace {

// The parent owns the label, and x and y count from the parent's corner, so a label in a panel
// moves with the panel.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h = 16)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

QToolButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QString& hint, int x, int y)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    // A click leaves the keyboard focus where it was, for example in the grid or in the name
    // field.
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(x, y, 28, 26);
    return b;
}

// A widget made later lies above its earlier siblings, so the order in which the constructor makes
// panels and controls decides what covers what.
QGroupBox* makePanel(QWidget* parent, const QString& name, const QString& title, int x, int y, int w, int h)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    // A panel covers what lies under it (the plot's panel lies over the table's controls).
    g->setAutoFillBackground(true);
    g->setGeometry(x, y, w, h);
    return g;
}

constexpr int kGridColumnWidth = 72;

}  // namespace

// Builds the widgets for the table, the naming step and the plot at once, at fixed places that
// partly overlap; refresh() later shows those that belong to the current view. Qt::Window keeps
// this a window of its own even with a parent, and the fixed size fits the absolute coordinates.
TForm9::TForm9(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Накопление данных по результатам анализов"));
    setFixedSize(558, 447);

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(16, 16, 529, 313);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(kGridColumnWidth);
    // The minimum is lowered first so that the style's own smallest row height does not hold the
    // rows above 16 pixels.
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->setDefaultSectionSize(16);
    // The grid is a view of p.theme.grid, and showGrid() writes the cell texts anew on a refresh,
    // so text typed into a cell would not reach the data.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setStyleSheet(QStringLiteral("QTableWidget { background: silver; color: navy; gridline-color: gray; }"));
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPointSize(8);
    StringGrid1->setFont(gridFont);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid1DblClick(); });

    makeLabel(this, QStringLiteral("Label6"), QStringLiteral("Веществ (столбцов):"), 16, 334, 140);
    Label7 = makeLabel(this, QStringLiteral("Label7"), QString(), 160, 334, 40);
    makeLabel(this, QStringLiteral("Label8"), QStringLiteral("Записей (строк):"), 210, 334, 120);
    Label9 = makeLabel(this, QStringLiteral("Label9"), QString(), 334, 334, 50);

    auto* themePanel = makePanel(this, QStringLiteral("Panel1"), QStringLiteral("Тема"), 16, 352, 180, 50);
    Label3 = makeLabel(themePanel, QStringLiteral("Label3"), QString(), 8, 22, 100);
    Label3->setToolTip(QStringLiteral("Тема (объект наблюдения)"));
    SpeedButton2 = makeButton(themePanel, QStringLiteral("SpeedButton2"), QStringLiteral("…"),
                              QStringLiteral("Выбор темы (объекта наблюдения)"), 112, 18);
    SpeedButton3 = makeButton(themePanel, QStringLiteral("SpeedButton3"), QStringLiteral("N"), QStringLiteral("Открытие новой темы"), 144, 18);

    auto* resultPanel = makePanel(this, QStringLiteral("Panel2"), QStringLiteral("Текущий результат:"), 204, 352, 341, 50);
    Label4 = makeLabel(resultPanel, QStringLiteral("Label4"), QStringLiteral("Файл"), 8, 16, 150);
    Label18 = makeLabel(resultPanel, QStringLiteral("Label18"), QString(), 260, 16, 76);
    Label5 = makeLabel(resultPanel, QStringLiteral("Label5"), QStringLiteral("Комментарий"), 8, 32, 328);

    SpeedButton4 = makeButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("?"), QStringLiteral("Подсказка"), 16, 410);
    SpeedButton1 = makeButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("A"),
                              QStringLiteral("Добабление текущего результата в таблицу активной темы"), 52, 410);
    SpeedButton5 = makeButton(this, QStringLiteral("SpeedButton5"), QStringLiteral("D"), QStringLiteral("Удаление строки таблицы"), 84, 410);
    SpeedButton6 = makeButton(this, QStringLiteral("SpeedButton6"), QStringLiteral("Гр"), QStringLiteral("График"), 116, 410);
    SpeedButton16 = makeButton(this, QStringLiteral("SpeedButton16"), QStringLiteral("П"),
                               QStringLiteral("Печать таблицы или изображения"), 148, 410);
    CsvButton = makeButton(this, QStringLiteral("CsvButton"), QStringLiteral("CSV"),
                           QStringLiteral("Запись таблицы темы в файл CSV"), 178, 410);
    // Narrower than makeButton's 28 pixels: from 178 the button would reach 206 and run under
    // Panel5, which begins at 204. With 24 it ends at 202.
    CsvButton->setGeometry(178, 410, 24, 26);

    Panel5 = makePanel(this, QStringLiteral("Panel5"), QString(), 204, 404, 341, 40);
    Label17 = makeLabel(Panel5, QStringLiteral("Label17"), QStringLiteral("Вид результата:"), 6, 12, 240);
    // Lies over the right part of Label17, which reaches from 6 to 246. It is made after the label
    // and so stays on top, and refresh() shows it just for the naming step.
    Edit1 = new QLineEdit(Panel5);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(16);
    Edit1->setGeometry(120, 10, 140, 22);
    SpeedButton7 = makeButton(Panel5, QStringLiteral("SpeedButton7"), QStringLiteral("Далее"), QStringLiteral("Назвать тему, открыть файл"), 268, 8);
    SpeedButton7->setGeometry(268, 8, 66, 26);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(6, 4, ze6r::kTrendWidth, ze6r::kTrendHeight);
    // Keeps the picture's first pixel at the label's corner, so a mouse position in the label is
    // used directly as a position in the picture.
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label has no mouse handlers of its own; its presses, moves and releases reach
    // imagePress, imageMove and imageRelease through eventFilter().
    Image1->installEventFilter(this);
    Image1->setMouseTracking(true);

    // Made after the table's controls, so it covers the lower part of the window while the plot is
    // on show. The print button is no child of it, which is why refresh() has to raise that
    // button.
    Panel4 = makePanel(this, QStringLiteral("Panel4"), QString(), 6, 328, 545, 116);
    auto* measured = makePanel(Panel4, QStringLiteral("Panel6"), QString(), 6, 4, 250, 54);
    measured->setToolTip(QStringLiteral("Измерено линейкой"));
    Label10 = makeLabel(measured, QStringLiteral("Label10"), QStringLiteral("Дата"), 6, 8, 80);
    Label10->setToolTip(QStringLiteral("Дата (примерно)"));
    Label11 = makeLabel(measured, QStringLiteral("Label11"), QStringLiteral("Время"), 90, 8, 70);
    Label11->setToolTip(QStringLiteral("Дней от начала"));
    Label12 = makeLabel(measured, QStringLiteral("Label12"), QStringLiteral("Содерж."), 166, 8, 78);
    Label12->setToolTip(QStringLiteral("%"));
    auto* fitted = makePanel(Panel4, QStringLiteral("Panel7"), QString(), 262, 4, 276, 54);
    fitted->setToolTip(QStringLiteral("Параметры спрямления"));
    Label13 = makeLabel(fitted, QStringLiteral("Label13"), QStringLiteral("a"), 6, 8, 86);
    Label13->setToolTip(QStringLiteral("Наклон"));
    Label14 = makeLabel(fitted, QStringLiteral("Label14"), QStringLiteral("b"), 96, 8, 86);
    Label14->setToolTip(QStringLiteral("Начальное значение"));
    Label15 = makeLabel(fitted, QStringLiteral("Label15"), QStringLiteral("r"), 186, 8, 86);
    Label15->setToolTip(QStringLiteral("Коэффициент корреляции"));
    // each reading has its caption under it: the readings themselves are bare numbers
    Label10Caption = makeLabel(measured, QStringLiteral("Label10Caption"), QStringLiteral("дата"), 6, 30, 80);
    Label11Caption = makeLabel(measured, QStringLiteral("Label11Caption"), QStringLiteral("время, дней"), 90, 30, 74);
    Label12Caption = makeLabel(measured, QStringLiteral("Label12Caption"), QStringLiteral("содерж., %"), 166, 30, 78);
    Label13Caption = makeLabel(fitted, QStringLiteral("Label13Caption"), QStringLiteral("наклон a"), 6, 30, 86);
    Label14Caption = makeLabel(fitted, QStringLiteral("Label14Caption"), QStringLiteral("начальное b"), 96, 30, 86);
    Label15Caption = makeLabel(fitted, QStringLiteral("Label15Caption"), QStringLiteral("корреляция r"), 186, 30, 86);
    for (QLabel* l : {Label10Caption, Label11Caption, Label12Caption, Label13Caption, Label14Caption, Label15Caption}) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(7);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: gray;"));
    }
    // The readings use a fixed-width font, so the digits keep their places while the ruler moves.
    for (QLabel* l : {Label10, Label11, Label12, Label13, Label14, Label15}) {
        QFont f(QStringLiteral("Courier New"));
        f.setStyleHint(QFont::Monospace);
        f.setPointSize(8);
        l->setFont(f);
    }
    Label16 = makeLabel(Panel4, QStringLiteral("Label16"), QStringLiteral("Вещество: "), 6, 64, 300);
    Label16->setToolTip(QStringLiteral("Выбранное вещество"));
    SpeedButton9 = makeButton(Panel4, QStringLiteral("SpeedButton9"), QStringLiteral("▭"), QStringLiteral("Прямоугольный фрагмент"), 6, 84);
    SpeedButton11 = makeButton(Panel4, QStringLiteral("SpeedButton11"), QStringLiteral("О"), QStringLiteral("Обзор "), 38, 84);
    SpeedButton27 = makeButton(Panel4, QStringLiteral("SpeedButton27"), QStringLiteral("З"), QStringLiteral("Запись изображения в файл"), 70, 84);
    SpeedButton8 = makeButton(Panel4, QStringLiteral("SpeedButton8"), QStringLiteral("←"), QStringLiteral("Назад к таблице"), 508, 84);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
    connect(SpeedButton11, &QToolButton::clicked, this, [this] { SpeedButton11Click(); });
    connect(SpeedButton16, &QToolButton::clicked, this, [this] { SpeedButton16Click(); });
    connect(CsvButton, &QToolButton::clicked, this, [this] { CsvButtonClick(); });
    connect(SpeedButton27, &QToolButton::clicked, this, [this] { SpeedButton27Click(); });

    // Leaving for another program and coming back into another window of this one is leaving
    // this window too: the deactivation held back then runs when that window takes the focus.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        QWidget* now = QApplication::activeWindow();
        // now is null while the program is still in the background, and equal to this when the
        // user comes straight back, which event() handles. The flag is cleared before
        // FormDeactivate(), so one absence leads to one deactivation.
        if (awayFromProgram_ && !busy_ && !QApplication::activeModalWidget() && now && now != this) {
            awayFromProgram_ = false;
            FormDeactivate();
        }
    });

    picture_ = QImage(ze6r::kTrendWidth, ze6r::kTrendHeight, QImage::Format_RGB32);
    picture_.fill(Qt::white);
    // Last, because it reaches into nearly every widget made above and draws the first picture.
    refresh();
}

// The common path of the handlers that change the theme: run the action, show the new state, then
// take the focus back if a dialog had it. busy_ is the flag that event() reads to tell such a
// dialog from the user leaving the window.
void TForm9::act(const std::function<void()>& action)
{
    ze6r::runAction(p.ui, busy_, action);
    refresh();
    endOwnDialogs();
}

void TForm9::endOwnDialogs()
{
    // A message box or dialog of this window's action gives the focus back to this window, as
    // the question was asked from here (the window manager may hand it to the box's owner).
    if (!busy_ && ownDialog_ && isVisible()) activateWindow();
}

// Derives texts, visibility and positions from p.theme alone, so it can be called after an action
// whatever that action changed. The grid serves the table and the candidates view; the picture and
// its panel replace it for the trend.
void TForm9::refresh()
{
    const ze6r::ThemeState& t = p.theme;
    Label3->setText(t.themeName);
    Label7->setText(QString::number(t.columnCount));
    Label9->setText(QString::number(t.rowCount));
    Label4->setText(t.currentFileText.isEmpty() ? QStringLiteral("Файл") : t.currentFileText);
    Label5->setText(t.currentComment);
    Label18->setText(t.currentDate);
    const bool trend = t.view == ze6r::BaseView::Trend;
    const bool candidates = t.view == ze6r::BaseView::Candidates;
    StringGrid1->setVisible(!trend);
    Image1->setVisible(trend);
    Panel4->setVisible(trend);
    Panel5->setVisible(candidates);
    Edit1->setVisible(candidates && t.namingStep);
    Label17->setText(candidates ? (t.namingStep ? ze6r::kNamePrompt : ze6r::kCandidatesPrompt) : QStringLiteral("Вид результата:"));
    if (trend) {
        // The print button stays reachable over the plot's panel.
        SpeedButton16->raise();
        // Panel4 stands at 6, 328, so the button goes to 108, 412, just right of SpeedButton27,
        // which ends at 98 inside the panel. The other branch puts it back to its place in the
        // table's button row.
        SpeedButton16->move(Panel4->x() + 102, Panel4->y() + 84);
        showTrend();
    } else {
        SpeedButton16->move(148, 410);
        showGrid();
    }
    CsvButton->setVisible(!trend && !candidates);
}

// Fills the grid from p.theme.grid, reusing the cell items that exist. The column count is that of
// the longest row and at least 1.
void TForm9::showGrid()
{
    const auto& grid = p.theme.grid;
    int columns = 1;
    for (std::size_t r = 0; r < grid.size(); ++r) columns = std::max(columns, grid.cellCount(r));
    // Remembered because resizing the grid can change the current cell, while the row mark and the
    // trend plot work on the cell the user chose. Both are -1 when no cell is current.
    const int row = StringGrid1->currentRow(), column = StringGrid1->currentColumn();
    StringGrid1->setRowCount(static_cast<int>(grid.size()));
    StringGrid1->setColumnCount(columns);
    for (int r = 0; r < static_cast<int>(grid.size()); ++r)
        for (int c = 0; c < columns; ++c) {
            QTableWidgetItem* item = StringGrid1->item(r, c);
            if (!item) StringGrid1->setItem(r, c, item = new QTableWidgetItem());
            item->setText(grid.cell(static_cast<std::size_t>(r), c));
            QFont f = StringGrid1->font();
            // Row 0 and column 0 hold the headings.
            f.setBold(r == 0 || c == 0);
            item->setFont(f);
        }
    // A column is 72 pixels unless a text of it needs more: "Дата анализа" and a long substance
    // name in bold, or a date marked "DEL ", read whole rather than cut at the cell's edge.
    const int margins = ze6r::gridCellMargins(StringGrid1);
    for (int c = 0; c < columns; ++c) {
        int width = kGridColumnWidth;
        // Measured with the item's own font, as bold headings are wider than plain text.
        for (int r = 0; r < static_cast<int>(grid.size()); ++r)
            if (const QTableWidgetItem* item = StringGrid1->item(r, c))
                width = std::max(width, QFontMetrics(item->font()).horizontalAdvance(item->text()) + margins);
        StringGrid1->setColumnWidth(c, width);
    }
    // Set back just if the cell still exists: a remembered row 5 is dropped when 5 rows, 0 to 4,
    // are left.
    if (row >= 0 && row < StringGrid1->rowCount() && column >= 0 && column < columns)
        StringGrid1->setCurrentCell(row, column);
}

void TForm9::showTrend()
{
    // Drawn afresh from the theme, which also clears a former ruler and drag rectangle. The ruler
    // must then be drawn once, because the next press starts by drawing it again to remove it.
    picture_ = ze6r::drawingImage(ze6r::screenTrendDrawing(p.theme));
    if (p.theme.scaleValid) drawRuler();
    Image1->setPixmap(QPixmap::fromImage(picture_));
    const ze6r::ThemeState& t = p.theme;
    Label13->setText(ze6r::fmtF(t.slopeA, 10, 5));
    Label14->setText(ze6r::fmtF(t.interceptB, 10, 5));
    Label15->setText(ze6r::fmtF(t.correlationR, 10, 5));
    Label16->setText(QStringLiteral("Вещество: ") + t.trendName);
    Label11Caption->setText(QStringLiteral("время, ") + ze6r::unitWordRu(t.themeUnit));
    showReadout();
}

// Exclusive-or makes a second call at the same place undo the first: red FF0000 over white FFFFFF
// gives 00FFFF, and once more gives FFFFFF. This holds while trendRulerX and the picture under the
// line stay unchanged between the calls.
void TForm9::drawRuler()
{
    const ze6r::PlotFrame f = ze6r::screenFrame();
    QPainter painter(&picture_);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QColor(Qt::red));
    painter.drawLine(p.theme.trendRulerX, f.top + 2, p.theme.trendRulerX, f.bottom - 2);
}

// Works in pairs like drawRuler(), but inverts the pen colour first, so the band looks red on
// white: 00FFFF over FFFFFF gives FF0000, and a second pass gives FFFFFF. normalized() allows a
// drag to the left or upwards.
void TForm9::drawBand()
{
    const ze6r::ThemeState& t = p.theme;
    QPainter painter(&picture_);
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(QColor(Qt::red));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(t.dragStart, t.dragCurrent).normalized());
}

// Turns the ruler's place into date, time and content with the same screen frame drawRuler() uses.
// Without a valid scale there is nothing to convert.
void TForm9::showReadout()
{
    if (!p.theme.scaleValid) return;
    const ze6r::RulerReadout r = ze6r::rulerReadout(p.theme, ze6r::screenFrame());
    Label10->setText(r.dateText);
    Label11->setText(r.timeText);
    Label12->setText(r.contentText);
}

// A press means one of two things: with a fragment armed it starts a drag, otherwise it moves the
// ruler. The ruler needs a valid scale, the same condition under which showTrend() drew it.
void TForm9::imagePress(QPoint at)
{
    ze6r::ThemeState& t = p.theme;
    if (t.trendFragmentArmed) {
        ze6r::startDrag(p, at);
        return;
    }
    if (!t.scaleValid) return;
    drawRuler();  // exclusive-or: the old ruler goes
    // Must stand between the two drawRuler() calls, as they read the ruler's place from the theme:
    // the first needs the old one, the second the new one.
    ze6r::moveTrendRuler(p, at.x());
    drawRuler();
    Image1->setPixmap(QPixmap::fromImage(picture_));
    showReadout();
}

void TForm9::imageMove(QPoint at)
{
    // Mouse tracking also delivers moves with no button held; these end here.
    if (!p.theme.dragging) return;
    drawBand();
    // drawBand() reads dragCurrent, so after an earlier move the call before this line removes the
    // old rectangle, and the one after it draws the new.
    ze6r::dragTo(p, at);
    drawBand();
    Image1->setPixmap(QPixmap::fromImage(picture_));
}

void TForm9::imageRelease(QPoint at)
{
    if (!p.theme.dragging) return;
    drawBand();
    ze6r::dragTo(p, at);
    {
        // Plain red without exclusive-or: this rectangle need not be removed, as the refresh at
        // the end of act() redraws the view. Until then it stays visible while endDrag runs.
        QPainter painter(&picture_);
        painter.setPen(QColor(Qt::red));
        painter.drawRect(QRect(p.theme.dragStart, p.theme.dragCurrent).normalized());
    }
    Image1->setPixmap(QPixmap::fromImage(picture_));
    act([&] { ze6r::endDrag(p, at); });
}

void TForm9::FormActivate()
{
    act([&] { ze6r::activateBaseWindow(p); });
}

void TForm9::FormDeactivate()
{
    act([&] { ze6r::deactivateBaseWindow(p); });
}

void TForm9::SpeedButton1Click()
{
    act([&] { ze6r::addCurrentResult(p); });
}

void TForm9::SpeedButton2Click()
{
    act([&] { ze6r::chooseTheme(p); });
}

void TForm9::SpeedButton3Click()
{
    // Cleared before the naming step, so the field does not open with the name typed last time.
    Edit1->clear();
    act([&] { ze6r::startNewTheme(p); });
}

void TForm9::SpeedButton4Click()
{
    // The help window is another window: going there is leaving this one.
    ze6r::openHelp(p);
}

void TForm9::SpeedButton5Click()
{
    // The current row is handed on as it is: -1 with no cell chosen, 0 for the heading row.
    act([&] { ze6r::toggleRowMark(p, StringGrid1->currentRow()); });
}

void TForm9::SpeedButton6Click()
{
    act([&] { ze6r::plotTrend(p, StringGrid1->currentColumn()); });
}

void TForm9::SpeedButton7Click()
{
    // The button serves both steps of Panel5, so the text is passed on even while the field is
    // hidden.
    const QString name = Edit1->text();
    act([&] { ze6r::nameNewTheme(p, name); });
}

void TForm9::SpeedButton8Click()
{
    act([&] { ze6r::backToTable(p); });
}

// Needs no refresh: the effect comes with the next press, when imagePress looks at
// trendFragmentArmed.
void TForm9::SpeedButton9Click() { ze6r::armFragment(p); }

void TForm9::SpeedButton11Click()
{
    act([&] {
        // An overview makes sense for the plot alone; in another view the action does nothing.
        if (p.theme.view == ze6r::BaseView::Trend) ze6r::drawOverview(p);
    });
}

void TForm9::CsvButtonClick()
{
    act([&] { ze6r::exportThemeCsv(p); });
}

void TForm9::SpeedButton16Click()
{
    QPrinter& printer = ze6r::printerFor(this, printer_);
    // Goes to runAction directly and not through act(), as printing changes nothing that refresh()
    // would show. The view decides what is printed: the plot for the trend, the table otherwise.
    ze6r::runAction(p.ui, busy_, [&] {
        ze6r::printOnPrinter(p, printer, QStringLiteral("results.pdf"), [&] {
            ze6r::printResults(p, printer, p.theme.view == ze6r::BaseView::Trend);
            return true;
        });
    });
    endOwnDialogs();
}

void TForm9::SpeedButton27Click()
{
    // Saves picture_ as it stands on screen, the ruler line included.
    ze6r::runAction(p.ui, busy_, [&] { ze6r::exportTrendPicture(p, picture_); });
    endOwnDialogs();
}

// The first press of the double click has already made the cell current, so marking the current
// row hits the row under the mouse.
void TForm9::StringGrid1DblClick() { SpeedButton5Click(); }

// Keeps activation and deactivation of the theme in step with the user really entering or leaving
// the window. Both events still go on to QWidget::event.
bool TForm9::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        // Coming back from a message box of our own, or from another program, is no new
        // activation: the theme on show and its marks stay.
        if (ownDialog_ || awayFromProgram_)
            ownDialog_ = awayFromProgram_ = false;
        else if (!busy_)
            FormActivate();
        break;
    case QEvent::WindowDeactivate:
        // The order of the tests matters: a running action or modal dialog counts as our own even
        // if no window is active. No active window means another program has the focus, and the
        // deactivation waits. What remains is another window of this program, which is left for at
        // once.
        if (busy_ || QApplication::activeModalWidget())
            ownDialog_ = true;
        else if (!QApplication::activeWindow())
            awayFromProgram_ = true;
        else
            FormDeactivate();
        break;
    default: break;
    }
    return QWidget::event(e);
}

// Returning true consumes the press, move and release, also those of other buttons, which do
// nothing. Other events, such as painting, go on, or the label would not show its picture.
bool TForm9::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Image1) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) imagePress(static_cast<QMouseEvent*>(e)->position().toPoint());
            return true;
        case QEvent::MouseMove: imageMove(static_cast<QMouseEvent*>(e)->position().toPoint()); return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) imageRelease(static_cast<QMouseEvent*>(e)->position().toPoint());
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, e);
}
