#include "results/base.h"

#include "app/program.h"

// Not built yet: the window stands empty with its caption.
TForm9::TForm9(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Накопление данных по результатам анализов"));
}
