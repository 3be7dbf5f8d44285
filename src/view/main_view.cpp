#include "view/main_view.h"

#include "app/action.h"
#include "app/forms.h"
#include "app/help1.h"
#include "app/help_text.h"
#include "app/program.h"
#include "app/vn600u2.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "groups/group_composition.h"
#include "identification/standard_conversion.h"
#include "marking/pipeline.h"
#include "view/comment_edit.h"
#include "view/marking_editor.h"
#include "view/navigation.h"
#include "view/overlay.h"
#include "view/paint_box.h"
#include "view/plot.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

using ze6r::Program;

// Return and Enter in an edit box end its input there and go no further: in the main window
// Enter would also build the peak table.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), enter(std::move(onEnter)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                enter();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> enter;
};

// A press on the bottom panel gives the grid its keys back; a resize of the panel puts its
// buttons back into its corner.
class PanelPressFilter : public QObject {
public:
    PanelPressFilter(QObject* parent, QTableWidget* g, std::function<void()> resized)
        : QObject(parent), grid(g), onResize(std::move(resized))
    {
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && grid && !grid->isEnabled()) {
            grid->setEnabled(true);
            // the press came while the grid could not take the focus: it takes it now, so the
            // arrows move its cursor rather than the picture
            if (o != grid->parentWidget()) grid->setFocus(Qt::MouseFocusReason);
        }
        if (e->type() == QEvent::Resize && onResize) onResize();
        return QObject::eventFilter(o, e);
    }

private:
    QTableWidget* grid;
    std::function<void()> onResize;
};

}  // namespace

