#pragma once
// The window "Групповой состав" (TForm8).
#include <QWidget>

namespace ze6r {
struct Program;
}

class TForm8 : public QWidget {
    Q_OBJECT
public:
    explicit TForm8(ze6r::Program& program, QWidget* parent = nullptr);

private:
    ze6r::Program& p;
};
