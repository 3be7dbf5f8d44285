#pragma once
// The window "Таблица ASTM и архив стандартов" (TForm5): the substances of the library edited in
// place, and the archive of standards, from which standards are deleted. Everything is reloaded
// from piano.dat, stt and sm at each activation; the edits live in the grids until the save that
// leaving the window offers.
#include "identification/library.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace ze6r {
struct Program;
}

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(ze6r::Program& program, QWidget* parent = nullptr);

    // The handlers, public so that the main window and tests can drive them.
    void FormActivate();    // load
    void FormDeactivate();  // the save question
    void StringGrid1Click();
    void SpeedButton1Click();  // delete standard
    void SpeedButton2Click();  // delete row
    void SpeedButton3Click();  // insert row
    void SpeedButton5Click();  // help

    int substanceRows() const { return int(table.substances.size()); }
    int standardRows() const { return int(table.standards.size()); }
    bool libraryEdited() const { return edited; }

    QLabel* Image1 = nullptr;
    QTableWidget* StringGrid1 = nullptr;  // substances: row r shows substance line r
    QTableWidget* StringGrid2 = nullptr;  // standards: row k shows standard column k
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QPushButton* SpeedButton5 = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    void fillGrids();
    void readGrid();  // the cells as edited go back into the table
    int selectedSubstanceRow() const;  // 1-based, substanceRows() + 1 for the empty row
    bool ask(const QString& text);
    void save();
    // An edit of the table becomes an undo step: before is the table as it stood before it.
    void recordTableEdit(const QString& what, const ze6r::LibraryTable& before);

    ze6r::Program& p;
    ze6r::LibraryTable table;
    bool edited = false;
    bool loaded = false;
    bool filling = false;
    int tableGeneration = 0;  // each load and each save starts the table's edits afresh
    int dialogs = 0;  // our own message boxes take the focus without leaving the window
};
