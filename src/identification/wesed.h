#pragma once
// The window "Возможные вещества" (TForm7).
#include <QWidget>

namespace ze6r {
struct Program;
}

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(ze6r::Program& program, QWidget* parent = nullptr);

private:
    ze6r::Program& p;
};
