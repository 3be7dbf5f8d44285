/*
 * Numbers and names the picture files of an export. advancePictureCounter reads the counter file,
 * moves past numbers already taken in the documents directory and stores the result; picturePaths
 * then turns that number into one path for each chosen format, and picturesWrittenText words the
 * outcome for the user. pictureCopyRect separately works out which part of the paint box is
 * copied.
 */
#include "view/picture_export.h"

#include "app/program.h"
#include "common/io_error.h"
#include "common/paths.h"
#include "common/text_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace ze6r {

namespace {

// The order must match the chosen array in picturePaths, which pairs the two by index.
const char* const kExtensions[] = {".bmp", ".jpg", ".gif"};

// The counter as the text holds it: decimal digits, blanks around them allowed; anything else
// (an empty line, a sign, letters, a number too large) is not a counter.
int counterValue(const QString& line)
{
    const QString t = line.trimmed();
    // Nine digits at most keep both toInt and the caller's plus one inside the int range.
    if (t.isEmpty() || t.size() > 9) return 0;
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return 0;
    return t.toInt();
}

bool pictureExists(const Program& p, int n)
{
    const QString base = QString::number(n);
    for (const char* ext : kExtensions)
        if (QFileInfo::exists(findCi(p.documentsDir, base + QLatin1String(ext)))) return true;
    return false;
}

}  // namespace

QString pictureCounterPath(const Program& p)
{
    return joinCi(p.programDir, {QStringLiteral("doc"), QStringLiteral("npict")});
}

int advancePictureCounter(const Program& p)
{
    const QString path = pictureCounterPath(p);
    // With 7 in npict and 8.jpg already present, n starts at 8 and 9 is taken. An unusable line
    // gives 0, so the search starts at 1.
    int n = counterValue(readFirstLine(path)) + 1;
    while (n < std::numeric_limits<int>::max() && pictureExists(p, n)) ++n;
    writeTextLines(path, {QString::number(n)});
    return n;
}

QStringList picturePaths(const Program& p, int n)
{
    const bool chosen[] = {p.settings.pictureBmp, p.settings.pictureJpg, p.settings.pictureGif};
    QStringList paths;
    for (int i = 0; i < 3; ++i)
        if (chosen[i]) paths << QDir(p.documentsDir).filePath(QString::number(n) + QLatin1String(kExtensions[i]));
    return paths;
}

QString picturesWrittenText(const QStringList& paths)
{
    if (paths.isEmpty())
        return QStringLiteral("Изображение не записано: не выбран ни один формат (Установки → Картинка)");
    QStringList names{QDir::toNativeSeparators(paths.first())};
    for (qsizetype i = 1; i < paths.size(); ++i) names << QFileInfo(paths[i]).fileName();
    return (paths.size() == 1 ? QStringLiteral("Изображение записано в файл ") : QStringLiteral("Изображение записано в файлы "))
           + names.join(QStringLiteral(", "));
}

PictureRect pictureCopyRect(const Program& p, int paintBoxWidth)
{
    PictureRect r;
    r.y = p.view.pictureTop;
    // The 16 is the 8-pixel margin on both sides: a box 500 wide gives 484.
    r.width = std::max(0, paintBoxWidth - 16);
    r.height = std::max(0, int(p.view.pictureBottom) - int(p.view.pictureTop));
    return r;
}

}  // namespace ze6r
