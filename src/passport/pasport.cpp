#include "passport/pasport.h"

#include "app/action.h"
#include "app/help_text.h"
#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "passport/passport.h"
#include "platform/widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QScopedValueRollback>
#include <QToolButton>

#include <algorithm>

using namespace ze6r;

namespace {

constexpr int kColumnWidth = 165;
// The value column widens to its longest text up to this; a text still longer is cut at the
// edge and shows whole in its tooltip.
constexpr int kWidestValueColumn = 520;
constexpr int kRowHeight = 16;
constexpr int kLastRowHeight = 20;
constexpr int kGridLeft = 4;
constexpr int kGridTop = 4;
constexpr int kHelpTopic = 13;

QTableWidgetItem* cellItem(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

// A text wider than its cell is cut at the edge, as on a printed form; the cell then shows it
// whole in its tooltip.
void tipIfCut(QTableWidgetItem* item)
{
    const QTableWidget* g = item->tableWidget();
    const int margins = ze6r::gridCellMargins(g);
    const bool cut = QFontMetrics(g->font()).horizontalAdvance(item->text()) + margins > g->columnWidth(item->column());
    const QString tip = cut ? item->text() : QString();
    if (item->toolTip() != tip) item->setToolTip(tip);
}

}  // namespace

TForm4::TForm4(Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Паспорт хроматограммы"));

    StringGrid1 = new QTableWidget(kPassportRows, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, kColumnWidth);
    StringGrid1->setColumnWidth(1, kColumnWidth);
    StringGrid1->verticalHeader()->setMinimumSectionSize(kRowHeight);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int r = 0; r < kPassportRows; ++r)
        StringGrid1->setRowHeight(r, r == kPassportRows - 1 ? kLastRowHeight : kRowHeight);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);  // a click decides
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Texts longer than a cell are cut at its edge, as on a printed form, in the program's small
    // font, the one of the picture, in which the labels of regn.txt fit their 165 pixels.
    StringGrid1->setTextElideMode(Qt::ElideNone);
    StringGrid1->setWordWrap(false);
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    StringGrid1->setFont(small);
    for (int r = 0; r < kPassportRows; ++r) {
        StringGrid1->setItem(r, 0, cellItem(QString(), false));
        StringGrid1->setItem(r, 1, cellItem(QString(), passportRowIsText(r)));
    }

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMaxVisibleItems(kMaxDictionaryChoices);
    ComboBox1->setFont(small);
    ComboBox1->hide();

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("?"));
    SpeedButton1->setToolTip(QStringLiteral("Подсказка"));
    SpeedButton1->setAutoRaise(true);
    placeControls();

    // Another window's activation is delivered before this window's deactivation, and the main
    // window reloads the file on its activation: the question must come first.
    qApp->installEventFilter(this);

    connect(StringGrid1, &QTableWidget::cellClicked, this, &TForm4::StringGrid1Click);
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        tipIfCut(item);
        if (!filling && item->column() == 1) noteEdit();
    });
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, &TForm4::ComboBox1Select);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm4::SpeedButton1Click);

    // The labels are read once, when the window is made.
    act([this] {
        const QStringList labels = passportLabels(p);
        for (int r = 0; r < kPassportRows; ++r) StringGrid1->item(r, 0)->setText(labels.at(r));
    });
}

QStringList TForm4::valueTexts() const
{
    QStringList texts;
    for (int r = 0; r < kPassportRows; ++r) texts << StringGrid1->item(r, 1)->text();
    return texts;
}

void TForm4::refresh()
{
    ComboBox1->hide();
    choosingRow = -1;
    {
        const QScopedValueRollback<bool> quiet(filling, true);
        act([this] {
            const QStringList values = passportValues(p);
            for (int r = 0; r < kPassportRows; ++r) StringGrid1->item(r, 1)->setText(values.at(r));
        });
    }
    shown = passportShown(p, valueTexts());
    fitValueColumn();
}

void TForm4::noteEdit()
{
    p.state.passportChanged = passportEdited(p, shown, valueTexts());
    fitValueColumn();
}

void TForm4::fitValueColumn()
{
    const QFontMetrics metrics(StringGrid1->font());
    const int margins = gridCellMargins(StringGrid1);
    int width = kColumnWidth;
    for (int r = 0; r < kPassportRows; ++r)
        width = std::max(width, metrics.horizontalAdvance(StringGrid1->item(r, 1)->text()) + margins);
    width = std::min(width, kWidestValueColumn);
    if (width != StringGrid1->columnWidth(1)) {
        StringGrid1->setColumnWidth(1, width);
        placeControls();
    }
    for (int r = 0; r < kPassportRows; ++r) tipIfCut(StringGrid1->item(r, 1));
}

