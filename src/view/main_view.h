#pragma once
// The main window's picture controls: the tool bar of the view (SpeedButtons with their hints),
// the marking-editor panel Panel4 with its prompt Label8, the fragment-width panel Panel9 with
// Edit2, the extra tool panel Panel5 with Image3, the comment button SpeedButton10, the bottom
// panel's print and group buttons, and the key table of the main window. TForm1 makes one and
// lays it out on every resize.
#include "app/edit_steps.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class QWidget;
class TForm1;

namespace ze6r {
struct Program;
struct RulerReadout;
}

class TMainView : public QObject {
public:
    TMainView(TForm1& form, ze6r::Program& program);

    // The window was resized or maximised, or the bottom panel was dragged (splitter true).
    void layout(bool splitter = false);
    // Panels and buttons follow viewState again (editor panel, ruler panel, enabled buttons).
    void refresh();
    // p.ui.redraw: the picture painted now and the ruler readings shown.
    void redraw();
    // Shows the readings in Label1..Label3 of Panel2.
    void showReadout(const ze6r::RulerReadout& r);

    // The button SpeedButton<n> of the view, nullptr when there is none.
    QToolButton* button(int n) const;

    QWidget* TopBand = nullptr;  // the tool bar with the ruler readings at its right end
    QToolBar* ToolBar1 = nullptr;
    QWidget* Panel4 = nullptr;  // "Исправление разметки"
    QLabel* Label8 = nullptr;
    QWidget* Panel5 = nullptr;  // extra tools of the maximised window
    QLabel* Image3 = nullptr;   // pic17.jpg
    QWidget* Panel9 = nullptr;  // "Ширина фрагмента, мин"
    QLineEdit* Edit2 = nullptr;

private:
    ze6r::MarkingCommandRecorder markingCommands;  // each editor command is one undo step
    QToolButton* addButton(QWidget* parent, int n, const QString& caption, const QString& hint,
                           std::function<void()> action);
    void bindKeys();
    void bindLetter(char latin, std::function<void()> action);
    // Runs an action of the view; a failure is told (a file error with its file and cause), and every
    // action ends with the panels and the picture shown as the state now is.
    void run(const std::function<void()>& action);
    void escape();
    void toggleEditor();
    void groupEditing();
    void chooseCommand(char letter);
    void showFragmentWidth();
    void fragmentWidthEntered();
    void enableComment();
    void saveComment();
    void groupComposition();
    void placeBottomButtons();

    TForm1& w;
    ze6r::Program& p;
    std::map<int, QToolButton*> buttons;
};
