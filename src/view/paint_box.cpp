/*
 * Keeps the picture in an off-screen image and turns mouse input into ruler moves, drags and
 * zooming. redraw() paints the scene into the image and update() has paintEvent copy it to the
 * screen. The ruler and the rubber band are drawn straight into that image in an inverting mode,
 * so drawing them again at the same place removes them; rulerShown and dragCorner record what is
 * there now. Press, move and release share the flags pressed, dragging and panning, which decide
 * whether a release is a click, a finished rectangle or the end of a pan.
 */
#include "view/paint_box.h"

#include "app/action.h"
#include "app/program.h"
#include "platform/canvas.h"
#include "view/navigation.h"
#include "view/plot_painter.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

TPaintBox::TPaintBox(ze6r::Program& program, QWidget* parent) : QWidget(parent), p(program)
{
    // paintEvent covers the whole widget with the image, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    image = ze6r::canvasImage(1, 1);
}

void TPaintBox::redraw()
{
    using ze6r::DrawRequest;
    const bool sized = image.width() == width() && image.height() == height();
    // A new image holds no earlier picture to add a curve to, so a change of size turns a partial
    // request into a full one.
    const DrawRequest request = sized ? p.view.drawRequest : DrawRequest::Full;
    if (!sized) image = ze6r::canvasImage(width(), height());
    ze6r::Canvas c(image, &texts);
    if (p.state.viewState == 0) {
        c.fillRect(0, 0, image.width(), image.height(), 0xF0F0F0);
        ze6r::paintStartScreen(c, 8, 8, width() - 8, height() - 8);
    } else {
        if (request == DrawRequest::Full) c.fillRect(0, 0, image.width(), image.height(), 0xF0F0F0);
        // requestedScene gets the request through p.view, so the effective one is put there for
        // the call and the caller's is put back afterwards.
        const DrawRequest asked = p.view.drawRequest;
        p.view.drawRequest = request;
        ze6r::paintScene(c, ze6r::requestedScene(p));
        p.view.drawRequest = asked;
    }
    // A request for just a curve leaves the flag alone, as the picture below it, with or without a
    // ruler, stays.
    if (request == DrawRequest::Full) rulerShown = p.state.viewState > 0;
    if (request == DrawRequest::AfterSubtraction) rulerShown = false;
    if (p.state.viewState > 0 && request == DrawRequest::Full) tellReadout();
    // Repainting an unchanged window adds nothing to the history.
    history.note(p);
    update();
}

