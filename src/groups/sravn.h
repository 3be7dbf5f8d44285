#pragma once
// The window "Сравнение с образцами" (TForm10): the current weight table against every stored
// sample, the closest one marked.
#include "groups/samples.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QToolButton;

namespace ze6r {
struct Program;
}

class TForm10 : public QWidget {
    Q_OBJECT
public:
    explicit TForm10(ze6r::Program& program, QWidget* parent = nullptr);

    // Reads tabl.obr, draws the tiles, marks the closest sample; errors are shown.
    void drawPatternComparison();
    void markSelectedPattern();
    void unmarkPattern();
    void SpeedButton1Click();  // help
    void SpeedButton2Click();  // delete the marked sample

    const ze6r::PatternComparison& comparison() const { return state; }
    int selectedPattern() const { return state.selectedPattern; }
    const QImage& picture() const { return image; }

    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool handleKey(int key);
    void drawMark(bool marked);
    void showImage();
    ze6r::Program& p;
    ze6r::PatternComparison state;
    QImage image;
    bool informing = false;     // a message of this window is open
    bool afterMessage = false;  // the next activation is the return from that message
};
