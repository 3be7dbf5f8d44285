#pragma once
// PaintBox1, the picture of the main window: it paints the chromatogram into its image on every
// redraw and shows the image; it moves the ruler, drags the rubber band of the fragment and
// set-up tools, and passes clicks to the marking editor.
#include "platform/canvas.h"
#include "view/mouse_navigation.h"
#include "view/plot.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>

namespace ze6r {
struct Program;
}

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(ze6r::Program& program, QWidget* parent = nullptr);

    // Paints the picture the state asks for (the whole picture, an added overlay curve, the
    // picture after a subtraction, or the start screen while nothing is loaded) and shows it.
    void redraw();
    // The picture as it is on the screen.
    const QImage& picture() const { return image; }

    // Told after every change of the ruler's readings.
    std::function<void(const ze6r::RulerReadout&)> onReadout;
    // A mouse button went down on the picture while a chromatogram is loaded.
    std::function<void()> onPress;
    // A click completed (no rubber band): the marking editor's step.
    std::function<void()> onClick;

    bool dragging = false;
    QPoint dragOrigin, dragCorner;
    // The time windows gone through on this chromatogram (Alt+Left, Alt+Right).
    ze6r::ZoomHistory history;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void drawRubberBand(QPoint origin, QPoint corner, ze6r::PenMode mode);
    void xorRuler();
    void tellReadout();

    ze6r::Program& p;
    QImage image;
    ze6r::TextCache texts;
    bool pressed = false;
    // a drag with the middle button: where it started and the window's start then
    bool panning = false;
    int panFromX = 0;
    std::uint16_t panStartSec = 0;
    // wheel turns smaller than one step (fine-grained wheels and touch pads) add up
    int wheelAngle = 0;
    Qt::KeyboardModifiers wheelModifiers;
    // whether the ruler line is on the picture: the picture after a subtraction has none, and
    // drawing the line "again" there would leave a second one instead of erasing it
    bool rulerShown = false;
};
