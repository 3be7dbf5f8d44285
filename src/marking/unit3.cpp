/*
 * Shows the current processing method as a six-row grid and writes edits straight back into it.
 * Typed text reaches the method at each keystroke, while the marking mode and the main reference
 * can also be picked from a list laid over the cell. Editing a value resets the method name to
 * "?", since the values may no longer match a stored method. Leaving the window processes the open
 * chromatogram again with the new values. Three pieces of state keep this in order: filling marks
 * cell changes made by the code, ownDialogs marks activation changes caused by the window's own
 * messages, and storePending marks a wait for a typed method name.
 */
#include "marking/unit3.h"

#include "app/action.h"
#include "app/help_text.h"
#include "app/program.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "marking/method_file.h"
#include "marking/parameters.h"
#include "marking/pipeline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

namespace {

constexpr int kRows = 6;
constexpr int kRowHeight = 17;
constexpr int kListPlaces = 32;
constexpr std::uint16_t kHelpTopic = 11;
constexpr int kMethodNameLength = 12;
constexpr int kReferenceNameLength = 32;

// The order sets the row numbers used by the click, edit and Enter handlers and by the values in
// refresh(), so a row moved here must be moved there too.
const char* const kLabels[kRows] = {
    "Постоянная времени фильтрации Тф, мс", "Наименьший пик Up min, мВ", "Способ разметки",
    "Допуск на время удерживания D оп, %", "Вещество опорного пика (гл. репер)", "Методика"};

// Rows 2 and 4 are chosen from the list, the others are typed; every editor reports each change
// of its text, as the method follows the cell while it is typed.
class ValueDelegate : public QStyledItemDelegate {
public:
    ValueDelegate(TForm3* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        const int row = index.row();
        // textEdited fires for the user's typing but not for setText, so filling a new editor with
        // the cell's text does not touch the method or its name.
        QObject::connect(edit, &QLineEdit::textEdited, form_, [f = form_, row](const QString& t) {
            f->StringGrid1SetEditText(row, t);
        });
        // Lets the form's eventFilter see Enter while a cell is being edited, when the key goes to
        // the editor and not to the grid.
        edit->installEventFilter(form_);
        (void)option;
        return edit;
    }

private:
    TForm3* form_;
};

QString markingModeText(std::int16_t mode)
{
    if (mode == 0) return QStringLiteral("Авто");
    if (mode == 2) return QStringLiteral("Файл");
    // stored marks with the method's own Тф: no name of its own, so its number
    return QString::number(mode);
}

// The main Enter key and the one on the numeric keypad have different codes in Qt; both count.
bool isEnter(const QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TForm3::TForm3(ze6r::Program& program, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint), p(program)
{
    setWindowTitle(QStringLiteral("Параметры обработки"));

    StringGrid1 = new QTableWidget(kRows, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setMinimumSectionSize(kRowHeight);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // the labels read whole in the grid's font
    int labelWidth = 250;
    for (const char* label : kLabels)
        labelWidth = std::max(labelWidth, StringGrid1->fontMetrics().horizontalAdvance(QString::fromUtf8(label)) + 12);
    StringGrid1->setColumnWidth(0, labelWidth);
    StringGrid1->setColumnWidth(1, 130);
    // The extra 4 pixels leave room for the frame: the height is 6 * 17 + 4 = 106, so the rows fit
    // with the scroll bars switched off.
    StringGrid1->setGeometry(8, 8, labelWidth + 134, kRows * kRowHeight + 4);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click does not start editing, which leaves it free to open the list or the method
    // dialog; a double click, the edit key or typing does.
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    StringGrid1->setItemDelegateForColumn(1, new ValueDelegate(this, StringGrid1));
    for (int r = 0; r < kRows; ++r) {
        auto* label = new QTableWidgetItem;
        // Enabled but neither selectable nor editable, so the label column cannot be changed by
        // the user.
        label->setFlags(Qt::ItemIsEnabled);
        StringGrid1->setItem(r, 0, label);
        StringGrid1->setItem(r, 1, new QTableWidgetItem);
    }
    StringGrid1->installEventFilter(this);
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int r, int) { StringGrid1Click(r); });
    // itemChanged also fires when the code sets a cell. Without the filling test, refresh() would
    // write its rounded display text back into the method and reset the name to "?".
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling && item->column() == 1) StringGrid1SetEditText(item->row(), item->text());
    });

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setToolTip(QStringLiteral("Выберите"));
    ComboBox1->setMaxVisibleItems(kListPlaces);
    ComboBox1->hide();
    // activated reports a choice by the user and not setCurrentIndex, so preparing the list in
    // StringGrid1Click does not change the method.
    connect(ComboBox1, &QComboBox::activated, this, &TForm3::ComboBox1Change);

    Button1 = new QPushButton(QStringLiteral("Записать методику"), this);
    Button1->setGeometry(8, StringGrid1->geometry().bottom() + 10, 160, 26);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);

    CheckBox1 = new QCheckBox(QStringLiteral("Уточнение"), this);
    CheckBox1->setGeometry(190, StringGrid1->geometry().bottom() + 12, 120, 22);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm3::CheckBox1Click);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("?"));
    SpeedButton1->setToolTip(QStringLiteral("Подсказка"));
    SpeedButton1->setGeometry(StringGrid1->geometry().right() - 29, StringGrid1->geometry().bottom() + 10, 30, 26);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm3::SpeedButton1Click);

    setFixedSize(StringGrid1->geometry().right() + 9, SpeedButton1->geometry().bottom() + 10);

    // Before any file is loaded the frequency must already give a sensible Тф floor.
    if (p.chrom.adcFrequency < 16) p.chrom.adcFrequency = 16.0L;
    ze6r::showParameters(p);
    refresh();
    storePending = false;
}

