#pragma once
// The window "Накопление данных по результатам анализов" (TForm9).
#include <QWidget>

namespace ze6r {
struct Program;
}

class TForm9 : public QWidget {
    Q_OBJECT
public:
    explicit TForm9(ze6r::Program& program, QWidget* parent = nullptr);

private:
    ze6r::Program& p;
};