void TPaintBox::tellReadout()
{
    if (onReadout) onReadout(ze6r::updateRulerReadout(p));
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    if (image.width() != width() || image.height() != height()) {
        // a new size: the picture is painted anew for it
        const ze6r::DrawRequest keep = p.view.drawRequest;
        p.view.drawRequest = ze6r::DrawRequest::Full;
        redraw();
        p.view.drawRequest = keep;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void TPaintBox::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

// Inverts the line at the current rulerX: the first call shows it and the second erases it.
// Callers must keep rulerShown in step and call update() themselves.
void TPaintBox::xorRuler()
{
    ze6r::Canvas c(image);
    ze6r::PlotScene s;
    ze6r::drawRulerLine(p, s);
    ze6r::paintScene(c, s);
}

void TPaintBox::drawRubberBand(QPoint origin, QPoint corner, ze6r::PenMode mode)
{
    ze6r::Canvas c(image);
    c.setPenColour(ze6r::plotcolour::red);
    c.setPenMode(mode);
    c.frame(origin.x(), origin.y(), corner.x(), corner.y());
    c.setPenMode(ze6r::PenMode::Copy);
    update();
}

void TPaintBox::mousePressEvent(QMouseEvent* e)
{
    if (p.state.viewState == 0) return;
    if (e->button() == Qt::MiddleButton) {
        // the middle button moves the window; the ruler, the drags and the editor keep the others
        panning = true;
        panFromX = e->position().toPoint().x();
        panStartSec = p.view.viewStartSec;
        return;
    }
    if (onPress) onPress();
    const QPoint at = e->position().toPoint();
    pressed = true;
    if (p.view.fragmentArmed || p.view.setupArmed) {
        dragging = true;
        dragOrigin = dragCorner = at;
        return;
    }
    // The ruler must be drawn into an image of the current size, or the next paint would replace
    // it.
    if (image.width() != width() || image.height() != height()) redraw();
    ze6r::computeWindowPoints(p);
    // The old line has to be erased before moveRuler changes rulerX, since xorRuler draws at the
    // current column.
    if (rulerShown) xorRuler();
    ze6r::moveRuler(p, at.x());
    xorRuler();
    rulerShown = true;
    tellReadout();
    update();
}

void TPaintBox::mouseMoveEvent(QMouseEvent* e)
{
    if (panning) {
        const int x = e->position().toPoint().x();
        ze6r::runAction(p.ui, [&] { ze6r::dragWindow(p, panStartSec, panFromX, x); });
        return;
    }
    if (!dragging) return;
    // Erases the band at its old corner before dragCorner changes; the other order would leave a
    // trace of it.
    drawRubberBand(dragOrigin, dragCorner, ze6r::PenMode::NotXor);
    const QPoint at = e->position().toPoint();
    // The corner may not rise above the plot frame; the release applies the same limit.
    dragCorner = QPoint(at.x(), std::max(at.y(), static_cast<int>(p.view.plotTop)));
    drawRubberBand(dragOrigin, dragCorner, ze6r::PenMode::NotXor);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton) {
        panning = false;
        return;
    }
    // The second release of a double click ends here, because mouseDoubleClickEvent has cleared
    // pressed; onClick runs for the first click alone.
    if (!pressed) return;
    pressed = false;
    if (!dragging) {
        if (onClick) onClick();
        return;
    }
    const QPoint at = e->position().toPoint();
    const QPoint corner(at.x(), std::max(at.y(), static_cast<int>(p.view.plotTop)));
    // The moving band is removed and the final one drawn in Copy mode, so it stays visible until
    // the action repaints the picture.
    drawRubberBand(dragOrigin, dragCorner, ze6r::PenMode::NotXor);
    drawRubberBand(dragOrigin, corner, ze6r::PenMode::Copy);
    // Cleared before the action runs, so that wheel turns are accepted again; the rectangle is
    // already fixed by dragOrigin and corner.
    dragging = false;
    const ze6r::DragRect r = ze6r::orderedRect(dragOrigin.x(), dragOrigin.y(), corner.x(), corner.y());
    // the set-up processes the chromatogram again
    ze6r::runAction(p.ui, [&] {
        if (p.view.fragmentArmed)
            ze6r::fragmentByRectangle(p, r);
        else if (p.view.setupArmed)
            ze6r::detectionSetup(p, r);
    });
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (p.state.viewState == 0) return;
    if (e->button() == Qt::MiddleButton) {
        // Qt sends a double click in place of the second press, so no pan starts from it.
        panning = false;
        ze6r::runAction(p.ui, [&] { ze6r::showWholeRecord(p); });
        return;
    }
    // the second press of a double click moves the ruler as a single press does
    mousePressEvent(e);
    pressed = false;
    if (dragging) return;
    // The ruler already stands under the cursor, so its sample there becomes the zero level.
    ze6r::zeroAtRuler(p);
}

// Gathers turns into whole steps of 120 units. Four turns of 30 make one step; a turn of 150 makes
// one and leaves 30 for later. Division truncates toward zero, so -150 likewise gives -1 and
// leaves -30. The wheel rests during a rubber band drag, whose rectangle is measured against the
// current window.
void TPaintBox::wheelEvent(QWheelEvent* e)
{
    if (p.state.viewState == 0 || dragging) return;
    // Shift turns some wheels sideways: either direction counts
    const QPoint a = e->angleDelta();
    // a part of a step turned with other keys held is not carried over
    if (e->modifiers() != wheelModifiers) wheelAngle = 0;
    wheelModifiers = e->modifiers();
    wheelAngle += a.y() != 0 ? a.y() : a.x();
    const int steps = wheelAngle / QWheelEvent::DefaultDeltasPerStep;
    wheelAngle -= steps * QWheelEvent::DefaultDeltasPerStep;
    const int x = e->position().toPoint().x();
    const Qt::KeyboardModifiers mods = e->modifiers();
    ze6r::runAction(p.ui, [&] {
        // Steps are applied one at a time, so each starts from the window or scale the last one
        // left and meets its limits. Ctrl wins when Shift is held too.
        for (int i = 0; i < std::abs(steps); ++i) {
            const bool forward = steps > 0;
            if (mods & Qt::ControlModifier)
                forward ? ze6r::magnify(p) : ze6r::reduce(p);
            else if (mods & Qt::ShiftModifier)
                forward ? ze6r::windowLeft(p) : ze6r::windowRight(p);
            else
                ze6r::zoomTimeAt(p, x, forward);
        }
    });
    e->accept();
}