// Copies the method into the cells, never the other way: filling stays true until the last cell is
// set, so the itemChanged handler ignores these writes.
void TForm3::refresh()
{
    filling = true;
    if (p.settings.refineEnabled) CheckBox1->setChecked(true);
    for (int r = 0; r < kRows; ++r) StringGrid1->item(r, 0)->setText(QString::fromUtf8(kLabels[r]));
    const ze6r::Method& m = p.method;
    // Listed in the row order of kLabels. The numbers are rounded for display, so a minimum peak
    // of 0.125 shows with two decimals while the method keeps its full value.
    const QString values[kRows] = {
        ze6r::fmtI(m.filterTimeMs, 8),
        ze6r::fmtF(m.minPeakMv, 8, 2),
        markingModeText(m.markingMode),
        ze6r::fmtF(m.retentionTolerancePct, 8, 1),
        m.mainReferenceName,
        m.methodName.section(QLatin1Char('.'), 0, 0),
    };
    for (int r = 0; r < kRows; ++r) {
        QTableWidgetItem* item = StringGrid1->item(r, 1);
        item->setText(values[r]);
        item->setTextAlignment(r == 0 || r == 1 || r == 3 ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                                          : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    filling = false;
}

bool TForm3::event(QEvent* e)
{
    // The window's own dialogs take the activation for a moment; that is no leaving the window.
    if (ownDialogs == 0) {
        if (e->type() == QEvent::WindowActivate) FormActivate();
        if (e->type() == QEvent::WindowDeactivate) FormDeactivate();
    }
    return QWidget::event(e);
}

// Clearing the block matters for the way out: processChromatogram returns at once while
// processingBlocked is set, so the reprocessing on leaving would do nothing.
void TForm3::FormActivate()
{
    ze6r::enterHelpTopic(p, kHelpTopic);
    p.state.processingBlocked = 0;
}

// Runs the whole road again, file loading included, whether or not a value was changed; a view
// state other than 1 skips it.
void TForm3::FormDeactivate()
{
    ze6r::leaveHelpTopic(p, kHelpTopic);
    ComboBox1->hide();
    if (p.state.viewState != 1) return;
    // the changed parameters take effect on the open chromatogram
    ze6r::runAction(p.ui, [this] { ze6r::processChromatogram(p); });
}

// Rows 2 and 4 open the list over their value cell, row 5 opens the file dialog, and the other
// rows just hide the list.
void TForm3::StringGrid1Click(int row)
{
    if (row == 2 || row == 4) {
        listRow = row;
        ComboBox1->clear();
        if (row == 2) {
            ComboBox1->addItems({QStringLiteral("Авто"), QStringLiteral("Файл")});
        } else {
            const int n = std::max(p.refs.referenceCount, 0);
            // Reference names are numbered from 1. With 3 references the list gets 3 names and
            // then 29 blank places; picking a blank one clears the main reference.
            for (int i = 1; i <= n && i <= ze6r::kMaxReferences; ++i) ComboBox1->addItem(p.refs.referenceName[i]);
            for (int i = n; i < kListPlaces; ++i) ComboBox1->addItem(QString());
        }
        const QRect grid = StringGrid1->geometry();
        ComboBox1->setGeometry(grid.left() + StringGrid1->columnWidth(0), grid.top() + kRowHeight * row,
                               StringGrid1->columnWidth(1), kRowHeight + 4);
        // findText gives -1 when the cell's text is not in the list, for example "1" for marking
        // mode 1, and the list then opens with nothing selected.
        ComboBox1->setCurrentIndex(ComboBox1->findText(StringGrid1->item(row, 1)->text()));
        ComboBox1->show();
        ComboBox1->raise();
        return;
    }
    ComboBox1->hide();
    // While a name is awaited after Button1, a click on the name row must let the user type
    // instead of opening the file dialog.
    if (row == 5 && !storePending) chooseMethodFile();
}

void TForm3::chooseMethodFile()
{
    ze6r::FileChoice choice;
    choice.title = QStringLiteral("Методики обработки");
    choice.filter = QStringLiteral("*.trp |*.trp");
    choice.directory = ze6r::joinCi(p.programDir, {QStringLiteral("SPACE")});
    ze6r::runAction(p.ui, ownDialogs, [&] {
        const QStringList chosen = p.ui.chooseFiles(choice);
        if (chosen.isEmpty()) return;
        // Set before the load because loadMethodFrom keeps the name it finds in the method.
        p.method.methodName = ze6r::methodNameFromPath(chosen.first());
        // Without filling, setting this cell would go through StringGrid1SetEditText and turn the
        // name just chosen into "?".
        filling = true;
        StringGrid1->item(5, 1)->setText(p.method.methodName);
        filling = false;
        ze6r::runAction(p.ui, [&] { ze6r::loadMethodFrom(p, chosen.first()); });
        refresh();
    });
}

void TForm3::ComboBox1Change(int index)
{
    const QString text = ComboBox1->itemText(index);
    if (listRow < 0) return;
    filling = true;
    StringGrid1->item(listRow, 1)->setText(text);
    filling = false;
    // The list has two entries, so index 0 gives mode 0 and index 1 gives mode 2; mode 1 cannot be
    // picked here.
    if (listRow == 2) p.method.markingMode = index == 0 ? 0 : 2;
    if (listRow == 4) p.method.mainReferenceName = ze6r::cut(text, kReferenceNameLength);
    ComboBox1->hide();
    p.method.methodName = QStringLiteral("?");
    // May raise the filter time to the sample period, so it comes before refresh(), which then
    // shows the final value.
    ze6r::showParameters(p);
    refresh();
}

// Called for each keystroke and again when the cell is committed. The filter time is not raised to
// the sample period here, so the "2" typed on the way to "200" is left alone.
void TForm3::StringGrid1SetEditText(int row, const QString& text)
{
    // A number too large for a Real6 is told and the value keeps what the text held before.
    auto setReal = [&](long double& field) {
        try {
            field = ze6r::toReal6(ze6r::readReal(text));
        } catch (const ze6r::Real6Overflow&) {
            // Counts the message as the window's own dialog; otherwise losing activation to it
            // would run FormDeactivate and process the chromatogram in the middle of typing. The
            // old count comes back when the guard goes out of scope.
            const QScopedValueRollback<int> guard(ownDialogs, ownDialogs + 1);
            p.ui.inform(QStringLiteral("Число %1 слишком велико").arg(text.trimmed()));
        }
    };
    switch (row) {
    case 0: p.method.filterTimeMs = ze6r::clamp16(ze6r::readInteger(text)); break;
    case 1: setReal(p.method.minPeakMv); break;
    case 3: setReal(p.method.retentionTolerancePct); break;
    case 4: p.method.mainReferenceName = ze6r::cut(text, kReferenceNameLength); break;
    // Row 5 lands here too: the name being typed stays in its cell, and the method holds "?" until
    // StringGrid1Enter reads the cell.
    default: break;
    }
    p.method.methodName = QStringLiteral("?");
}

// Stores the method under the name in row 5; on other rows Enter does nothing. storeMethod may put
// the name back to "?" when it is refused or an overwrite is declined, so the grid is refreshed
// afterwards.
void TForm3::StringGrid1Enter()
{
    if (StringGrid1->currentRow() != 5) return;
    p.method.methodName = ze6r::cut(StringGrid1->item(5, 1)->text().trimmed(), kMethodNameLength);
    ze6r::runAction(p.ui, ownDialogs, [this] { ze6r::storeMethod(p); });
    storePending = false;
    refresh();
}

void TForm3::closeEditorAndCommit(QWidget* editor)
{
    QAbstractItemDelegate* delegate = StringGrid1->itemDelegateForColumn(1);
    // Commit comes before close: it puts the editor's text into the cell, where StringGrid1Enter
    // will read it. NoHint keeps the grid from opening an editor in a neighbouring cell.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TForm3::eventFilter(QObject* watched, QEvent* e)
{
    // Enter is consumed by returning true in both cases. From an editor the text is committed
    // first, then the same step runs as for Enter on the grid itself.
    if (isEnter(e)) {
        if (watched == StringGrid1) {
            StringGrid1Enter();
            return true;
        }
        if (auto* editor = qobject_cast<QLineEdit*>(watched)) {
            closeEditorAndCommit(editor);
            StringGrid1->setFocus();
            StringGrid1Enter();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TForm3::Button1Click()
{
    // Stays set until Enter is pressed on the name row. Making that cell current and focusing the
    // grid lets the user start typing the name at once.
    storePending = true;
    ze6r::runAction(p.ui, ownDialogs, [this] { p.ui.inform(QStringLiteral("Ведите имя в графе \"Методика\", нажмите Enter")); });
    StringGrid1->setCurrentCell(5, 1);
    StringGrid1->setFocus();
}

void TForm3::CheckBox1Click(bool checked)
{
    p.settings.refineEnabled = checked;
}

void TForm3::SpeedButton1Click()
{
    // The topic is set first so that the help opens on this window's page.
    p.helpTopic = kHelpTopic;
    ze6r::openHelp(p);
}
