#include "identification/wesed.h"

#include "app/program.h"

// Not built yet: the window stands empty with its caption.
TForm7::TForm7(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Возможные вещества"));
}
