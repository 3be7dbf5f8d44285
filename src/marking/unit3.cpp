#include "marking/unit3.h"

#include "app/program.h"

// Not built yet: the window stands empty with its caption.
TForm3::TForm3(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Параметры обработки"));
}
