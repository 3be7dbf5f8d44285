#include "app/vn600u2.h"

#include "app/action.h"
#include "app/app_windows.h"
#include "app/forms.h"
#include "app/former_marking.h"
#include "app/help1.h"
#include "app/help_text.h"
#include "app/program.h"
#include "app/startup.h"
#include "common/paths.h"
#include "exchange/exchange_road.h"
#include "identification/peak_table_grid.h"
#include "identification/text_export.h"
#include "identification/wesed.h"
#include "marking/pipeline.h"
#include "marking/unit3.h"
#include "passport/pasport.h"
#include "view/main_view.h"
#include "view/paint_box.h"
#include "platform/printing.h"
#include "platform/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QToolButton>

namespace {

const QString kVersionLine = QStringLiteral("ZE-6r 0.1");
constexpr int kPeakTableColumns = 8;
constexpr int kColumnWidths[kPeakTableColumns] = {38, 48, 58, 58, 48, 48, 148, 98};

QAction* addItem(QWidget* owner, const QString& caption, const QString& hint, const QKeySequence& key)
{
    auto* a = new QAction(caption, owner);
    if (!hint.isEmpty()) {
        a->setStatusTip(hint);
        a->setToolTip(hint);
    }
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}

// The Latin letter key on which the ЙЦУКЕН layout puts a Cyrillic letter; 0 for other keys.
int latinKeyOf(int key)
{
    static const QString cyrillic = QStringLiteral("ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯ");
    const int at = static_cast<int>(cyrillic.indexOf(QChar(key).toUpper()));
    return at < 0 || key < 0x0400 || key > 0x04FF ? 0 : Qt::Key_A + at;
}

// The peak-table grid shows its numbers whole in the given column widths: the program's small
// font, rows as high as that font needs, texts clipped at the cell's edge like a plain string
// grid rather than shortened with dots or wrapped. The grid is as wide as its columns and its
// scroll bar, so the bottom panel keeps room for its buttons on its right.
void setUpPeakTableGrid(QTableWidget* grid)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    grid->setFont(font);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideNone);
    const int rowHeight = QFontMetrics(font).height() + 4;
    grid->verticalHeader()->setMinimumSectionSize(rowHeight);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    int width = 0;
    for (int c = 0; c < kPeakTableColumns; ++c) {
        grid->setColumnWidth(c, kColumnWidths[c]);
        width += kColumnWidths[c];
    }
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // the colours first: a style sheet changes the frame the width is taken with
    grid->setStyleSheet(QStringLiteral("QTableWidget { background-color: silver; color: navy; }"));
    grid->ensurePolished();
    grid->setFixedWidth(width + grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth());
    // the grid takes the keys only once it is clicked: until then they are the main window's
    grid->setFocusPolicy(Qt::ClickFocus);
}

// A key or a click in the main window begins its next action: the report of the last one goes.
class ReportClearer : public QObject {
public:
    ReportClearer(QWidget* window, QLabel* line) : QObject(window), window_(window), line_(line) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if ((t == QEvent::KeyPress || t == QEvent::ShortcutOverride || t == QEvent::MouseButtonPress) &&
            watched->isWidgetType() && watched != line_ && static_cast<QWidget*>(watched)->window() == window_)
            line_->clear();
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget* window_;
    QLabel* line_;
};

QToolButton* closeButton(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("×"));
    b->setToolTip(QStringLiteral("Закрыть"));
    b->setAutoRaise(true);
    return b;
}

}  // namespace

