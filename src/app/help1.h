#pragma once
// The window "Подсказка" (TForm2): the current help topic, 19 lines a page.
#include <QWidget>

class QPushButton;

namespace ze6r {
struct Program;
}

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(ze6r::Program& program, QWidget* parent = nullptr);

    // The loaded topic is shown again from its current page.
    Q_INVOKABLE void refresh();

    QPushButton* SpeedButton1 = nullptr;  // Назад
    QPushButton* SpeedButton2 = nullptr;  // Вперед

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void paintHelpPage(QPainter& painter);
    bool pageKey(int key);

    ze6r::Program& p;
};
