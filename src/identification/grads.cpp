#include "identification/grads.h"

#include "app/program.h"

// Not built yet: the window stands empty with its caption.
TForm5::TForm5(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Таблица ASTM и архив стандартов"));
}
