#pragma once
// The window "Графики выкипания" (TForm11).
#include <QWidget>

namespace ze6r {
struct Program;
}

class TForm11 : public QWidget {
    Q_OBJECT
public:
    explicit TForm11(ze6r::Program& program, QWidget* parent = nullptr);

private:
    ze6r::Program& p;
};
