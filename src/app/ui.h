#pragma once
// How the core talks to the user: the windows fill these callbacks in, tests and ze6r-batch fill
// them with scripted answers. Every member has a harmless default so a record left partly empty
// never crashes: information is dropped, questions answer OK, choosers choose nothing.
#include <QString>
#include <QStringList>
#include <functional>

namespace ze6r {

enum class Window { Main, Help, Parameters, Passport, Library, Base, References, Possible, Groups,
                    Samples, Boiling, Pictures };

struct FileChoice {
    QString title;
    QString filter;      // as "*.hrm |*.hrm"
    QString directory;
    QString selected;    // the file preselected
    bool multiple = false;
    // The text shown for a highlighted file while the dialog is open (the chromatogram's comment).
    std::function<QString(const QString&)> describe;
};

struct Ui {
    // Information with an OK button.
    std::function<void(const QString&)> inform = [](const QString&) {};
    // Confirmation with OK and Cancel: true for OK.
    std::function<bool(const QString&)> confirm = [](const QString&) { return true; };
    // Warning with OK and Cancel: true for OK.
    std::function<bool(const QString&)> warn = [](const QString&) { return true; };
    // An open dialog: the chosen paths, empty when cancelled.
    std::function<QStringList(const FileChoice&)> chooseFiles = [](const FileChoice&) { return QStringList(); };
    // Redraw the main picture (redrawView below the peak-table stage, redrawTable in it).
    std::function<void()> redraw = [] {};
    // A window's controls show the state again (its grid, its labels).
    std::function<void(Window)> refresh = [](Window) {};
    // Show a window.
    std::function<void(Window)> show = [](Window) {};
    // Open a document with the system's program for its kind (the text export's tabl.txt):
    // false when no program could open it.
    std::function<bool(const QString&)> openDocument = [](const QString&) { return true; };
    // What an action has just done, said without stopping the user (the files it wrote): a
    // line that stays until the next action.
    std::function<void(const QString&)> report = [](const QString&) {};
};

}  // namespace ze6r
