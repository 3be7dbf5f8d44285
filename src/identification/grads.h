#pragma once
// The window "Таблица ASTM и архив стандартов" (TForm5).
#include <QWidget>

namespace ze6r {
struct Program;
}

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(ze6r::Program& program, QWidget* parent = nullptr);

private:
    ze6r::Program& p;
};
