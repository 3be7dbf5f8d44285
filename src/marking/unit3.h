#pragma once
// The window "Параметры обработки" (TForm3).
#include <QWidget>

namespace ze6r {
struct Program;
}

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(ze6r::Program& program, QWidget* parent = nullptr);

private:
    ze6r::Program& p;
};