void TForm4::placeControls()
{
    const int frame = 2 * StringGrid1->frameWidth();
    StringGrid1->setGeometry(kGridLeft, kGridTop, StringGrid1->columnWidth(0) + StringGrid1->columnWidth(1) + frame,
                             (kPassportRows - 1) * kRowHeight + kLastRowHeight + frame);
    ComboBox1->setFixedWidth(StringGrid1->columnWidth(1));
    const int bottom = StringGrid1->geometry().bottom() + 6;
    SpeedButton1->setGeometry(StringGrid1->geometry().right() - 24, bottom, 25, 25);
    setFixedSize(StringGrid1->geometry().right() + kGridLeft + 1, bottom + 25 + 6);
}

bool TForm4::act(const std::function<void()>& action)
{
    return runAction(p.ui, informing, action);
}

bool TForm4::event(QEvent* e)
{
    // The window's own message box takes the activation for a moment: that is no leaving and no
    // new visit, or a message from the activation would come back for ever.
    if (!informing) {
        if (e->type() == QEvent::WindowActivate) FormActivate();
        else if (e->type() == QEvent::WindowDeactivate) FormDeactivate();
    }
    return QWidget::event(e);
}

bool TForm4::eventFilter(QObject* watched, QEvent* e)
{
    if (active && !informing && e->type() == QEvent::WindowActivate && watched != this && watched->isWidgetType()) {
        const auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        // a drop-down list of this window is no leaving of it
        if (w->isWindow() && type != Qt::Popup && type != Qt::ToolTip) FormDeactivate();
    }
    return QWidget::eventFilter(watched, e);
}

void TForm4::FormActivate()
{
    if (active) return;
    active = true;
    enterHelpTopic(p, kHelpTopic);
    // Edits not yet saved nor dropped by a reload stay on the grid; otherwise it shows the
    // chromatogram as it is now.
    if (!p.state.passportChanged) refresh();
}

void TForm4::FormDeactivate()
{
    if (!active) return;
    active = false;
    // An open cell editor hands its text to the grid first.
    StringGrid1->setCurrentIndex(QModelIndex());
    ComboBox1->hide();
    // Without an open chromatogram there is no file to copy the passport into.
    const bool fileOpen = !p.chrom.fileName.isEmpty();
    if (p.state.passportChanged && fileOpen && p.ui.confirm(QStringLiteral("Файл изменен. Сохранить его?"))) {
        act([this] {
            PassportValues v;
            if (!passportFromGrid(p, valueTexts(), v)) return;
            const QString written = saveWithPassport(p, v);
            if (!written.isEmpty())
                p.ui.report(QStringLiteral("Паспорт записан в новый файл ") + QDir::toNativeSeparators(written));
        });
    }
    leaveHelpTopic(p, kHelpTopic);
}

void TForm4::StringGrid1Click(int row, int column)
{
    // A list left open for another row goes away with any click on the grid.
    ComboBox1->hide();
    choosingRow = -1;
    if (column != 1) return;
    if (passportRowIsText(row)) {
        StringGrid1->editItem(StringGrid1->item(row, 1));
        return;
    }
    const QString dictionary = passportDictionary(row);
    if (dictionary.isEmpty()) return;
    QStringList lines;
    if (!act([&] { lines = readDictionary(p, dictionary); })) return;
    choosingRow = row;
    ComboBox1->clear();
    ComboBox1->addItems(lines);
    // the list shows its lines whole, also those wider than the column
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, ComboBox1->fontMetrics().horizontalAdvance(line));
    ComboBox1->view()->setMinimumWidth(widest + 2 * gridCellMargins(StringGrid1) +
                                       ComboBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const QString shown = StringGrid1->item(row, 1)->text();
    ComboBox1->setCurrentIndex(shown.isEmpty() ? -1 : static_cast<int>(lines.indexOf(shown)));
    ComboBox1->move(StringGrid1->x() + StringGrid1->columnViewportPosition(1) + StringGrid1->frameWidth(),
                    StringGrid1->y() + 17 * row);
    ComboBox1->show();
    ComboBox1->raise();
    ComboBox1->setFocus();
}

void TForm4::ComboBox1Select(int index)
{
    if (choosingRow < 0 || index < 0) return;
    StringGrid1->item(choosingRow, 1)->setText(ComboBox1->itemText(index));
    choosePassportLine(p, choosingRow, index);
    choosingRow = -1;
    ComboBox1->hide();
    noteEdit();
}

void TForm4::SpeedButton1Click()
{
    p.helpTopic = kHelpTopic;
    openHelp(p);
}