TForm1::TForm1(ze6r::Program& program, QWidget* parent) : QMainWindow(parent), p(program)
{
    resize(1000, 700);
    buildMenu();
    buildPictureArea();
    buildPanels();
    // the line that says what the last action wrote; it stays until the next key or click here
    StatusLine = new QLabel(statusBar());
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(StatusLine, 1);
    // the open file stays named at the right end while the line beside it tells the last action
    FileLine = new QLabel(statusBar());
    FileLine->setObjectName(QStringLiteral("FileLine"));
    FileLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addPermanentWidget(FileLine);
    qApp->installEventFilter(new ReportClearer(this, StatusLine));

    // the peak-table panel waits, 4 pixels high, until a table is built
    Splitter1->setSizes({height(), 4});
    Splitter1->handle(1)->setEnabled(false);
    captionPrefix = QStringLiteral("Веланор-6б. ");
    // the ruler readings show their units until the ruler is first placed
    Label1->setText(QStringLiteral("мин"));
    Label2->setText(QStringLiteral("мВ"));
    Label3->setText(QStringLiteral("гр"));
    loadStartPicture();
    // settings; a missing or unreadable file is told and the start goes on with what was read
    ze6r::runAction(p.ui, [this] {
        if (const QStringList failures = ze6r::readSettings(p); !failures.isEmpty())
            p.ui.inform(failures.join(QLatin1Char('\n')));
    });
    ze6r::runAction(p.ui, [this] { memory = ze6r::readWindowMemory(ze6r::windowMemoryPath(p)); });
    fillRecentItems();
    setUpPeakTableGrid(StringGrid1);
    // the documents directory, with the laboratory picture on first start
    ze6r::runAction(p.ui, [this] { ze6r::prepareDocumentsDir(p); });
    // nothing is open yet
    p.settings.fragmentWidthMin = 10;
    p.helpTopic = 10;
    p.state.viewState = 0;
    RadioButton1->setChecked(p.settings.russianNames);
    RadioButton2->setChecked(!p.settings.russianNames);
    CheckBox1->setChecked(p.settings.pictureBmp);
    CheckBox2->setChecked(p.settings.pictureJpg);
    CheckBox3->setChecked(p.settings.pictureGif);
    readPrinterResolution();

    onOpen = [this] {
        if (ze6r::openChromatogram(p)) collapsePeakTablePanel();
    };
    onReprocess = [this] { ze6r::processChromatogram(p); };
    onInvert = [this] { ze6r::invertFile(p); };
    onTextTable = [this] { ze6r::exportTextTable(p); };
    keyBindings.insert(Qt::Key_Escape, [this] { FormKeyEscape(); });
    // the picture's tool bar, panels and keys; SpeedButton8 must stand before the table wires it
    mainView = new TMainView(*this, p);
    p.ui.redraw = [this] { redrawPicture(); };
    // Enter, SpeedButton8 and the grid's events of the peak-table stage
    ze6r::installPeakTable(*this, p, [this] { return f ? f->form7 : nullptr; });
    // Z, SpeedButton27, the print buttons and "Принтер": picture export and printing
    ze6r::installPrintingAndExport(*this, p);
    refresh();
}

