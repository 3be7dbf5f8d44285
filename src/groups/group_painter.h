#pragma once
// Paints the shape lists of the group windows on a canvas: a window's picture or a printer page.
#include "groups/group_drawing.h"

#include <QImage>

class QPaintDevice;
class QPainter;

namespace ze6r {

void paintDrawing(QPainter& painter, const Drawing& d);
void paintShape(QPainter& painter, const Shape& s);
// The width of a text shape of that size painted on device.
int paintedTextWidth(QPaintDevice* device, const QString& text, int points);
// A picture of d.width x d.height with the drawing on it.
QImage drawingImage(const Drawing& d);

}  // namespace ze6r