TMainView::TMainView(TForm1& form, Program& program) : QObject(&form), w(form), p(program)
{
    setObjectName(QStringLiteral("MainView"));
    // The band above the picture: the tool bar on the left, the ruler readings (or the editor
    // panel in their place) and the extra panel of the maximised window on the right. The band is
    // one row of a plain layout, so a narrow window folds away tool buttons behind the tool bar's
    // chevron while the readings keep their place at the right end.
    TopBand = new QWidget(&w);
    TopBand->setObjectName(QStringLiteral("TopBand"));
    auto* bandRow = new QHBoxLayout(TopBand);
    bandRow->setContentsMargins(0, 0, 4, 0);
    bandRow->setSpacing(0);
    ToolBar1 = new QToolBar(QStringLiteral("Просмотр"), TopBand);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    bandRow->addWidget(ToolBar1, 1);

    addButton(ToolBar1, 8, QStringLiteral("Табл"), QStringLiteral("Далее: таблица пиков (Enter)"), {});
    addButton(ToolBar1, 1, QStringLiteral("×2"), QStringLiteral("Больше в 2 раза"), [this] { ze6r::magnify(p); });
    addButton(ToolBar1, 2, QStringLiteral("÷2"), QStringLiteral("Меньше в 2 раза"), [this] { ze6r::reduce(p); });
    addButton(ToolBar1, 3, QStringLiteral("M"), QStringLiteral("Исходный масштаб (M)"), [this] { ze6r::originalScale(p); });
    addButton(ToolBar1, 5, QStringLiteral("◄"), QStringLiteral("Окно влево"), [this] { ze6r::windowLeft(p); });
    addButton(ToolBar1, 6, QStringLiteral("►"), QStringLiteral("Окно вправо"), [this] { ze6r::windowRight(p); });
    addButton(ToolBar1, 11, QStringLiteral("O"), QStringLiteral("Обзор по горизонтали (O)"), [this] { ze6r::horizontalOverview(p); });
    addButton(ToolBar1, 9, QStringLiteral("F"), QStringLiteral("Прямоугольный фрагмент (F)"), [this] { p.view.fragmentArmed = true; });
    addButton(ToolBar1, 28, QStringLiteral("U"), QStringLiteral("Вкл/вык графика температуры (U)"),
              [this] { ze6r::toggleTemperatureGraph(p); });
    addButton(ToolBar1, 26, QStringLiteral("−"), QStringLiteral("Инвертировать (-)"), [this] {
        if (p.state.viewState == 1) ze6r::invertSignal(p);
    });
    ToolBar1->addSeparator();
    addButton(ToolBar1, 7, QStringLiteral("T"), QStringLiteral("Паспорт (T)"), [this] { p.ui.show(ze6r::Window::Passport); });
    // picture file, printing and printer: the export and printing part connects them
    addButton(ToolBar1, 27, QStringLiteral("Z"), QStringLiteral("Запись изображения в файл (Z)"), {});
    addButton(ToolBar1, 16, QStringLiteral("П"), QStringLiteral("Печать изображения"), {});
    addButton(ToolBar1, 4, QStringLiteral("Пр"), QStringLiteral("Настройка принера"), {});
    addButton(ToolBar1, 12, QStringLiteral("K"), QStringLiteral("Редактирование разметки (K)"), [this] { toggleEditor(); });
    addButton(ToolBar1, 13, QStringLiteral("N"), QStringLiteral("Наложение (N)"), [this] { ze6r::overlayChromatogram(p); });
    addButton(ToolBar1, 14, QStringLiteral("S"), QStringLiteral("Вычитание (S)"), [this] { ze6r::subtractChromatogram(p); });
    addButton(ToolBar1, 15, QStringLiteral("W"), QStringLiteral("Настройка (W)"), [this] {
        if (p.state.viewState == 1) p.view.setupArmed = true;
    });

    addButton(ToolBar1, 25, QStringLiteral("Реп"), QStringLiteral("Список реперов"), [this] {
        if (p.state.viewState == 1) p.ui.show(ze6r::Window::References);
    });
    addButton(ToolBar1, 17, QStringLiteral("St"), QStringLiteral("Преобразовать в стандарт"), [this] {
        if (p.state.viewState == 4) ze6r::convertToStandard(p);
    });
    // the ruler readings and the editor panel share the band's right end
    auto* right = new QWidget(TopBand);
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    Panel5 = new QWidget(right);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* extra = new QHBoxLayout(Panel5);
    extra->setContentsMargins(0, 0, 0, 0);
    Image3 = new QLabel(Panel5);
    Image3->setObjectName(QStringLiteral("Image3"));
    // 170 pixels wide and as high as the band: the picture shows from its top left corner,
    // unscaled, so the maximised window keeps the band's height
    Image3->setFixedSize(170, ToolBar1->sizeHint().height());
    Image3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image3->hide();
    extra->addWidget(Image3);
    Panel5->hide();
    rightRow->addWidget(Panel5);

    // The readings and the editor panel take turns in one slot as wide as the wider of them,
    // so neither switching the editor on and off nor the window's width moves the readings.
    auto* slot = new QWidget(right);
    auto* slotRow = new QHBoxLayout(slot);
    slotRow->setContentsMargins(0, 0, 0, 0);
    slotRow->addStretch(1);
    w.Panel2->setParent(slot);
    slotRow->addWidget(w.Panel2);
    Panel4 = new QWidget(slot);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setToolTip(QStringLiteral("Исправление разметки"));
    auto* editor = new QHBoxLayout(Panel4);
    editor->setContentsMargins(2, 0, 2, 0);
    Label8 = new QLabel(QStringLiteral("Исправление разметки"), Panel4);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setMinimumWidth(150);
    editor->addWidget(Label8);
    addButton(Panel4, 18, QStringLiteral("D"), QStringLiteral("Удалить"), [this] { chooseCommand('D'); });
    addButton(Panel4, 19, QStringLiteral("I"), QStringLiteral("Вставить"), [this] { chooseCommand('I'); });
    addButton(Panel4, 20, QStringLiteral("C"), QStringLiteral("Исправить границы"), [this] { chooseCommand('C'); });
    addButton(Panel4, 21, QStringLiteral("G"), QStringLiteral("G"), [this] { groupEditing(); });
    addButton(Panel4, 31, QStringLiteral("R"), QStringLiteral("Переместить отметку реперного пика"), [this] { chooseCommand('R'); });
    slotRow->addWidget(Panel4);
    slot->setFixedWidth(std::max(w.Panel2->sizeHint().width(), Panel4->sizeHint().width()));
    Panel4->hide();
    rightRow->addWidget(slot);
    bandRow->addWidget(right, 0);
    // the band stands above the picture and the peak-table panel
    auto* central = new QWidget(&w);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(TopBand);
    column->addWidget(w.takeCentralWidget(), 1);
    w.setCentralWidget(central);
    TopBand->hide();

    // the comment line's button stands at its right end
    QWidget* area = w.Edit1->parentWidget();
    addButton(area, 10, QStringLiteral("C"), QStringLiteral("Редактирование комментария (C)"), [this] {
        if (p.state.viewState == 1) enableComment();
    });
    button(10)->hide();
    w.Edit1->installEventFilter(new EnterFilter(this, [this] { saveComment(); }));

    Panel9 = new QWidget(area);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Panel9->setAutoFillBackground(true);
    auto* widthRow = new QHBoxLayout(Panel9);
    // no higher than the comment line it stands on, so the time axis under it stays in view
    widthRow->setContentsMargins(6, 1, 2, 1);
    widthRow->addWidget(new QLabel(QStringLiteral("Ширина фрагмента, мин"), Panel9));
    Edit2 = new QLineEdit(Panel9);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFixedWidth(70);
    widthRow->addWidget(Edit2);
    Edit2->installEventFilter(new EnterFilter(this, [this] { fragmentWidthEntered(); }));
    Panel9->adjustSize();
    Panel9->hide();

    // the bottom panel's print and group-composition buttons
    addButton(w.Panel3, 22, QStringLiteral("Печать"), QStringLiteral("Печать таблицы и паспорта"), {});
    addButton(w.Panel3, 30, QStringLiteral("Гр"), QStringLiteral("Групповой состав (R)"), [this] { groupComposition(); });
    // they stand in the panel's lower right corner, beside the grid rather than under it
    for (int n : {22, 30}) w.Panel3->layout()->removeWidget(button(n));
    button(22)->setEnabled(false);
    w.Panel3->installEventFilter(new PanelPressFilter(this, w.StringGrid1, [this] { placeBottomButtons(); }));
    // a press on the grid itself is a press on the bottom panel too; seen before the grid's own
    // handling, so that the same press already selects the cell the user clicked
    w.StringGrid1->viewport()->installEventFilter(new PanelPressFilter(this, w.StringGrid1, {}));

    auto* box = static_cast<TPaintBox*>(w.PaintBox1);
    box->onReadout = [this](const ze6r::RulerReadout& r) { showReadout(r); };
    box->onPress = [this] {
        // the grid gives up its keys to the form while the user works on the picture
        w.StringGrid1->setEnabled(false);
        w.PaintBox1->setFocus();
    };
    box->onClick = [this] { run([this] { markingCommands.click(p, [this] { ze6r::editorClick(p); }); }); };

    bindKeys();
}

