#include "identification/wesed.h"

#include "app/action.h"
#include "app/edit_steps.h"
#include "app/help_text.h"
#include "app/program.h"
#include "platform/widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kGridRows = 64;
constexpr int kHelpTopic = 19;

}  // namespace

TForm7::TForm7(ze6r::Program& program, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), p(program)
{
    setWindowTitle(QStringLiteral("Возможные вещества"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("?"));
    SpeedButton1->setToolTip(QStringLiteral("Подсказка"));
    top->addStretch(1);
    top->addWidget(SpeedButton1);
    box->addLayout(top);

    // Row 0 holds the headings, as a fixed row; rows 1..64 the candidates.
    StringGrid1 = new QTableWidget(kGridRows + 1, 3, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The narrow columns were laid out for the program's small font, the one of the picture:
    // in it the headings and the times read whole, and a row is one line high.
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    StringGrid1->setFont(small);
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(small).height() + 2);
    const int widths[3] = {122, 42, 16};
    const QString headings[3] = {QStringLiteral("Вещество"), QStringLiteral("t ориент"), QStringLiteral("Гр")};
    // A column is at least as wide as the old layout had it, and wide enough for its heading:
    // "t ориент" and "Гр" are wider in this font than 42 and 16 pixels leave for text beside
    // the cell's margins.
    const int margins = ze6r::gridCellMargins(StringGrid1);
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        const int width = std::max(widths[c], QFontMetrics(small).horizontalAdvance(headings[c]) + margins);
        StringGrid1->setColumnWidth(c, width);
        total += width;
        auto* item = new QTableWidgetItem(headings[c]);
        item->setFlags(Qt::ItemIsEnabled);
        StringGrid1->setItem(0, c, item);
    }
    box->addWidget(StringGrid1);
    // Wide enough for the caption "Возможные вещества" beside the title bar's buttons.
    resize(std::max(total + 40, 270), 320);

    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { StringGrid1DblClick(row); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ze6r::openHelp(p); });
}

void TForm7::showFor(int k)
{
    peak = k;
    listedFile = p.chrom.fileName;
    candidates = {};
    const bool listed = ze6r::runAction(p.ui, [&] { candidates = ze6r::listPossibleSubstances(p, k); });
    fillGrid();
    if (!listed) return;
    show();
    raise();
}

void TForm7::fillGrid()
{
    for (int r = 1; r <= kGridRows; ++r) {
        const bool filled = r <= int(candidates.rows.size());
        const ze6r::PossibleSubstance* c = filled ? &candidates.rows[r - 1] : nullptr;
        const QString texts[3] = {c ? c->name : QString(), c ? c->timeText : QString(),
                                  c ? QString(c->group) : QString()};
        for (int col = 0; col < 3; ++col) {
            auto* item = new QTableWidgetItem(texts[col]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            StringGrid1->setItem(r, col, item);
        }
    }
    StringGrid1->clearSelection();
    if (candidates.closest > 0) {
        StringGrid1->setCurrentCell(candidates.closest, 0);
        StringGrid1->selectRow(candidates.closest);
    }
}

void TForm7::StringGrid1DblClick(int row)
{
    if (row < 1 || row > int(candidates.rows.size())) return;
    // The list was made for a peak of the table shown then; with another chromatogram open (or
    // no table shown) that peak is not the one it was.
    if (p.state.viewState != 4 || p.chrom.fileName != listedFile) {
        hide();
        return;
    }
    const ze6r::PossibleSubstance& chosen = candidates.rows[row - 1];
    ze6r::runAction(p.ui, [&] {
        ze6r::recordEdit(p, QStringLiteral("имя пика %1: %2").arg(peak).arg(chosen.name), ze6r::namesStep,
                         [&] { ze6r::choosePossibleSubstance(p, peak, chosen); });
    });
    if (onNameChosen) onNameChosen();
    hide();
}

bool TForm7::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) ze6r::enterHelpTopic(p, kHelpTopic);
    if (e->type() == QEvent::WindowDeactivate) ze6r::leaveHelpTopic(p, kHelpTopic);
    return QWidget::event(e);
}

void TForm7::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
