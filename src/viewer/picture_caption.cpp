/*
 * Builds a window caption by cleaning both paths, then skipping the directory's length with its
 * slash and keeping at most 16 characters.
 */
#include "viewer/picture_caption.h"

#include <QDir>

namespace ze6r {

QString pictureCaption(const QString& documentsDir, const QString& path)
{
    QString prefix = QDir::cleanPath(documentsDir);
    if (!prefix.endsWith(QLatin1Char('/'))) prefix += QLatin1Char('/');
    const QString shown = QDir::cleanPath(path);
    return QStringLiteral("Изображения. Файл ") + shown.mid(prefix.size(), kPictureCaptionChars);
}

}  // namespace ze6r