void TForm1::buildMenu()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
    fileMenu = file;
    file->setToolTipsVisible(true);
    N2 = addItem(this, QStringLiteral("Открыть"), QStringLiteral("Загрузить файл хроматограммы"), QKeySequence(Qt::CTRL | Qt::Key_T));
    N3 = addItem(this, QStringLiteral("Инвертировать"), QStringLiteral("Сохранить под другим именем"), {});
    N4 = addItem(this, QStringLiteral("Таблица TXT"), {}, QKeySequence(Qt::CTRL | Qt::Key_A));
    N5 = addItem(this, QStringLiteral("Изображения"), {}, QKeySequence(Qt::CTRL | Qt::Key_I));
    N6 = addItem(this, QStringLiteral("Параметры обработки"), QStringLiteral("Параметры и методики"), QKeySequence(Qt::CTRL | Qt::Key_R));
    // other instruments' files in, the peak table out for spreadsheets
    importItem = addItem(this, QStringLiteral("Импорт…"),
                         QStringLiteral("Хроматограмма другого прибора (ANDI/AIA netCDF, таблица время-сигнал) в новый файл папки данных"),
                         {});
    csvItem = addItem(this, QStringLiteral("Таблица CSV"), QStringLiteral("Таблица пиков в файл CSV для электронных таблиц"), {});
    file->addAction(N2);
    file->addAction(N3);
    file->addAction(N4);
    file->addAction(N5);
    file->addSeparator();
    file->addAction(N6);
    // undo and redo of the edits not yet saved, from whichever window of the program has the keys
    undoItem = addItem(this, QStringLiteral("Отменить"), QStringLiteral("Отменить последнее исправление"),
                       QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoItem = addItem(this, QStringLiteral("Повторить"), QStringLiteral("Повторить отменённое исправление"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    redoItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    formerMarkingItem = addItem(this, QStringLiteral("Вернуть прежнюю разметку"),
                                QStringLiteral("Разметка, записанная в файле до последней таблицы пиков"), {});
    file->addSeparator();
    file->addAction(undoItem);
    file->addAction(redoItem);
    file->addAction(formerMarkingItem);
    connect(file, &QMenu::aboutToShow, this, [this] { updateUndoItems(); });
    // the user guide beside the context help of F1
    guideItem = addItem(this, QStringLiteral("Руководство пользователя"),
                        QStringLiteral("Руководство пользователя: весь путь анализа, клавиши, сообщения"),
                        QKeySequence(Qt::SHIFT | Qt::Key_F1));
    // the last chromatograms opened, filled in once the settings are read
    recentSeparator = file->addSeparator();
    recentSeparator->setVisible(false);
    file->addSeparator();
    file->addAction(importItem);
    file->addAction(csvItem);
    file->addSeparator();
    file->addAction(guideItem);

    // "Стандарты", "Базы" and "Помощь" act directly from the menu bar
    N7 = addItem(this, QStringLiteral("Стандарты"), QStringLiteral("Архив градуировок"), QKeySequence(Qt::CTRL | Qt::Key_S));
    N8 = addItem(this, QStringLiteral("Базы"), QStringLiteral("Результаты анализов"), QKeySequence(Qt::CTRL | Qt::Key_B));
    bar->addAction(N7);
    bar->addAction(N8);

    QMenu* setup = bar->addMenu(QStringLiteral("&Установки"));
    setup->setToolTipsVisible(true);
    N9 = addItem(this, QStringLiteral("Принтер"), {}, {});
    N10 = addItem(this, QStringLiteral("Картинка"), {}, {});
    N11 = addItem(this, QStringLiteral("Язык"), {}, {});
    setup->addAction(N9);
    setup->addAction(N10);
    setup->addAction(N11);

    N12 = addItem(this, QStringLiteral("Помощь"), QStringLiteral("контекстно"), QKeySequence(Qt::Key_F1));
    bar->addAction(N12);

    // the shortcuts work wherever the focus is in the window, also with the menu bar hidden
    for (QAction* a : {N2, N3, N4, N5, N6, N7, N8, N9, N10, N11, N12, guideItem}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    connect(N2, &QAction::triggered, this, [this] { runHook(onOpen); });
    connect(N3, &QAction::triggered, this, [this] { runHook(onInvert); });
    connect(importItem, &QAction::triggered, this, [this] { runHook([this] { ze6r::importChromatograms(p); }); });
    connect(csvItem, &QAction::triggered, this, [this] { runHook([this] { ze6r::exportPeakTableCsv(p); }); });
    connect(N4, &QAction::triggered, this, [this] { runHook(onTextTable); });
    connect(N5, &QAction::triggered, this, [this] { p.ui.show(ze6r::Window::Pictures); });
    connect(N6, &QAction::triggered, this, [this] { p.ui.show(ze6r::Window::Parameters); });
    connect(N7, &QAction::triggered, this, [this] { p.ui.show(ze6r::Window::Library); });
    connect(N8, &QAction::triggered, this, [this] { p.ui.show(ze6r::Window::Base); });
    connect(N9, &QAction::triggered, this, [this] { runHook(onPrinterSetup); });
    connect(N10, &QAction::triggered, this, [this] { showPicturePanel(); });
    connect(N11, &QAction::triggered, this, [this] { showLanguagePanel(); });
    connect(N12, &QAction::triggered, this, [this] { ze6r::openHelp(p); });
    connect(guideItem, &QAction::triggered, this, [this] { openGuide(); });
    for (QAction* a : {undoItem, redoItem}) {
        a->setShortcutContext(Qt::ApplicationShortcut);
        addAction(a);
    }
    // a name put back in the table shows in its grid at once
    auto afterStep = [this] {
        if (p.state.viewState == 4) ze6r::refillPeakTableGrid(*this, p);
        updateUndoItems();
    };
    connect(formerMarkingItem, &QAction::triggered, this, [this] {
        bool restored = false;
        ze6r::runAction(p.ui, [&] { restored = ze6r::restoreFormerMarking(p); });
        if (restored) collapsePeakTablePanel();
    });
    connect(undoItem, &QAction::triggered, this, [this, afterStep] {
        ze6r::runAction(p.ui, [this] { p.edits.undo(); });
        afterStep();
    });
    connect(redoItem, &QAction::triggered, this, [this, afterStep] {
        ze6r::runAction(p.ui, [this] { p.edits.redo(); });
        afterStep();
    });
    updateUndoItems();
}

void TForm1::updateUndoItems()
{
    const ze6r::EditStep* u = p.edits.nextUndo();
    const ze6r::EditStep* r = p.edits.nextRedo();
    undoItem->setText(u ? QStringLiteral("Отменить: ") + u->what : QStringLiteral("Отменить"));
    redoItem->setText(r ? QStringLiteral("Повторить: ") + r->what : QStringLiteral("Повторить"));
    // the keys stay live: the state may have moved on without this window knowing
    undoItem->setEnabled(true);
    redoItem->setEnabled(true);
}

void TForm1::openGuide()
{
    const QString guide = ze6r::guideFile(QCoreApplication::applicationDirPath(), QStringLiteral(ZE6R_GUIDE_BUILT));
    if (!QFileInfo(guide).isFile()) {
        p.ui.inform(QStringLiteral("Руководство пользователя не найдено: ") + guide);
        return;
    }
    if (!p.ui.openDocument(guide))
        p.ui.inform(QStringLiteral("Руководство пользователя не открылось: нет программы, которая показала бы файл ") + guide);
}

void TForm1::report(const QString& text)
{
    StatusLine->setText(text);
}

void TForm1::buildPictureArea()
{
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    area = new QWidget(Splitter1);
    area->setMinimumHeight(100);
    area->installEventFilter(this);
    Edit1 = new QLineEdit(area);
    Edit1->setMaxLength(80);
    Edit1->setEnabled(false);
    PaintBox1 = new TPaintBox(p, area);
    PaintBox1->setFocusPolicy(Qt::ClickFocus);
    Image1 = new QLabel(area);
    Image1->setAlignment(Qt::AlignCenter);

    Panel2 = new QWidget(area);
    Panel2->setToolTip(QStringLiteral("Измерено линейкой"));
    auto* rulerRow = new QHBoxLayout(Panel2);
    rulerRow->setContentsMargins(4, 2, 4, 2);
    Label1 = new QLabel(Panel2);
    Label2 = new QLabel(Panel2);
    Label3 = new QLabel(Panel2);
    for (QLabel* l : {Label1, Label2, Label3}) {
        l->setMinimumWidth(64);
        rulerRow->addWidget(l);
    }

    // an explicit minimum lets the splitter shrink the panel below what its layout asks for
    Panel3 = new QWidget(Splitter1);
    Panel3->setMinimumHeight(4);
    auto* bottom = new QVBoxLayout(Panel3);
    bottom->setContentsMargins(0, 0, 0, 0);
    StringGrid1 = new QTableWidget(0, kPeakTableColumns, Panel3);
    // row 0 of the table is its title row, as the grid fills it
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    bottom->addWidget(StringGrid1, 1, Qt::AlignLeft);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // the drag resizes the picture area first; the picture then keeps at least 100 pixels
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        splitterMoved = true;
        layoutPictureArea();
    });
}

void TForm1::buildPanels()
{
    Panel7 = new QWidget(area);
    Panel7->setToolTip(QStringLiteral("Графические форматы генерируемых картинок"));
    Panel7->setAutoFillBackground(true);
    auto* formats = new QHBoxLayout(Panel7);
    CheckBox1 = new QCheckBox(QStringLiteral("BMP"), Panel7);
    CheckBox2 = new QCheckBox(QStringLiteral("JPG"), Panel7);
    CheckBox3 = new QCheckBox(QStringLiteral("GIF"), Panel7);
    SpeedButton13 = closeButton(Panel7);
    for (QWidget* w : {static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(CheckBox2),
                       static_cast<QWidget*>(CheckBox3), static_cast<QWidget*>(SpeedButton13)})
        formats->addWidget(w);
    // the check boxes are the setting itself
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { p.settings.pictureBmp = on; });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { p.settings.pictureJpg = on; });
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) { p.settings.pictureGif = on; });
    connect(SpeedButton13, &QToolButton::clicked, Panel7, &QWidget::hide);
    Panel7->adjustSize();
    Panel7->hide();

    Panel8 = new QWidget(area);
    Panel8->setToolTip(QStringLiteral("Написание имен веществ"));
    Panel8->setAutoFillBackground(true);
    auto* lang = new QHBoxLayout(Panel8);
    RadioButton1 = new QRadioButton(QStringLiteral("Русский"), Panel8);
    RadioButton2 = new QRadioButton(QStringLiteral("Английский"), Panel8);
    SpeedButton14 = closeButton(Panel8);
    lang->addWidget(RadioButton1);
    lang->addWidget(RadioButton2);
    lang->addWidget(SpeedButton14);
    connect(SpeedButton14, &QToolButton::clicked, this, [this] { closeLanguagePanel(); });
    Panel8->adjustSize();
    Panel8->hide();
}

