#include "identification/repers.h"

#include "app/action.h"
#include "app/help_text.h"
#include "app/program.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "platform/widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint16_t kHelpTopic = 18;

void setCell(QTableWidget* grid, int row, int col, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, col, item);
}

// A column is at least as wide as the old layout had it and as wide as its longest text in the
// grid's font; the grid, which has no scroll bars, is as wide as its columns.
void fitColumns(QTableWidget* grid, const std::vector<int>& least)
{
    const int margins = ze6r::gridCellMargins(grid);
    const QFontMetrics fm(grid->font());
    int total = 0;
    for (int c = 0; c < int(least.size()); ++c) {
        int width = least[c];
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem* item = grid->item(r, c))
                width = std::max(width, fm.horizontalAdvance(item->text()) + margins);
        grid->setColumnWidth(c, width);
        total += width;
    }
    grid->setFixedWidth(total + 2 * grid->frameWidth() + 2);
}

}  // namespace

TForm6::TForm6(ze6r::Program& program, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), p(program)
{
    setWindowTitle(QStringLiteral("Список реперных пиков"));

    StringGrid1 = new QTableWidget(2, 3, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // 90, 30 and 42 pixels at the least; refresh widens a column to its longest text, such as
    // "Главный" or a long substance name.
    const int widths1[] = {90, 30, 42};
    for (int c = 0; c < 3; ++c) StringGrid1->setColumnWidth(c, widths1[c]);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setFixedWidth(90 + 30 + 42 + 4);
    // The program's small font, the one of the picture; a row is one line of it high.
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    StringGrid1->setFont(small);
    StringGrid1->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(small).height() + 2);
    StringGrid1->setTextElideMode(Qt::ElideNone);

    StringGrid2 = new QTableWidget(480, 2, this);
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->setColumnWidth(0, 94);
    StringGrid2->setColumnWidth(1, 24);
    StringGrid2->verticalHeader()->setMinimumSectionSize(1);
    StringGrid2->verticalHeader()->setDefaultSectionSize(QFontMetrics(small).height() + 2);
    StringGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid2->setFixedWidth(94 + 24 + 22);
    StringGrid2->setFont(small);
    StringGrid2->hide();
    StringGrid2->installEventFilter(this);

    Image1 = new QLabel(this);
    // The picture is decoration: a workspace without it shows the window all the same.
    const QPixmap picture(ze6r::findCi(p.programDir, QStringLiteral("pic18.jpg")));
    if (!picture.isNull()) Image1->setPixmap(picture);

    SpeedButton1 = ze6r::speedButton(QStringLiteral("D"), QStringLiteral("Удалить указанный"), this);
    SpeedButton2 = ze6r::speedButton(QStringLiteral("I"), QStringLiteral("Вставить перед указанным"), this);
    SpeedButton3 = ze6r::speedButton(QStringLiteral("?"), QStringLiteral("Подсказка"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton3);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(buttons);
    left->addWidget(StringGrid1, 1);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left);
    all->addWidget(StringGrid2);
    all->addWidget(Image1);
    resize(420, 360);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(StringGrid2, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid2DblClick(); });
    refresh();
}

bool TForm6::event(QEvent* e)
{
    if (dialogs == 0) {
        if (e->type() == QEvent::WindowActivate) FormActivate();
        else if (e->type() == QEvent::WindowDeactivate) FormDeactivate();
    }
    return QWidget::event(e);
}

bool TForm6::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == StringGrid2 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            StringGrid2DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TForm6::refresh()
{
    const ze6r::ReferenceList& refs = p.refs;
    StringGrid1->clearContents();
    StringGrid1->setRowCount(refs.referenceCount + 2);
    setCell(StringGrid1, 0, 0, QStringLiteral("Имя"));
    setCell(StringGrid1, 0, 1, QStringLiteral("t ор"));
    setCell(StringGrid1, 0, 2, QStringLiteral("Статус"));
    for (int i = 1; i <= refs.referenceCount; ++i) {
        setCell(StringGrid1, i, 0, refs.referenceName[i]);
        setCell(StringGrid1, i, 1, ze6r::fmtF(refs.referenceTime[i] / 60, 4, 1));
        setCell(StringGrid1, i, 2, refs.referenceName[i] == p.method.mainReferenceName ? QStringLiteral("Главный") : QString());
    }
    for (int c = 0; c < 3; ++c) setCell(StringGrid1, refs.referenceCount + 1, c, QString());
    fitColumns(StringGrid1, {90, 30, 42});
}

