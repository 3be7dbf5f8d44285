#pragma once
// The window "Изображения" (TForm12): one picture file (BMP, JPEG or GIF), drawn from its top
// left corner at its own size and cut at the window's edges.
#include <QWidget>

class QLabel;
class QToolButton;

namespace ze6r {
struct Program;
}

class TForm12 : public QWidget {
    Q_OBJECT
public:
    explicit TForm12(ze6r::Program& program, QWidget* parent = nullptr);

    QLabel* Picture1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // choose and load a file (F3)
    QToolButton* SpeedButton2 = nullptr;  // help

    // Shows the picture of this file; false, with the reason told, when it cannot be read (the
    // window then keeps the picture it had).
    bool loadPictureFile(const QString& path);

public slots:
    // Asks for a picture in the documents directory and shows it.
    void loadViewerPicture();
    void SpeedButton2Click();
    void FormActivate();
    void FormDeactivate();

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The picture fills the window but for the buttons' strip; the buttons keep to the bottom.
    void placeControls();

    ze6r::Program& p;
    bool active = false;
};
