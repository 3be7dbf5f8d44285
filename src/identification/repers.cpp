#include "identification/repers.h"

#include "app/program.h"

// Not built yet: the window stands empty with its caption.
TForm6::TForm6(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Список реперных пиков"));
}
