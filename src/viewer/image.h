#pragma once
// The window "Изображения" (TForm12).
#include <QWidget>

namespace ze6r {
struct Program;
}

class TForm12 : public QWidget {
    Q_OBJECT
public:
    explicit TForm12(ze6r::Program& program, QWidget* parent = nullptr);

private:
    ze6r::Program& p;
};
