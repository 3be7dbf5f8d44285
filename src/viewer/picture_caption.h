#pragma once
// The caption of the picture viewer names the shown file by the part of its path that follows
// the documents directory, where the numbered pictures are exported.
#include <QString>

namespace ze6r {

constexpr int kPictureCaptionChars = 16;

// "Изображения. Файл " and the 16 characters of path that follow as many characters as the
// documents directory and one separator take: the file name for a picture directly in it.
QString pictureCaption(const QString& documentsDir, const QString& path);

}  // namespace ze6r