QToolButton* TMainView::addButton(QWidget* parent, int n, const QString& caption, const QString& hint,
                                  std::function<void()> action)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("SpeedButton%1").arg(n));
    b->setText(caption);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    if (auto* bar = qobject_cast<QToolBar*>(parent))
        bar->addWidget(b);
    else if (parent->layout())
        parent->layout()->addWidget(b);
    if (action) connect(b, &QToolButton::clicked, this, [this, action] { run(action); });
    buttons[n] = b;
    return b;
}

QToolButton* TMainView::button(int n) const
{
    const auto it = buttons.find(n);
    return it == buttons.end() ? nullptr : it->second;
}

void TMainView::run(const std::function<void()>& action)
{
    ze6r::runAction(p.ui, action);
    refresh();
}

void TMainView::bindLetter(char latin, std::function<void()> action)
{
    auto guarded = [this, action] { run(action); };
    w.keyBindings.insert(Qt::Key_A + (latin - 'A'), guarded);
}

void TMainView::bindKeys()
{
    const auto state = [this] { return p.state.viewState; };
    bindLetter('T', [this] { p.ui.show(ze6r::Window::Passport); });
    bindLetter('M', [this] { ze6r::originalScale(p); });
    bindLetter('O', [this] { ze6r::horizontalOverview(p); });
    bindLetter('U', [this] { ze6r::toggleTemperatureGraph(p); });
    bindLetter('F', [this] { p.view.fragmentArmed = true; });
    bindLetter('K', [this] { toggleEditor(); });
    bindLetter('Q', [this] { showFragmentWidth(); });
    bindLetter('C', [this, state] {
        if (state() == 1 || state() == 4) enableComment();
        if (state() == 1 || state() == 2) chooseCommand('C');
    });
    bindLetter('W', [this, state] {
        if (state() == 1) p.view.setupArmed = true;
    });
    bindLetter('N', [this, state] {
        if (state() == 1) ze6r::overlayChromatogram(p);
    });
    bindLetter('S', [this, state] {
        if (state() == 1) ze6r::subtractChromatogram(p);
    });
    bindLetter('X', [this, state] {
        if (state() == 1) p.ui.show(ze6r::Window::References);
    });
    bindLetter('R', [this, state] {
        if (state() == 1 || state() == 2)
            chooseCommand('R');
        else if (state() == 3 || state() == 4)
            groupComposition();
    });
    bindLetter('D', [this] { chooseCommand('D'); });
    bindLetter('I', [this] { chooseCommand('I'); });
    bindLetter('G', [this, state] {
        if (state() == 1 || state() == 2) groupEditing();
    });
    auto minus = [this, state] {
        run([this, state] {
            if (state() == 1) ze6r::invertSignal(p);
        });
    };
    w.keyBindings.insert(Qt::Key_Minus, minus);
    w.keyBindings.insert(Qt::Key_Left, [this] { run([this] { ze6r::windowLeft(p); }); });
    w.keyBindings.insert(Qt::Key_Right, [this] { run([this] { ze6r::windowRight(p); }); });
    w.keyBindings.insert(Qt::Key_Up, [this] { run([this] { ze6r::magnify(p); }); });
    w.keyBindings.insert(Qt::Key_Down, [this] { run([this] { ze6r::reduce(p); }); });
    w.keyBindings.insert(Qt::Key_Escape, [this] { escape(); });
}