void TForm1::layoutPictureArea()
{
    const int w = area->width();
    const int h = area->height();
    // comment line, its button, picture and the bottom panel's buttons
    if (mainView) mainView->layout(splitterMoved);
    splitterMoved = false;
    Image1->adjustSize();
    Image1->move((w - Image1->width()) / 2, (h - Image1->height()) / 2);
    Panel7->move(8, 34);
    Panel8->move(8, 34);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == area && e->type() == QEvent::Resize) layoutPictureArea();
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::loadStartPicture()
{
    // without its picture the start screen stays plain: a missing p27.gif is no reason to stop
    QPixmap picture;
    if (picture.load(ze6r::findCi(p.programDir, QStringLiteral("p27.gif")))) Image1->setPixmap(picture);
    Image1->setVisible(!picture.isNull());
}

void TForm1::readPrinterResolution()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        p.settings.printerDpiX = ze6r::printerDpiOrDefault(0);
        p.settings.printerDpiY = ze6r::printerDpiOrDefault(0);
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    p.settings.printerDpiX = ze6r::printerDpiOrDefault(printer.logicalDpiX());
    p.settings.printerDpiY = ze6r::printerDpiOrDefault(printer.logicalDpiY());
}

void TForm1::updateCaption()
{
    if (p.state.viewState > 0 && !p.chrom.fileName.isEmpty())
        setWindowTitle(captionPrefix + QStringLiteral(" Файл ") + p.chrom.fileName);
    else
        setWindowTitle(captionPrefix + kVersionLine);
    if (FileLine) FileLine->setText(p.state.viewState > 0 ? QDir::toNativeSeparators(p.chrom.fileName) : QString());
}

