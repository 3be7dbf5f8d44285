#include "identification/peak_table_grid.h"

#include "app/action.h"
#include "app/former_marking.h"
#include "app/edit_steps.h"
#include "app/program.h"
#include "app/vn600u2.h"
#include "identification/peak_table.h"
#include "identification/wesed.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>

namespace ze6r {

namespace {

constexpr int kSubstanceColumn = 6;
constexpr int kRaisedPanelHeight = 120;

// The main window's buttons of the marking stage and the print button, found by their captions
// or hints so that the toolbar may be laid out freely.
void setButtonsForTable(TForm1& w)
{
    static const QStringList offInTable = {
        QStringLiteral("Редактирование комментария (C)"), QStringLiteral("Редактирование разметки (K)"),
        QStringLiteral("Наложение (N)"), QStringLiteral("Вычитание (S)"), QStringLiteral("Настройка (W)")};
    const QString print = QStringLiteral("Печать изображения");
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        const QString hint = b->toolTip().isEmpty() ? b->text() : b->toolTip();
        if (offInTable.contains(hint)) b->setEnabled(false);
        if (hint == print) b->setEnabled(true);
    }
}

QLabel* panelLabel(TForm1& w, const char* name)
{
    return w.Panel3 ? w.Panel3->findChild<QLabel*>(QLatin1String(name)) : nullptr;
}

// StaticText1 and Label5 stand above the grid in the bottom panel.
void addPanelLabels(TForm1& w)
{
    if (!w.Panel3 || panelLabel(w, "StaticText1")) return;
    auto* box = qobject_cast<QBoxLayout*>(w.Panel3->layout());
    if (!box) return;
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(w.Panel3);
    title->setObjectName(QStringLiteral("StaticText1"));
    auto* file = new QLabel(w.Panel3);
    file->setObjectName(QStringLiteral("Label5"));
    row->addWidget(title);
    row->addWidget(file);
    row->addStretch(1);
    box->insertLayout(0, row);
}

void raisePanel(TForm1& w)
{
    if (!w.Splitter1) return;
    const QList<int> sizes = w.Splitter1->sizes();
    int total = 0;
    for (int s : sizes) total += s;
    if (total <= kRaisedPanelHeight) total = w.height();
    w.Splitter1->setSizes({total - kRaisedPanelHeight, kRaisedPanelHeight});
}

// The d key on the grid clears the name of the substance cell under the cursor. The grid has no
// use for the other letters, so they stay the main window's keys (R the group composition, T the
// passport, Z the picture file) also after a click on a cell has put the focus into the grid.
class ClearKeyFilter : public QObject {
public:
    ClearKeyFilter(TForm1& w, Program& p) : QObject(w.StringGrid1), w_(w), p_(p) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
        auto* key = static_cast<QKeyEvent*>(e);
        const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
        const bool letter = (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
                            || (key->key() >= 0x0400 && key->key() <= 0x04FF);
        if (plain && letter && !isClearKey(key)) return w_.dispatchKey(key->key());
        if (!isClearKey(key) || p_.state.viewState != 4) return QObject::eventFilter(watched, e);
        const int row = w_.StringGrid1->currentRow();
        if (w_.StringGrid1->currentColumn() == kSubstanceColumn && row >= 1) {
            runAction(p_.ui, [&] { recordEdit(p_, QStringLiteral("снятие имени пика %1").arg(row), namesStep, [&] { clearPeakName(p_, row); }); });
            refillPeakTableGrid(w_, p_);
        }
        return true;
    }

private:
    // d, also on the Cyrillic layout (в stands on the key of d)
    static bool isClearKey(const QKeyEvent* key)
    {
        return key->key() == Qt::Key_D || key->key() == 0x0412;
    }

    TForm1& w_;
    Program& p_;
};

}  // namespace