void TMainView::escape()
{
    const ze6r::Forms* f = w.forms();
    if (f && f->form2 && f->form2->isVisible()) {
        f->form2->hide();
        return;
    }
    w.FormKeyEscape();
    if (Panel9->isVisible()) {
        ze6r::leaveHelpTopic(p);
        Panel9->hide();
    }
    if (p.state.viewState == 2 || p.state.viewState == 3) toggleEditor();
}

void TMainView::toggleEditor()
{
    if (ze6r::toggleMarkingEditor(p)) refresh();
}

void TMainView::groupEditing()
{
    if (ze6r::enterGroupEditing(p)) refresh();
}

void TMainView::chooseCommand(char letter)
{
    ze6r::chooseEditCommand(p, letter);
    refresh();
}

void TMainView::showFragmentWidth()
{
    ze6r::enterHelpTopic(p, 25);
    Edit2->setText(ze6r::fmtI(p.settings.fragmentWidthMin, 8));
    // over the right end of the comment line: the picture and its time axis stay in view
    const QRect comment = w.Edit1->geometry();
    Panel9->move(std::max(comment.left(), comment.right() - Panel9->width() + 1),
                 comment.top() + (comment.height() - Panel9->height()) / 2);
    Panel9->show();
    Panel9->raise();
    Edit2->setFocus();
}

void TMainView::fragmentWidthEntered()
{
    run([this] { ze6r::fragmentByWidth(p, Edit2->text()); });
    Panel9->hide();
    ze6r::leaveHelpTopic(p);
    w.PaintBox1->setFocus();
}

void TMainView::enableComment()
{
    w.Edit1->setEnabled(true);
    w.Edit1->setFocus();
}

