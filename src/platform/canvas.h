#pragma once
// A drawing surface in the manner of the windows' canvases: a pen with a colour and a mode (copy,
// exclusive-or, not-exclusive-or), a font with a size, a colour and an angle, and text placed by
// its top-left corner. It draws into a QImage, so exclusive-or marks can be erased by drawing
// them again; the same calls serve the window's picture and pictures made for export or print.
#include "view/plot_scene.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QStaticText>
#include <QString>

#include <cstdint>
#include <vector>

namespace ze6r {

// Texts laid out once and drawn again on every redraw (peak names, numbers, axis labels); the
// owner of a picture keeps one across its redraws.
class TextCache {
public:
    const QStaticText& get(const QString& text, int pixelSize);

private:
    QHash<QPair<QString, int>, QStaticText> texts;
};

class Canvas {
public:
    // Draws on image (which must stay alive while the canvas does). Arial, 8 points, navy.
    // Texts are laid out through cache when one is given.
    explicit Canvas(QImage& image, TextCache* cache = nullptr);

    void setPenColour(std::uint32_t rgb);
    void setPenMode(PenMode mode);
    PenMode penMode() const { return mode_; }

    // A line with both end points drawn.
    void line(int x1, int y1, int x2, int y2);
    // Joined lines through the points.
    void polyline(const std::vector<QPoint>& points);
    // The rectangle (x1, y1)-(x2, y2) filled, its right and bottom edge excluded.
    void fillRect(int x1, int y1, int x2, int y2, std::uint32_t rgb);
    // The outline of the rectangle with the pen, corners included.
    void frame(int x1, int y1, int x2, int y2);

    void setFontColour(std::uint32_t rgb);
    // Points at the screen's 96 dots per inch (8 points are 11 pixels).
    void setFontSize(int points);
    // 90 gives text running upward, 0 horizontal text.
    void setFontAngle(int degrees);
    // The text with its top-left corner (before rotation) at (x, y).
    void textOut(int x, int y, const QString& text);

    QImage& image() { return image_; }

private:
    // The painter's pen and mode as a painter drawing needs them; set only when they differ.
    void painterPen(std::uint32_t rgb, PenMode mode);
    bool direct() const;
    void rasterLine(int x0, int y0, int x1, int y1, bool withStart);

    QImage& image_;
    QPainter painter_;
    std::uint32_t pen_ = 0x000080;
    PenMode mode_ = PenMode::Copy;
    std::uint32_t painterColour_ = 0;
    PenMode painterMode_ = PenMode::Copy;
    bool painterSet_ = false;
    TextCache* cache_ = nullptr;
    std::uint32_t fontColour_ = 0x000080;
    int angle_ = 0;
    QFont font_;
    bool fontReady_ = false;  // font_ is the painter's font and ascent_ its ascent
    int ascent_ = 0;
};

// An image as the canvas expects it: 32-bit RGB, white.
QImage canvasImage(int width, int height);

}  // namespace ze6r
