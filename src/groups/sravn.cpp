#include "groups/sravn.h"

#include "app/program.h"

// Not built yet: the window stands empty with its caption.
TForm10::TForm10(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Сравнение с образцами"));
}
