#pragma once
// The window "Список реперных пиков" (TForm6).
#include <QWidget>

namespace ze6r {
struct Program;
}

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(ze6r::Program& program, QWidget* parent = nullptr);

private:
    ze6r::Program& p;
};
