#pragma once
// The window "Подсказка" (TForm2).
#include <QWidget>

namespace ze6r {
struct Program;
}

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(ze6r::Program& program, QWidget* parent = nullptr);

private:
    ze6r::Program& p;
};