void showPeakTableView(QTableWidget* grid, const PeakTableView& v)
{
    // the cursor stays where the user put it: the grid is refilled after every name change
    const int currentRow = grid->currentRow();
    const int currentColumn = grid->currentColumn();
    grid->setUpdatesEnabled(false);
    grid->clearContents();
    grid->setColumnCount(8);
    grid->setRowCount(int(v.rows.size()) + 1);
    grid->setStyleSheet(QStringLiteral("QTableWidget { background-color: silver; color: navy; }"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto put = [grid](int row, int col, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // the numbers stand right-aligned in their blanks: a number wider than its column loses
        // its leading blanks to the clip, never its last digits
        if (row >= 1 && col < kSubstanceColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, col, item);
    };
    for (int c = 0; c < 8 && c < v.headings.size(); ++c) put(0, c, v.headings[c]);
    for (int k = 1; k <= int(v.rows.size()); ++k)
        for (int c = 0; c < 8; ++c) put(k, c, v.rows[k - 1][c]);
    if (currentRow >= 0 && currentRow < grid->rowCount() && currentColumn >= 0)
        grid->setCurrentCell(currentRow, currentColumn);
    grid->setUpdatesEnabled(true);
}

void refillPeakTableGrid(TForm1& w, Program& p)
{
    if (!w.StringGrid1) return;
    runAction(p.ui, [&] {
        const PeakTableView v = fillPeakTableGrid(p);
        showPeakTableView(w.StringGrid1, v);
        if (QLabel* l = panelLabel(w, "StaticText1")) l->setText(v.caption);
        if (QLabel* l = panelLabel(w, "Label5")) l->setText(v.fileLabel);
    });
}

void runPeakTableBuild(TForm1& w, Program& p)
{
    if (p.state.viewState != 1) return;
    runAction(p.ui, [&] {
        // the marks the file held before are kept for "Вернуть прежнюю разметку"
        keepFormerMarkingAround(p, [&] { buildPeakTable(p); });
    });
    // A build refused before it began, or failed before the table stage, leaves the picture's
    // stage as it was; one that failed later shows what it had computed.
    if (p.state.viewState != 4) return;
    // the view's buttons follow the table stage first (the group composition and print buttons
    // come on), then the marking buttons the table has no use for go off
    w.refresh();
    setButtonsForTable(w);
    refillPeakTableGrid(w, p);
    raisePanel(w);
    p.helpTopic = 16;
    p.ui.redraw();
    int named = 0;
    for (int k = 1; k <= p.peaks.peakCount; ++k) named += p.peaks.peakName[k] != QStringLiteral("?");
    w.report(QStringLiteral("Таблица пиков: пиков %1, опознано %2; записаны %3 и tabl.txt")
                 .arg(p.peaks.peakCount)
                 .arg(named)
                 .arg(QFileInfo(p.chrom.fileName).fileName()));
}

void installPeakTable(TForm1& w, Program& p, std::function<TForm7*()> possible)
{
    addPanelLabels(w);
    auto build = [&w, &p] { runPeakTableBuild(w, p); };
    w.keyBindings.insert(Qt::Key_Return, build);
    w.keyBindings.insert(Qt::Key_Enter, build);
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        if (b->objectName() == QLatin1String("SpeedButton8")
            || b->toolTip() == QLatin1String("Далее: таблица пиков (Enter)"))
            QObject::connect(b, &QAbstractButton::clicked, &w, build);
    }
    if (!w.StringGrid1) return;
    QTableWidget* grid = w.StringGrid1;
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->installEventFilter(new ClearKeyFilter(w, p));

    QObject::connect(grid, &QTableWidget::cellClicked, &w, [&w, &p, possible](int row, int col) {
        TForm7* form = possible ? possible() : nullptr;
        if (!form || p.state.viewState != 4) return;
        if (col == kSubstanceColumn && row >= 1) {
            form->onNameChosen = [&w, &p] { refillPeakTableGrid(w, p); };
            form->showFor(row);
        } else {
            form->hide();
        }
    });
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, &w, [&w, &p, possible](int row, int col) {
        if (col != kSubstanceColumn || row < 1 || p.state.viewState != 4) return;
        if (TForm7* form = possible ? possible() : nullptr) form->hide();
        runAction(p.ui, [&] { recordEdit(p, QStringLiteral("снятие имени пика %1").arg(row), namesStep, [&] { clearPeakName(p, row); }); });
        refillPeakTableGrid(w, p);
    });
}

}  // namespace ze6r
