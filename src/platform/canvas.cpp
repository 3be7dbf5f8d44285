#include "platform/canvas.h"

#include <QColor>
#include <QPen>

#include <cmath>

namespace ze6r {

namespace {

QColor colourOf(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | rgb)); }

QPainter::CompositionMode compositionOf(PenMode m)
{
    switch (m) {
    case PenMode::Xor: return QPainter::RasterOp_SourceXorDestination;
    case PenMode::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case PenMode::Copy: break;
    }
    return QPainter::CompositionMode_SourceOver;
}

}  // namespace

QImage canvasImage(int width, int height)
{
    QImage img(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

Canvas::Canvas(QImage& image) : image_(image), painter_(&image)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    font_ = QFont(QStringLiteral("Arial"));
    setFontSize(8);
    applyPen();
}

void Canvas::applyPen()
{
    QPen pen(colourOf(pen_));
    pen.setWidth(0);  // one pixel whatever the transformation
    pen.setCapStyle(Qt::SquareCap);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.setCompositionMode(compositionOf(mode_));
}

void Canvas::setPenColour(std::uint32_t rgb)
{
    pen_ = rgb;
    applyPen();
}

void Canvas::setPenMode(PenMode mode)
{
    mode_ = mode;
    applyPen();
}

void Canvas::line(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        painter_.drawPoint(x1, y1);
    else
        painter_.drawLine(x1, y1, x2, y2);
}

void Canvas::polyline(const std::vector<QPoint>& points)
{
    if (points.size() >= 2) painter_.drawPolyline(points.data(), static_cast<int>(points.size()));
}

void Canvas::fillRect(int x1, int y1, int x2, int y2, std::uint32_t rgb)
{
    const QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.fillRect(r, colourOf(rgb));
    painter_.setCompositionMode(compositionOf(mode_));
}

void Canvas::frame(int x1, int y1, int x2, int y2)
{
    const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    if (l == r || t == b) {
        line(l, t, r, b);
        return;
    }
    // four sides that do not share a pixel, so that an exclusive-or frame drawn twice vanishes
    painter_.drawLine(l, t, r - 1, t);
    painter_.drawLine(r, t, r, b - 1);
    painter_.drawLine(r, b, l + 1, b);
    painter_.drawLine(l, b, l, t + 1);
}

void Canvas::setFontColour(std::uint32_t rgb) { fontColour_ = rgb; }

void Canvas::setFontSize(int points)
{
    font_.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
}

void Canvas::setFontAngle(int degrees) { angle_ = degrees; }

void Canvas::textOut(int x, int y, const QString& text)
{
    if (text.isEmpty()) return;
    painter_.save();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setFont(font_);
    painter_.setPen(colourOf(fontColour_));
    painter_.translate(x, y);
    if (angle_ != 0) painter_.rotate(-angle_);
    painter_.drawText(QRect(0, 0, 4096, 256), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter_.restore();
}

}  // namespace ze6r
