/*
 * The window of the group composition and the printing of its page. The window computes no
 * results: refresh copies p.composition into two grids, three pictures and two octane labels, so
 * it has to run again after each new computation. Buttons and keys end in the same click methods,
 * and the keys reach them through an event filter on the child widgets or through the form's own
 * event handler.
 */
#include "groups/grsost.h"

#include "app/action.h"
#include "exchange/exchange_road.h"
#include "app/help_text.h"
#include "app/program.h"
#include "common/io_error.h"
#include "groups/group_composition.h"
#include "groups/group_painter.h"
#include "platform/printing.h"
#include "report/report_pdf.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>

namespace {

QTableWidget* makeGrid(QWidget* parent, const QString& name, int y)
{
    // The 9 x 16 cells match GroupGrid, which showGrid copies index by index.
    auto* g = new QTableWidget(9, 16, parent);
    g->setObjectName(name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    // The minimum goes first: Qt keeps sections at least that large, and the style's own minimum
    // can exceed the 14-pixel rows set below.
    g->horizontalHeader()->setMinimumSectionSize(1);
    g->verticalHeader()->setMinimumSectionSize(1);
    g->horizontalHeader()->setDefaultSectionSize(35);
    g->verticalHeader()->setDefaultSectionSize(14);
    g->setColumnWidth(0, 66);
    g->setColumnWidth(15, 42);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setFocusPolicy(Qt::NoFocus);
    g->setStyleSheet(QStringLiteral("QTableWidget { background: silver; color: navy; gridline-color: gray; }"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(7);
    g->setFont(f);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 16; ++c) {
            // A QTableWidget cell has no item until one is set, and showGrid uses item() without a
            // null check.
            auto* item = new QTableWidgetItem();
            if (c > 0 && r > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, c, item);
        }
    // With the scroll bars off, all the cells must fit: 66 + 490 + 42 + 2 = 600 wide and 126 + 2 =
    // 128 high, the 2 being room for the frame.
    g->setGeometry(8, y, 66 + 14 * 35 + 42 + 2, 9 * 14 + 2);
    return g;
}

QToolButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QString& hint, int x)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(x, 410, 28, 28);
    return b;
}

QLabel* makeImage(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    return l;
}

// The label shows the picture of drawing; shown is what it was last drawn from.
void showPicture(QLabel* label, ze6r::Drawing& shown, ze6r::Drawing drawing)
{
    // Equal drawings skip the rendering. The null test makes sure that the first call paints,
    // whatever shown holds by default.
    if (drawing == shown && !label->pixmap().isNull()) return;
    label->setPixmap(QPixmap::fromImage(ze6r::drawingImage(drawing)));
    shown = std::move(drawing);
}

void showGrid(QTableWidget* g, const ze6r::GroupGrid& texts)
{
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 16; ++c) g->item(r, c)->setText(texts[r][c]);
}

}  // namespace

namespace ze6r {

// The page is composed completely before the painter begins, so an unreadable tablr.txt throws
// before any output is started.
void printGroupComposition(Program& p, QPrinter& printer)
{
    const int dpiX = p.settings.printerDpiX > 0 ? p.settings.printerDpiX : 300;
    const int dpiY = p.settings.printerDpiY > 0 ? p.settings.printerDpiY : 300;
    // Has to precede the measuring: text widths come from the printer's metrics, which follow its
    // resolution, and the page is laid out in dots of dpiX.
    printer.setResolution(dpiX);
    const auto width = [&printer](const QString& text, int points) { return paintedTextWidth(&printer, text, points); };
    // The printable width is taken in the same dots, so 8 inches at 300 dpi allow a table of 2400.
    const Drawing page = groupCompositionPage(p, dpiX, dpiY, width, printer.pageLayout().paintRectPixels(dpiX).width());
    QPainter painter;
    if (!painter.begin(&printer))
        throw IoError(printer.outputFileName(), QStringLiteral("печать не удалась"));
    paintDrawing(painter, page);
    painter.end();
}

}  // namespace ze6r