void TForm6::FormActivate()
{
    refresh();
    ze6r::enterHelpTopic(p, kHelpTopic);
}

void TForm6::FormDeactivate() { ze6r::leaveHelpTopic(p, kHelpTopic); }

int TForm6::selectedRow() const
{
    const int row = StringGrid1->currentRow();
    return row < 1 ? 1 : row;
}

void TForm6::SpeedButton1Click()
{
    bool deleted = false;
    // a failed save may come after the list has changed
    const int row = selectedRow();
    const QString name = row <= p.refs.referenceCount ? p.refs.referenceName[row] : QString();
    if (!ze6r::runAction(p.ui, dialogs, [&] {
            ze6r::recordEdit(p, QStringLiteral("удаление репера ") + name, ze6r::referencesStep,
                             [&] { deleted = ze6r::deleteReference(p, row); });
        }))
        deleted = true;
    // The rows are numbered anew: a reference still waiting for its name would be looked for
    // in the wrong row, so its choice is dropped.
    if (deleted) closeChoice();
    refresh();
}

void TForm6::closeChoice()
{
    insertedRow = 0;
    StringGrid2->hide();
    Image1->show();
}

void TForm6::SpeedButton2Click()
{
    const int r = std::min(selectedRow(), p.refs.referenceCount + 1);
    QList<ze6r::ReferenceChoice> choices;
    bool inserted = false;
    // a refusal is told in a message box
    beforeInsert = ze6r::takeMarking(p);
    ze6r::runAction(p.ui, dialogs, [&] { choices = ze6r::insertReference(p, r, &inserted); });
    refresh();
    if (!inserted) return;
    insertedRow = r;
    StringGrid2->clearContents();
    StringGrid2->setRowCount(int(choices.size()));
    for (int i = 0; i < choices.size(); ++i) {
        setCell(StringGrid2, i, 0, choices[i].name);
        setCell(StringGrid2, i, 1, choices[i].label);
    }
    fitColumns(StringGrid2, {94, 24});
    // The list scrolls: room for its scroll bar besides the columns.
    StringGrid2->setFixedWidth(StringGrid2->maximumWidth() +
                               StringGrid2->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, StringGrid2));
    StringGrid1->setCurrentCell(r, 0);
    Image1->hide();
    StringGrid2->show();
    StringGrid2->setFocus();
}

void TForm6::StringGrid2DblClick()
{
    const int row = StringGrid2->currentRow();
    if (insertedRow < 1 || row < 0 || row >= StringGrid2->rowCount()) return;
    const QTableWidgetItem* item = StringGrid2->item(row, 0);
    if (!item) return;
    // The inserted reference is the one without a name; once the list has been saved anew
    // (elsewhere, by the marking editor) its row holds another reference, which keeps its name.
    const bool stillWaiting = insertedRow <= p.refs.referenceCount && p.refs.referenceName[insertedRow].isEmpty();
    if (stillWaiting)
        ze6r::runAction(p.ui, dialogs, [&] {
            ze6r::chooseReferenceName(p, insertedRow, item->text());
            // the insertion and its name are one step back to the list as it was before
            if (!ze6r::sameMarking(p, beforeInsert))
                p.edits.push(ze6r::referencesStep(p, QStringLiteral("вставка репера ") + item->text(), beforeInsert));
        });
    closeChoice();
    refresh();
}

void TForm6::SpeedButton3Click() { ze6r::openHelp(p); }
