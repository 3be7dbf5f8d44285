#pragma once
// The window "Паспорт хроматограммы" (TForm4).
#include <QWidget>

namespace ze6r {
struct Program;
}

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(ze6r::Program& program, QWidget* parent = nullptr);

private:
    ze6r::Program& p;
};
