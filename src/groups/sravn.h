#pragma once
// The window "Сравнение с образцами" (TForm10).
#include <QWidget>

namespace ze6r {
struct Program;
}

class TForm10 : public QWidget {
    Q_OBJECT
public:
    explicit TForm10(ze6r::Program& program, QWidget* parent = nullptr);

private:
    ze6r::Program& p;
};
