/*
 * Draws lines, rectangles and text into a QImage by two routes. On a 32-bit RGB image without a
 * scaling transformation, lines and polylines write the pixels themselves; everything else goes
 * through QPainter. The pen setters only record their values: rasterLine reads them straight away,
 * while painterPen hands them to the painter just before a painter drawing. The font works alike,
 * reaching the painter at the next textOut. A TextCache, when given, is only pointed to and has to
 * stay alive as long as the canvas draws.
 */
#include "platform/canvas.h"

#include <QColor>
#include <QPen>
#include <QTransform>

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
    // A QImage with a zero side is null and no painter can begin on it, so each side is at least
    // 1.
    QImage img(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// The reference points into the hash and is good only until the next call, which may insert or
// clear. The pixel size is part of the key because the layout depends on it; the font family is
// not, so one cache serves a single family.
const QStaticText& TextCache::get(const QString& text, int pixelSize)
{
    // a picture shows a few hundred texts; a cache grown far past that is started afresh
    if (texts.size() > 4096) texts.clear();
    const auto key = qMakePair(text, pixelSize);
    auto it = texts.find(key);
    if (it == texts.end()) {
        QStaticText t(text);
        // Without this Qt guesses the format, and a text that looks like markup would be laid out
        // as rich text.
        t.setTextFormat(Qt::PlainText);
        t.setPerformanceHint(QStaticText::AggressiveCaching);
        it = texts.insert(key, t);
    }
    return *it;
}

Canvas::Canvas(QImage& image, TextCache* cache) : image_(image), painter_(&image), cache_(cache)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setBrush(Qt::NoBrush);
    font_ = QFont(QStringLiteral("Arial"));
    setFontSize(8);
}

void Canvas::painterPen(std::uint32_t rgb, PenMode mode)
{
    // painterSet_ guards the first call: the initial colour 0 and Copy would otherwise match a
    // black pen that the painter was never given.
    if (painterSet_ && painterColour_ == rgb && painterMode_ == mode) return;
    QPen pen(colourOf(rgb));
    pen.setWidth(0);  // one pixel whatever the transformation
    pen.setCapStyle(Qt::SquareCap);
    painter_.setPen(pen);
    painter_.setCompositionMode(compositionOf(mode));
    painterColour_ = rgb;
    painterMode_ = mode;
    painterSet_ = true;
}

void Canvas::setPenColour(std::uint32_t rgb) { pen_ = rgb; }

void Canvas::setPenMode(PenMode mode) { mode_ = mode; }

// Writing pixels directly needs four-byte pixels and coordinates that are pixel positions. A
// rotation counts as scaling here too.
bool Canvas::direct() const { return image_.format() == QImage::Format_RGB32 && !painter_.transform().isScaling(); }

// One-pixel lines are set pixel by pixel (Bresenham, both ends included): the painter's per-span
// cost is ten times higher for the steep segments of a curve, and the exclusive-or of a pixel is
// then exactly its own inverse.
void Canvas::rasterLine(int x0, int y0, int x1, int y1, bool withStart)
{
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const int w = image_.width(), h = image_.height();
    const QRgb colour = 0xFF000000u | pen_;
    const PenMode mode = mode_;
    auto plot = [&](int x, int y) {
        // Clipping is done per pixel, so a line that starts outside the image still enters it at
        // the right place.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        QRgb& d = reinterpret_cast<QRgb*>(bits + y * stride)[x];
        switch (mode) {
        case PenMode::Copy: d = colour; break;
        // Only the three colour bytes are combined; the top byte stays 0xFF. Navy 0x000080 over
        // white gives 0xFFFF7F, and a second pass gives 0xFFFFFF again.
        case PenMode::Xor: d = 0xFF000000u | ((d ^ colour) & 0xFFFFFFu); break;
        case PenMode::NotXor: d = 0xFF000000u | (~(d ^ colour) & 0xFFFFFFu); break;
        }
    };
    if (withStart) plot(x0, y0);
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // dy is kept negative, so one error term decides both steps. From (0,0) to (3,1): dx = 3, dy =
    // -1, err = 2, and the loop plots (1,0), (2,1), (3,1).
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
        plot(x0, y0);
    }
}