// The form keeps a reference to program, which therefore has to outlive it.
TForm8::TForm8(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Групповой состав"));
    setFixedSize(632, 447);
    StringGrid1 = makeGrid(this, QStringLiteral("StringGrid1"), 8);
    // The second grid starts at 142 and, being 128 high, ends at 270, where the row of octane
    // labels begins.
    StringGrid2 = makeGrid(this, QStringLiteral("StringGrid2"), 8 + 9 * 14 + 8);
    // The three label sizes equal the default sizes of the drawing functions, which refresh calls
    // without sizes. Change both together, or the pictures are cut off or leave a gap.
    Image1 = makeImage(this, QStringLiteral("Image1"), 8, 290, 225, 105);
    Image2 = makeImage(this, QStringLiteral("Image2"), 240, 290, 313, 105);
    Image3 = makeImage(this, QStringLiteral("Image3"), 560, 290, 33, 105);
    Label3 = new QLabel(QStringLiteral("Октановое число по ИМ:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setToolTip(QStringLiteral("по исследовательскому методу"));
    Label3->setGeometry(8, 270, 150, 16);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(160, 270, 70, 16);
    Label4 = new QLabel(QStringLiteral("по РМ:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setToolTip(QStringLiteral("по РМ НИИ НП"));
    Label4->setGeometry(240, 270, 50, 16);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(290, 270, 70, 16);
    SpeedButton1 = makeButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("?"), QStringLiteral("Подсказка (F1)"), 8);
    SpeedButton2 = makeButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Ср"), QStringLiteral("Сравнение с образцами (F3)"), 40);
    SpeedButton4 = makeButton(this, QStringLiteral("SpeedButton4"), QStringLiteral("Обр"), QStringLiteral("Запись в качестве образца (F2)"), 72);
    SpeedButton3 = makeButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("П"), QStringLiteral("Печать таблиц и графиков"), 104);
    SpeedButton5 = makeButton(this, QStringLiteral("SpeedButton5"), QStringLiteral("→"), QStringLiteral("Далее: графики выкипания (Enter)"), 596);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    CsvButton = makeButton(this, QStringLiteral("CsvButton"), QStringLiteral("CSV"),
                           QStringLiteral("Запись таблиц и октановых чисел в файл CSV"), 136);
    connect(CsvButton, &QToolButton::clicked, this, [this] { CsvButtonClick(); });
    ReportButton = makeButton(this, QStringLiteral("ReportButton"), QStringLiteral("Отчёт"),
                              QStringLiteral("Отчёт о составе бензина с нормами стандарта (PDF и CSV)"), 168);
    ReportButton->setFixedWidth(48);
    connect(ReportButton, &QToolButton::clicked, this, [this] { ReportButtonClick(); });
    // Gives the index of the chosen standard, or -1 when the dialog is cancelled. The list is not
    // editable, so the chosen text is one of the entries; with equal entries the first index is
    // returned.
    chooseStandard = [this](const QStringList& standards) {
        bool ok = false;
        const QString chosen = QInputDialog::getItem(this, QStringLiteral("Отчёт"), QStringLiteral("Нормы стандарта:"),
                                                     standards, 0, false, &ok);
        return ok ? static_cast<int>(standards.indexOf(chosen)) : -1;
    };
    // The form sees the keys before its controls do.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    refresh();
}

// Safe to repeat at any time, since unchanged pictures are not rendered again.
void TForm8::refresh()
{
    const ze6r::GroupComposition& r = p.composition;
    ze6r::GroupComposition labels;
    ze6r::setGroupGridLabels(labels);
    // Before the first run the tables show their fixed texts only.
    const ze6r::GroupGrid& weight = r.computed ? r.weightGrid : labels.weightGrid;
    const ze6r::GroupGrid& volume = r.computed ? r.volumeGrid : labels.volumeGrid;
    showGrid(StringGrid1, weight);
    showGrid(StringGrid2, volume);
    showPicture(Image1, shownBars_, ze6r::groupBarsImage(r));
    showPicture(Image2, shownCarbon_, ze6r::carbonBarsImage(r));
    showPicture(Image3, shownLegend_, ze6r::groupLegendImage());
    Label1->setText(r.computed ? ze6r::octaneText(r.researchOctane) : QString());
    // Tested separately from computed, because a run can succeed while its РМ step fails; the
    // label then stays empty beside a valid research octane number.
    Label2->setText(r.rmComputed ? ze6r::octaneText(r.rmOctane) : QString());
}

void TForm8::SpeedButton1Click() { ze6r::openHelp(p); }

void TForm8::SpeedButton2Click() { p.ui.show(ze6r::Window::Samples); }

void TForm8::SpeedButton3Click()
{
    QPrinter& printer = ze6r::printerFor(this, printer_);
    // The page can throw IoError from its text file or from the printer, so the work runs inside
    // the action; true is returned just when the page was painted to its end.
    ze6r::runAction(p.ui, [&] {
        ze6r::printOnPrinter(p, printer, QStringLiteral("groups.pdf"), [&] {
            ze6r::printGroupComposition(p, printer);
            return true;
        });
    });
}

void TForm8::SpeedButton4Click()
{
    ze6r::runAction(p.ui, [this] { ze6r::saveGroupSample(p); });
}

void TForm8::CsvButtonClick()
{
    ze6r::runAction(p.ui, [this] { ze6r::exportGroupCompositionCsv(p); });
}

void TForm8::ReportButtonClick()
{
    ze6r::runAction(p.ui, [this] { ze6r::exportFuelReport(p, chooseStandard); });
}

void TForm8::SpeedButton5Click()
{
    // Unlike the window of samples, which opens beside this one, the boiling curves replace it.
    hide();
    p.ui.show(ze6r::Window::Boiling);
}

// Returns true when the key was used, which tells both callers to stop its further handling.
// Return and Enter are the main and the keypad key.
bool TForm8::handleKey(int key)
{
    switch (key) {
    case Qt::Key_F1: SpeedButton1Click(); return true;
    case Qt::Key_F2: SpeedButton4Click(); return true;
    case Qt::Key_F3: SpeedButton2Click(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: SpeedButton5Click(); return true;
    default: return false;
    }
}

bool TForm8::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
        // Show arrives again whenever the hidden window reappears, and placed then preserves the
        // position the user gave it. On a free area of 1920 x 1040 at the origin, the centre (959,
        // 519) less the form's (315, 223) puts the corner at (644, 296).
        if (!placed) {
            // The window opens in the middle of the screen the first time.
            if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
            placed = true;
        }
        break;
    case QEvent::WindowActivate:
        // Activation and deactivation pass the same topic number, so a change has to be made in
        // both places.
        ze6r::enterHelpTopic(p, 20);
        break;
    case QEvent::WindowDeactivate:
        ze6r::leaveHelpTopic(p, 20);
        break;
    case QEvent::KeyPress:
        if (handleKey(static_cast<QKeyEvent*>(e)->key())) return true;
        break;
    default: break;
    }
    return QWidget::event(e);
}

// Runs before the watched child sees the event. A used key is stopped here and so acts once; an
// unused one goes on to the child as usual.
bool TForm8::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(e)->key())) return true;
    return QWidget::eventFilter(watched, e);
}
