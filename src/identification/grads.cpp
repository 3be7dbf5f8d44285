#include "identification/grads.h"

#include "app/action.h"
#include "app/help_text.h"
#include "app/program.h"
#include "common/paths.h"
#include "platform/widgets.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr std::uint16_t kHelpTopic = 17;

// One line of the font and a pixel above and below it.
int rowHeight(const QFont& font) { return QFontMetrics(font).height() + 2; }

QString cellText(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

}  // namespace

TForm5::TForm5(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Таблица ASTM и архив стандартов"));

    Image1 = new QLabel(this);
    // The picture is decoration: a workspace without it shows the window all the same.
    const QPixmap picture(ze6r::findCi(p.programDir, QStringLiteral("pic19.jpg")));
    if (!picture.isNull()) Image1->setPixmap(picture);

    StringGrid1 = new QTableWidget(0, 8, this);
    StringGrid1->setHorizontalHeaderLabels({"Вещество", "Гр.", "Индекс", "Чувств", "Мол.вес", "Плотн",
                                            "t° кип", "Окт.ч."});
    // The column widths were laid out for the program's small font, the one of the picture; the
    // fields keep their blanks. A column too narrow for its heading in that font grows to it.
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    StringGrid1->setFont(small);
    StringGrid1->horizontalHeader()->setFont(small);
    StringGrid1->setTextElideMode(Qt::ElideNone);
    const int widths1[] = {162, 24, 60, 42, 56, 50, 50, 36};
    const int headerMargins = 2 * StringGrid1->horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin) + 2;
    int total1 = 0;
    for (int c = 0; c < 8; ++c) {
        const QString heading = StringGrid1->horizontalHeaderItem(c)->text();
        const int width = std::max(widths1[c], QFontMetrics(small).horizontalAdvance(heading) + headerMargins);
        StringGrid1->setColumnWidth(c, width);
        total1 += width;
    }
    StringGrid1->verticalHeader()->setDefaultSectionSize(rowHeight(small));
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setMinimumWidth(std::max(520, total1 + 40));

    StringGrid2 = new QTableWidget(0, 2, this);
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->setColumnWidth(0, 80);
    StringGrid2->setColumnWidth(1, 30);
    StringGrid2->verticalHeader()->setDefaultSectionSize(rowHeight(small));
    StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid2->setFixedWidth(130);
    StringGrid2->setFont(small);

    SpeedButton1 = ze6r::speedButton(QStringLiteral("D"), QStringLiteral("Удалить стандарт"), this);
    SpeedButton2 = ze6r::speedButton(QStringLiteral("D"), QStringLiteral("Удалить строку"), this);
    SpeedButton3 = ze6r::speedButton(QStringLiteral("I"), QStringLiteral("Вставить строку"), this);
    SpeedButton5 = ze6r::speedButton(QStringLiteral("?"), QStringLiteral("Подсказка"), this);

    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(SpeedButton2);
    rowButtons->addWidget(SpeedButton3);
    rowButtons->addStretch();
    rowButtons->addWidget(SpeedButton5);
    auto* left = new QVBoxLayout;
    left->addLayout(rowButtons);
    left->addWidget(StringGrid1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Image1);
    right->addWidget(SpeedButton1);
    right->addWidget(StringGrid2, 1);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(right);
    resize(760, 520);

    connect(StringGrid1, &QTableWidget::cellClicked, this, [this] { StringGrid1Click(); });
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling) return;
        edited = true;
        // a cell typed in is one step; the table follows the grid at once so the step knows both
        const ze6r::LibraryTable before = table;
        const int r = item->row(), c = item->column();
        if (r >= substanceRows() || c < 0 || c >= 8) return;
        table.substances[r].cells[c] = cellText(StringGrid1, r, c);
        recordTableEdit(QStringLiteral("правка строки %1 библиотеки").arg(r + 1), before);
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
}

bool TForm5::event(QEvent* e)
{
    if (dialogs == 0) {
        if (e->type() == QEvent::WindowActivate && !loaded) FormActivate();
        else if (e->type() == QEvent::WindowDeactivate && loaded) FormDeactivate();
    }
    return QWidget::event(e);
}

bool TForm5::ask(const QString& text)
{
    const QScopedValueRollback<int> guard(dialogs, dialogs + 1);
    return p.ui.confirm(text);
}

void TForm5::FormActivate()
{
    ze6r::enterHelpTopic(p, kHelpTopic);
    loaded = true;
    ++tableGeneration;
    if (!ze6r::runAction(p.ui, dialogs, [this] { table = ze6r::loadLibraryTable(p); })) table = {};
    fillGrids();
}

