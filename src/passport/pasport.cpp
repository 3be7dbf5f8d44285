#include "passport/pasport.h"

#include "app/program.h"

// Not built yet: the window stands empty with its caption.
TForm4::TForm4(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Паспорт хроматограммы"));
}
