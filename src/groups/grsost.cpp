#include "groups/grsost.h"

#include "app/program.h"

// Not built yet: the window stands empty with its caption.
TForm8::TForm8(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Групповой состав"));
}