void TForm5::fillGrids()
{
    filling = true;
    StringGrid2->setRowCount(standardRows());
    for (int k = 0; k < standardRows(); ++k) {
        StringGrid2->setItem(k, 0, new QTableWidgetItem(table.standards[k].name));
        StringGrid2->setItem(k, 1, new QTableWidgetItem(table.standards[k].status));
    }
    // The names of the standard mixtures run up to 32 characters: the grid widens to the
    // longest one shown, so that two mixtures starting alike tell apart.
    const int margins = ze6r::gridCellMargins(StringGrid2);
    int widths2[2] = {80, 30};
    for (int k = 0; k < standardRows(); ++k)
        for (int c = 0; c < 2; ++c)
            widths2[c] = std::max(widths2[c], QFontMetrics(StringGrid2->font()).horizontalAdvance(
                                                  StringGrid2->item(k, c)->text()) + margins);
    StringGrid2->setColumnWidth(0, widths2[0]);
    StringGrid2->setColumnWidth(1, widths2[1]);
    StringGrid2->setFixedWidth(widths2[0] + widths2[1] + 2 * StringGrid2->frameWidth() +
                               StringGrid2->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, StringGrid2) + 2);
    // One empty row after the last substance, where a new one is appended.
    StringGrid1->setRowCount(substanceRows() + 1);
    for (int r = 0; r <= substanceRows(); ++r)
        for (int c = 0; c < 8; ++c)
        {
            auto* item = new QTableWidgetItem(r < substanceRows() ? table.substances[r].cells[c] : QString());
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            StringGrid1->setItem(r, c, item);
        }
    filling = false;
}

void TForm5::readGrid()
{
    // A cell still being typed in counts as edited: the speed buttons take no focus, so the
    // editor is still open when they are pressed or when the window is left.
    QWidget* editor = QApplication::focusWidget();
    if (editor && StringGrid1->viewport()->isAncestorOf(editor)) {
        QMetaObject::invokeMethod(StringGrid1, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
        StringGrid1->reset();
    }
    for (int r = 0; r < substanceRows(); ++r)
        for (int c = 0; c < 8; ++c) table.substances[r].cells[c] = cellText(StringGrid1, r, c);
}

int TForm5::selectedSubstanceRow() const
{
    const int row = StringGrid1->currentRow();
    return row < 0 ? 1 : row + 1;
}

void TForm5::StringGrid1Click() { edited = true; }

void TForm5::SpeedButton1Click()
{
    const int k = StringGrid2->currentRow();
    if (k < 0 || k >= standardRows()) return;
    const ze6r::LibraryTable before = table;
    table.standards[k].status = ze6r::kStandardDeleted;
    StringGrid2->setItem(k, 1, new QTableWidgetItem(ze6r::kStandardDeleted));
    edited = true;
    recordTableEdit(QStringLiteral("удаление стандарта ") + table.standards[k].name, before);
}

void TForm5::SpeedButton2Click()
{
    edited = true;
    const int r = selectedSubstanceRow();
    if (r > substanceRows()) return;  // the empty row holds no substance
    readGrid();
    QString name = cellText(StringGrid1, r - 1, 0);
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    if (blank >= 0) name = name.left(blank);
    if (!ask(QStringLiteral("Удалить строку ") + name + QStringLiteral(" ?"))) return;
    const ze6r::LibraryTable before = table;
    table.substances.removeAt(r - 1);
    fillGrids();
    recordTableEdit(QStringLiteral("удаление строки ") + name, before);
}

void TForm5::SpeedButton3Click()
{
    const int r = selectedSubstanceRow();
    readGrid();
    const ze6r::LibraryTable before = table;
    // Rows r.. move down, so rows r and r + 1 hold the same substance until row r is edited;
    // at the empty row an empty substance is appended.
    if (r <= substanceRows()) table.substances.insert(r - 1, table.substances[r - 1]);
    else table.substances.append(ze6r::LibrarySubstanceRow{});
    edited = true;
    fillGrids();
    StringGrid1->setCurrentCell(r - 1, 0);
    recordTableEdit(QStringLiteral("вставка строки %1").arg(r), before);
}

namespace {

bool sameTable(const ze6r::LibraryTable& a, const ze6r::LibraryTable& b)
{
    if (a.standards.size() != b.standards.size() || a.substances.size() != b.substances.size()) return false;
    for (qsizetype k = 0; k < a.standards.size(); ++k)
        if (a.standards[k].name != b.standards[k].name || a.standards[k].status != b.standards[k].status) return false;
    for (qsizetype r = 0; r < a.substances.size(); ++r)
        if (a.substances[r].cells != b.substances[r].cells || a.substances[r].otherName != b.substances[r].otherName ||
            a.substances[r].tail != b.substances[r].tail)
            return false;
    return true;
}

}  // namespace

void TForm5::recordTableEdit(const QString& what, const ze6r::LibraryTable& before)
{
    if (sameTable(before, table)) return;
    const ze6r::LibraryTable after = table;
    ze6r::EditStep s;
    s.what = what;
    // the edits live in this window until it is left: a reload or a save ends them
    const int generation = tableGeneration;
    s.atAfter = [this, after, generation] { return loaded && generation == tableGeneration && sameTable(table, after); };
    s.atBefore = [this, before, generation] {
        return loaded && generation == tableGeneration && sameTable(table, before);
    };
    s.undo = [this, before] {
        table = before;
        edited = true;
        fillGrids();
    };
    s.redo = [this, after] {
        table = after;
        edited = true;
        fillGrids();
    };
    p.edits.push(std::move(s));
}

void TForm5::SpeedButton5Click() { ze6r::openHelp(p); }

void TForm5::save()
{
    readGrid();
    // After a failure the flag stays set, so that the next leaving asks again.
    ze6r::runAction(p.ui, dialogs, [this] {
        ze6r::saveLibraryTable(p, table);
        edited = false;
        ++tableGeneration;
    });
}

void TForm5::FormDeactivate()
{
    loaded = false;
    if (edited) {
        if (ask(QStringLiteral("Файл редактировался. Сохранить его?"))) save();
        else edited = false;
    }
    ze6r::leaveHelpTopic(p, kHelpTopic);
}