void Canvas::line(int x1, int y1, int x2, int y2)
{
    if (direct()) {
        rasterLine(x1, y1, x2, y2, true);
        return;
    }
    painterPen(pen_, mode_);
    if (x1 == x2 && y1 == y2)
        painter_.drawPoint(x1, y1);
    else
        painter_.drawLine(x1, y1, x2, y2);
}

void Canvas::polyline(const std::vector<QPoint>& points)
{
    // A single point draws nothing here, whereas line() with equal ends draws one pixel.
    if (points.size() < 2) return;
    if (!direct()) {
        painterPen(pen_, mode_);
        painter_.drawPolyline(points.data(), static_cast<int>(points.size()));
        return;
    }
    // each joint belongs to one segment only, so that an exclusive-or polyline is its own inverse
    for (std::size_t k = 1; k < points.size(); ++k)
        rasterLine(points[k - 1].x(), points[k - 1].y(), points[k].x(), points[k].y(), k == 1);
}

void Canvas::fillRect(int x1, int y1, int x2, int y2, std::uint32_t rgb)
{
    // QRect built from two points includes both corners, hence the -1: (2,3)-(5,4) fills x 2 to 4
    // in row 3.
    const QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
    // The fill has to replace the pixels even while the pen is in an exclusive-or mode. The pen's
    // colour plays no part in it, so the painter's present one is kept.
    painterPen(painterSet_ ? painterColour_ : pen_, PenMode::Copy);
    painter_.fillRect(r, colourOf(rgb));
}

void Canvas::frame(int x1, int y1, int x2, int y2)
{
    // Each side below starts at one corner and stops a pixel short of the next. For (0,0)-(2,2)
    // that is 4 sides of 2 pixels, the 8 border pixels once each. A rectangle without width or
    // height would break this, so it becomes one line.
    const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    if (l == r || t == b) {
        line(l, t, r, b);
        return;
    }
    // four sides that do not share a pixel, so that an exclusive-or frame drawn twice vanishes
    line(l, t, r - 1, t);
    line(r, t, r, b - 1);
    line(r, b, l + 1, b);
    line(l, b, l, t + 1);
}

void Canvas::setFontColour(std::uint32_t rgb) { fontColour_ = rgb; }

void Canvas::setFontSize(int points)
{
    const int px = std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
    if (px == font_.pixelSize() && fontReady_) return;
    font_.setPixelSize(px);
    fontReady_ = false;
}

void Canvas::setFontAngle(int degrees) { angle_ = degrees; }

void Canvas::textOut(int x, int y, const QString& text)
{
    if (text.isEmpty()) return;
    if (!fontReady_) {
        // The ascent is measured from the font just set, so the two are renewed together whenever
        // the size changes.
        painter_.setFont(font_);
        ascent_ = painter_.fontMetrics().ascent();
        fontReady_ = true;
    }
    // text is painted in the font's colour over what is there, whatever the pen's mode
    painterPen(fontColour_, PenMode::Copy);
    // drawStaticText places the top-left corner, drawText the baseline; the ascent is added only
    // for the second so that both put the text at the same height.
    auto draw = [&](QPoint at) {
        if (cache_)
            painter_.drawStaticText(at, cache_->get(text, font_.pixelSize()));
        else
            painter_.drawText(at + QPoint(0, ascent_), text);
    };
    if (angle_ == 0) {
        draw(QPoint(x, y));
    } else {
        QTransform t;
        t.translate(x, y);
        // Qt turns clockwise for positive angles because y grows downward; the minus makes 90 run
        // upward. The translation comes first, so the text turns about (x, y).
        t.rotate(-angle_);
        painter_.setTransform(t);
        draw(QPoint(0, 0));
        // A rotation left in place would turn later drawings and also make direct() false.
        painter_.resetTransform();
    }
}

}  // namespace ze6r
