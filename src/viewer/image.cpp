#include "viewer/image.h"

#include "app/program.h"

// Not built yet: the window stands empty with its caption.
TForm12::TForm12(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Изображения"));
}