void TMainView::saveComment()
{
    if (!w.Edit1->isEnabled()) return;
    run([this] {
        ze6r::saveComment(p, w.Edit1->text());
        w.Edit1->setEnabled(false);
        w.PaintBox1->setFocus();
    });
}

void TMainView::groupComposition()
{
    run([this] { ze6r::computeGroupComposition(p); });
}

void TMainView::showReadout(const ze6r::RulerReadout& r)
{
    w.Label1->setText(r.time);
    w.Label2->setText(r.signal);
    w.Label3->setText(r.temperature);
}

void TMainView::redraw()
{
    static_cast<TPaintBox*>(w.PaintBox1)->redraw();
}

void TMainView::refresh()
{
    const int s = p.state.viewState;
    const bool editing = s == 2 || s == 3;
    TopBand->setVisible(s > 0);
    w.Panel2->setVisible(s > 0 && !editing);
    Panel4->setVisible(editing);
    Label8->setText(p.view.editPrompt.isEmpty() ? QStringLiteral("Исправление разметки") : p.view.editPrompt);
    button(20)->setVisible(s == 2);
    button(21)->setVisible(s == 2);
    const bool maximised = w.windowState() & Qt::WindowMaximized;
    Panel5->setVisible(maximised && s > 0);
    button(10)->setVisible(s > 0);
    button(10)->setEnabled(s == 1);
    for (int n : {12}) button(n)->setEnabled(s >= 1 && s <= 3);
    for (int n : {13, 14, 15, 25, 26}) button(n)->setEnabled(s == 1);
    button(17)->setEnabled(s == 4);
    button(16)->setEnabled(s == 4);
    button(22)->setEnabled(s == 4);
    button(30)->setEnabled(s == 4);
}

void TMainView::placeBottomButtons()
{
    // the bottom panel's buttons only while the window is wide enough beside the grid, and not
    // while the panel waits a few pixels high for a table (they would show as slivers)
    const bool roomy = w.width() - 48 >= w.StringGrid1->width() + 16 && w.Panel3->height() >= 28;
    // each as wide as its caption needs
    const int by = std::max(w.Panel3->height() - 28, 0);
    const int w30 = std::max(button(30)->sizeHint().width(), 30);
    const int w22 = std::max(button(22)->sizeHint().width(), 30);
    button(30)->setGeometry(w.Panel3->width() - 6 - w30, by, w30, 24);
    button(22)->setGeometry(w.Panel3->width() - 10 - w30 - w22, by, w22, 24);
    button(22)->setVisible(roomy);
    button(30)->setVisible(roomy);
}

void TMainView::layout(bool splitter)
{
    QWidget* area = w.Edit1->parentWidget();
    const int width = area->width();
    const bool maximised = w.windowState() & Qt::WindowMaximized;
    if (maximised && Image3->pixmap().isNull()) {
        QPixmap picture;
        if (picture.load(ze6r::findCi(p.programDir, QStringLiteral("pic17.jpg")))) Image3->setPixmap(picture);
    }
    Image3->setVisible(maximised && !Image3->pixmap().isNull());
    Panel5->setVisible(maximised && p.state.viewState > 0);
    w.Edit1->setGeometry(8, 4, std::max(width - 55, 100), 22);
    button(10)->setGeometry(width - 40, 3, 28, 24);
    w.PaintBox1->setGeometry(0, 0, width, area->height());
    w.PaintBox1->lower();
    placeBottomButtons();
    // the picture fills the paint box from under the comment line down to the bottom panel;
    // laid out also before the first chromatogram, which takes its frame from here
    const int top = w.Edit1->geometry().top() + 30;
    const int bottom = area->height() - 14;
    if (splitter && p.state.viewState > 0)
        ze6r::layoutPictureAfterSplitter(p.view, w.PaintBox1->width(), w.PaintBox1->height(), bottom);
    else
        ze6r::layoutPicture(p.view, w.PaintBox1->width(), w.PaintBox1->height(), top, bottom);
}
