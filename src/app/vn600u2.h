#pragma once
// The main window "Веланор-6б." (TForm1): the menu, the picture area, the peak-table panel and
// the two settings panels.
#include "app/window_memory.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTableWidget;
class QToolButton;
class TMainView;
class TPaintBox;

namespace ze6r {
struct Forms;
struct Program;
}

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(ze6r::Program& program, QWidget* parent = nullptr);

    // The other windows, once main has made them (Esc hides some of them).
    void setForms(const ze6r::Forms* forms) { f = forms; }
    const ze6r::Forms* forms() const { return f; }
    // The picture's tool bar, editor and fragment panels and keys.
    TMainView* view() const { return mainView; }
    // p.ui.redraw: the picture painted now from the state.
    void redrawPicture();

    // The caption prefix, then " Файл " and fileName while a chromatogram is open, else the
    // version line.
    void updateCaption();
    // Caption and start picture follow the processing state again.
    Q_INVOKABLE void refresh();
    // The bottom panel back to its few pixels, its grid and labels empty: a newly opened
    // chromatogram starts without a table.
    void collapsePeakTablePanel();

    // Keys of the main window: the form sees them before its picture (not inside an edit box or
    // the grid). Letters are bound by their Qt key, so both cases act alike.
    QHash<int, std::function<void()>> keyBindings;
    // Runs the binding of key; false when the key has none.
    bool dispatchKey(int key);
    // Esc: hides the help window alone when it is shown, else the parameters, passport and
    // possible-substances windows and the picture-format panel.
    void FormKeyEscape();

    // Actions of other parts of the program, filled in by them. An empty hook does nothing.
    std::function<void()> onOpen;          // "Открыть": open chromatograms and process them
    std::function<void()> onReprocess;     // activation after a passport edit: process again
    std::function<void()> onInvert;        // "Инвертировать"
    std::function<void()> onTextTable;     // "Таблица TXT"
    std::function<void()> onPrinterSetup;  // "Принтер"

    // Menu (kept for the tests and for the parts that enable items).
    QAction* N2 = nullptr;   // Открыть
    QAction* N3 = nullptr;   // Инвертировать
    QAction* N4 = nullptr;   // Таблица TXT
    QAction* N5 = nullptr;   // Изображения
    QAction* N6 = nullptr;   // Параметры обработки
    QAction* N7 = nullptr;   // Стандарты
    QAction* N8 = nullptr;   // Базы
    QAction* N9 = nullptr;   // Принтер
    QAction* N10 = nullptr;  // Картинка
    QAction* N11 = nullptr;  // Язык
    QAction* N12 = nullptr;  // Помощь
    QAction* guideItem = nullptr;  // Руководство пользователя (Shift+F1): the user guide
    QAction* importItem = nullptr;  // Импорт…: another instrument's trace into a new file
    QAction* csvItem = nullptr;     // Таблица CSV: the peak table for spreadsheets
    QAction* undoItem = nullptr;   // Отменить (Ctrl+Z): the last edit not yet saved
    QAction* redoItem = nullptr;   // Повторить (Ctrl+Shift+Z, Ctrl+Y)
    QAction* formerMarkingItem = nullptr;  // Вернуть прежнюю разметку: the marks before the last Enter
    // The undo and redo items say what they would do (or stand disabled).
    void updateUndoItems();
    // The last chromatograms opened, newest first, as "Файл" lists them.
    QList<QAction*> recentItems;
    // What the windows remember of the last session in this workspace.
    ze6r::WindowMemory memory;
    // The windows stand where they stood when the program was last closed here.
    void restoreWindowPlaces();

    // The picture area.
    TPaintBox* PaintBox1 = nullptr;
    QLabel* Image1 = nullptr;     // the start picture p27.gif
    QLineEdit* Edit1 = nullptr;   // the comment line
    QWidget* Panel2 = nullptr;    // "Измерено линейкой": time, signal, temperature
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    // The peak-table panel under the picture.
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel3 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    // Picture formats of the export.
    QWidget* Panel7 = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // BMP
    QCheckBox* CheckBox2 = nullptr;  // JPG
    QCheckBox* CheckBox3 = nullptr;  // GIF
    QToolButton* SpeedButton13 = nullptr;
    // Language of substance names.
    QWidget* Panel8 = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // Русский
    QRadioButton* RadioButton2 = nullptr;  // Английский
    QToolButton* SpeedButton14 = nullptr;

    QString captionPrefix;
    // The status-bar line that says what the last action wrote.
    QLabel* StatusLine = nullptr;
    QLabel* FileLine = nullptr;  // the status bar's right end: the open chromatogram's path
    void report(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenu();
    void buildPictureArea();
    void buildPanels();
    void layoutPictureArea();
    void loadStartPicture();
    void readPrinterResolution();
    void runHook(const std::function<void()>& hook);
    void openGuide();
    void fillRecentItems();
    void noteOpenedFile();
    void rememberWindowPlaces();
    void showPicturePanel();
    void showLanguagePanel();
    void closeLanguagePanel();

    ze6r::Program& p;
    const ze6r::Forms* f = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* recentSeparator = nullptr;
    QWidget* area = nullptr;
    TMainView* mainView = nullptr;
    bool splitterMoved = false;  // the next layout follows a drag of the bottom panel
};
