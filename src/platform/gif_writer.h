#pragma once
// GIF pictures of the exports: the picture reduced to the 20 colours of the system palette
// (each pixel takes the nearest one, no dithering), LZW-compressed by giflib.
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

namespace ze6r {

// The 20 static colours of the system palette, 0xRRGGBB.
const std::array<std::uint32_t, 20>& systemPalette();
// Index of the palette colour nearest to rgb (squared distance; the first of equals wins).
int nearestPaletteIndex(std::uint32_t rgb);

// Writes image to path as a GIF with a 32-entry colour map holding the 20 colours. The file gets
// the usual permissions of a new file. Throws IoError naming the file; no partial file is left.
void writeGif(const QString& path, const QImage& image);

}  // namespace ze6r