void TForm1::collapsePeakTablePanel()
{
    StringGrid1->setRowCount(0);
    for (QLabel* l : Panel3->findChildren<QLabel*>()) l->clear();
    QList<int> sizes = Splitter1->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    Splitter1->setSizes({std::max(total - 4, 0), 4});
}

void TForm1::refresh()
{
    // The bottom panel holds the peak table of the table stage only: below it no table of an
    // earlier chromatogram stands under the picture.
    if (p.state.viewState < 4 && StringGrid1->rowCount() > 0) collapsePeakTablePanel();
    updateCaption();
    if (p.state.viewState > 0) Image1->hide();
    // the comment of the chromatogram just opened, unless the user is typing a new one
    if (!Edit1->isEnabled()) Edit1->setText(p.chrom.comment);
    Edit1->setVisible(p.state.viewState > 0);
    if (mainView) mainView->refresh();
    if (p.state.viewState > 0) Splitter1->handle(1)->setEnabled(true);
}

void TForm1::redrawPicture()
{
    if (mainView) mainView->redraw();
    noteOpenedFile();
}

void TForm1::noteOpenedFile()
{
    // a chromatogram counts as opened once it is marked and drawn; a refused file never is
    if (p.state.viewState == 0 || p.state.processingBlocked != 0 || p.chrom.fileName.isEmpty()) return;
    const QString file = QFileInfo(p.chrom.fileName).absoluteFilePath();
    if (FileLine) FileLine->setText(QDir::toNativeSeparators(p.chrom.fileName));
    if (!memory.recent.isEmpty() && memory.recent.first() == file) return;
    ze6r::noteRecentFile(memory, file);
    fillRecentItems();
}

void TForm1::fillRecentItems()
{
    for (QAction* a : recentItems) {
        fileMenu->removeAction(a);
        a->deleteLater();
    }
    recentItems.clear();
    int n = 0;
    for (const QString& file : memory.recent) {
        ++n;
        QAction* a = new QAction(QStringLiteral("&%1 %2").arg(n).arg(QFileInfo(file).fileName()), this);
        a->setToolTip(file);
        a->setStatusTip(file);
        connect(a, &QAction::triggered, this, [this, file] {
            runHook([this, file] {
                if (ze6r::openChosenChromatogram(p, file)) collapsePeakTablePanel();
            });
        });
        fileMenu->insertAction(recentSeparator, a);
        recentItems << a;
    }
    // the list stands between its own separators after "Параметры обработки"
    recentSeparator->setVisible(!recentItems.isEmpty());
    if (!recentItems.isEmpty()) {
        fileMenu->removeAction(recentSeparator);
        fileMenu->insertAction(recentItems.first(), recentSeparator);
    }
}

