/*
 * Turns shape lists into QPainter calls, on a painter the caller supplies or on a new white image.
 * Text is measured with the same font, size and device metrics as it is painted with, so a layout
 * based on the measured widths fits the painted result.
 */
#include "groups/group_painter.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace ze6r {

namespace {
QColor qc(std::uint32_t rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }

// The rectangle of the canvas convention: corners in any order, right and bottom edge excluded.
QRect box(const Shape& s)
{
    const int l = std::min(s.x1, s.x2), r = std::max(s.x1, s.x2);
    const int t = std::min(s.y1, s.y2), b = std::max(s.y1, s.y2);
    // Corners (10, 5) and (4, 9) give left 4, top 5 and size 6 x 4: columns 4 to 9, rows 5 to 8.
    return QRect(l, t, r - l, b - t);
}
}  // namespace

int paintedTextWidth(QPaintDevice* device, const QString& text, int points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    return QFontMetrics(f, device).horizontalAdvance(text);
}

void paintShape(QPainter& painter, const Shape& s)
{
    switch (s.kind) {
    case Shape::Kind::Line:
        painter.setPen(qc(s.pen));
        painter.drawLine(s.x1, s.y1, s.x2, s.y2);
        break;
    case Shape::Kind::Rect: {
        const QRect r = box(s);
        // Equal x or equal y leaves no pixels, and the shrinking below would make the size
        // negative.
        if (r.isEmpty()) break;
        painter.fillRect(r, qc(s.brush));
        painter.setPen(qc(s.pen));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond the size given to drawRect, so 6 x 4 is
        // passed as 5 x 3.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    }
    case Shape::Kind::Frame: {
        const QRect r = box(s);
        if (r.isEmpty()) break;
        painter.setPen(qc(s.pen));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    }
    case Shape::Kind::Text: {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(s.fontSize);
        painter.setFont(f);
        painter.setPen(qc(s.pen));
        const QFontMetrics m(f, painter.device());
        // drawText expects the baseline, while the shape stores the top of the text.
        painter.drawText(QPoint(s.x1, s.y1 + m.ascent()), s.text);
        break;
    }
    case Shape::Kind::Polyline: {
        painter.setPen(qc(s.pen));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygon(QList<QPoint>(s.points.begin(), s.points.end())));
        break;
    }
    }
}

void paintDrawing(QPainter& painter, const Drawing& d)
{
    for (const Shape& s : d.shapes) paintShape(painter, s);
}

QImage drawingImage(const Drawing& d)
{
    // At least 1 x 1, because a painter cannot work on a null image.
    QImage img(std::max(1, d.width), std::max(1, d.height), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    paintDrawing(painter, d);
    return img;
}

}  // namespace ze6r
