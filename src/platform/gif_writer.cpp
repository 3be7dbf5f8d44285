/*
 * Turns an image into palette indices and writes them with giflib. The position of a colour in
 * systemPalette is both the pixel value and the entry in the file's colour map, so the two must
 * keep the same order. All pixels are mapped in memory before the file is opened, and a null image
 * is refused before that. Once the file is open, a failure reported by giflib removes it and ends
 * in an IoError.
 */
#include "platform/gif_writer.h"

#include "common/io_error.h"

#include <QFile>

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace ze6r {

namespace {

constexpr int kMapSize = 32;  // giflib maps must have a power-of-two size

QString gifCause(int error)
{
    // giflib has no text for a code it does not know and returns null, hence the general message.
    const char* text = GifErrorString(error);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("ошибка записи GIF");
}

}  // namespace

const std::array<std::uint32_t, 20>& systemPalette()
{
    static const std::array<std::uint32_t, 20> colours{
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
        0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return colours;
}

int nearestPaletteIndex(std::uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    int best = 0;
    long bestDistance = -1;
    const auto& pal = systemPalette();
    for (int i = 0; i < static_cast<int>(pal.size()); ++i) {
        const int dr = r - int((pal[i] >> 16) & 0xFF), dg = g - int((pal[i] >> 8) & 0xFF), db = b - int(pal[i] & 0xFF);
        const long d = long(dr) * dr + long(dg) * dg + long(db) * db;
        // A negative bestDistance means no candidate yet. For 0x0000F0 the distance to 0x000080 is
        // 112 * 112 = 12544 and to 0x0000FF 15 * 15 = 225, so index 16 wins.
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

void writeGif(const QString& path, const QImage& image)
{
    if (image.isNull()) throw IoError(path, QStringLiteral("нет изображения"));
    // The loop below reads each row as QRgb values, which needs this four-byte format.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();

    // The picture's few colours are mapped once each; most pixels repeat their left neighbour's
    // colour (the white ground, long lines), which needs no look-up at all.
    std::unordered_map<std::uint32_t, GifPixelType> mapped;
    std::vector<GifPixelType> pixels(static_cast<std::size_t>(w) * h);
    // No masked 24-bit colour can equal this value, so the first pixel is sure to be looked up.
    std::uint32_t lastRgb = 0xFFFFFFFFu;
    GifPixelType lastIndex = 0;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        GifPixelType* out = pixels.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t rgb = line[x] & 0xFFFFFF;
            if (rgb != lastRgb) {
                auto it = mapped.find(rgb);
                if (it == mapped.end()) it = mapped.emplace(rgb, static_cast<GifPixelType>(nearestPaletteIndex(rgb))).first;
                lastRgb = rgb;
                lastIndex = it->second;
            }
            out[x] = lastIndex;
        }
    }

    const QByteArray name = QFile::encodeName(path);
    // An existing file is emptied here; the process's umask narrows 0666 to the permissions of a
    // new file.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) throw IoError(path, QString::fromLocal8Bit(std::strerror(errno)));
    int error = 0;
    GifFileType* gif = EGifOpenFileHandle(fd, &error);
    // Without a gif handle the descriptor is still to be closed here; with one, EGifCloseFile
    // closes it.
    if (!gif) {
        ::close(fd);
        QFile::remove(path);
        throw IoError(path, gifCause(error));
    }
    // Entries 20 to 31 stay zero, and no pixel uses them as nearestPaletteIndex returns 0 to 19.
    GifColorType colours[kMapSize] = {};
    const auto& pal = systemPalette();
    for (std::size_t i = 0; i < pal.size(); ++i)
        colours[i] = GifColorType{GifByteType(pal[i] >> 16), GifByteType(pal[i] >> 8), GifByteType(pal[i])};
    ColorMapObject* map = GifMakeMapObject(kMapSize, colours);
    // The chain stops at the first failure. The image itself gets no map of its own (nullptr) and
    // so uses the screen's.
    bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(gif, pixels.data() + static_cast<std::size_t>(y) * w, w) == GIF_OK;
    // Read before the close, which frees gif.
    if (!ok) error = gif->Error;
    GifFreeMapObject(map);
    int closeError = 0;
    // The close stands first in the condition so that it runs after a failure too; its own error
    // counts only when nothing failed earlier.
    if (EGifCloseFile(gif, &closeError) != GIF_OK && ok) {
        ok = false;
        error = closeError;
    }
    if (!ok) {
        QFile::remove(path);
        throw IoError(path, gifCause(error));
    }
}

}  // namespace ze6r
