#include "groups/vikip.h"

#include "app/program.h"

// Not built yet: the window stands empty with its caption.
TForm11::TForm11(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Графики выкипания"));
}