void TForm1::restoreWindowPlaces()
{
    if (!f) return;
    for (ze6r::Window w : ze6r::allWindows()) {
        QWidget* win = ze6r::windowOf(*f, w);
        if (!win) continue;
        const auto place = memory.places.constFind(QString::fromLatin1(win->metaObject()->className()));
        if (place == memory.places.cend()) continue;
        if (w == ze6r::Window::Main) {
            // the main window takes its size too; the others keep the sizes their layouts give
            resize(place->geometry.size());
            move(place->geometry.topLeft());
            ze6r::placeInsideScreen(this, nullptr);
            if (place->maximized) setWindowState(windowState() | Qt::WindowMaximized);
        } else {
            win->move(place->geometry.topLeft());
        }
    }
}

void TForm1::rememberWindowPlaces()
{
    if (!f) return;
    for (ze6r::Window w : ze6r::allWindows()) {
        QWidget* win = ze6r::windowOf(*f, w);
        // a window never opened in this session keeps the place it had before
        if (!win || !(win->isVisible() || win->testAttribute(Qt::WA_Moved) || w == ze6r::Window::Main)) continue;
        const bool maximized = win->isMaximized();
        // the place is the frame's corner, as move() takes it back
        QRect g(win->pos(), win->size());
        if (maximized && win->normalGeometry().isValid()) g = win->normalGeometry();
        memory.places.insert(QString::fromLatin1(win->metaObject()->className()), ze6r::WindowPlace{g, maximized});
    }
}

void TForm1::runHook(const std::function<void()>& hook)
{
    if (!hook) return;
    ze6r::runAction(p.ui, hook);
    refresh();
    redrawPicture();
}

void TForm1::showPicturePanel()
{
    Panel8->hide();
    Panel7->show();
    Panel7->raise();
}

void TForm1::showLanguagePanel()
{
    RadioButton1->setChecked(p.settings.russianNames);
    RadioButton2->setChecked(!p.settings.russianNames);
    Panel7->hide();
    Panel8->show();
    Panel8->raise();
}

void TForm1::closeLanguagePanel()
{
    p.settings.russianNames = RadioButton1->isChecked();
    Panel8->hide();
}

void TForm1::FormKeyEscape()
{
    if (f && f->form2 && f->form2->isVisible()) {
        f->form2->hide();
        return;
    }
    if (f) {
        if (f->form3) f->form3->hide();
        if (f->form4) f->form4->hide();
        if (f->form7) f->form7->hide();
    }
    Panel7->hide();
}

bool TForm1::dispatchKey(int key)
{
    // apart from Esc the keys work on a loaded chromatogram only
    if (key != Qt::Key_Escape && p.state.viewState == 0) return false;
    auto it = keyBindings.constFind(key);
    // a Cyrillic letter acts as the Latin one on its key, whatever layout is switched on
    if (it == keyBindings.constEnd()) it = keyBindings.constFind(latinKeyOf(key));
    if (it == keyBindings.constEnd() || !*it) return false;
    ze6r::runAction(p.ui, *it);
    return true;
}

void TForm1::keyPressEvent(QKeyEvent* e)
{
    // keys an edit box lets through (Up, Down) are still typing there; only Esc leaves it
    const bool typing = qobject_cast<QLineEdit*>(focusWidget()) != nullptr && e->key() != Qt::Key_Escape;
    // Alt+Left and Alt+Right go back and forth through the time windows shown; Left and Right
    // alone move the window as before
    if (!typing && (e->modifiers() & Qt::AltModifier) && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        if (p.state.viewState > 0)
            ze6r::runAction(p.ui, [&] {
                e->key() == Qt::Key_Left ? PaintBox1->history.back(p) : PaintBox1->history.forward(p);
            });
        e->accept();
        return;
    }
    if (!typing && dispatchKey(e->key()))
        e->accept();
    else
        QMainWindow::keyPressEvent(e);
}

void TForm1::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // a maximised window shows the extra tool panel and its picture
    if (e->type() == QEvent::WindowStateChange) layoutPictureArea();
    // a passport edited in its window takes effect when the user comes back here
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && p.state.passportChanged)
        runHook(onReprocess);
}

void TForm1::closeEvent(QCloseEvent* e)
{
    ze6r::runAction(p.ui, [this] { ze6r::writeSettings(p); });
    rememberWindowPlaces();
    ze6r::runAction(p.ui, [this] { ze6r::writeWindowMemory(ze6r::windowMemoryPath(p), memory); });
    QMainWindow::closeEvent(e);
}
