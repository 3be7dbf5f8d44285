#include "app/help1.h"

#include "app/program.h"

// Not built yet: the window stands empty with its caption.
TForm2::TForm2(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Подсказка"));
}
