/*
 * Keeps recent files and window places as prefixed text lines, one entry per line, and parses them
 * back into a WindowMemory. noteRecentFile changes only the struct; nothing reaches the disk until
 * writeWindowMemory. That call rebuilds the whole text from the struct, so a line the reader
 * skipped is gone after the next write.
 */
#include "app/window_memory.h"

#include "app/settings.h"
#include "common/file_replace.h"

#include <QFileInfo>

namespace ze6r {

namespace {

const QString kRecent = QStringLiteral("recent=");
const QString kWindow = QStringLiteral("window=");

}  // namespace

QString windowMemoryPath(const Program& p)
{
    return spaceDir(p) + QStringLiteral("/ze6r.ini");
}

WindowMemory readWindowMemory(const QString& path)
{
    WindowMemory m;
    if (!QFileInfo::exists(path)) return m;
    const QString text = QString::fromUtf8(readWholeFile(path));
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.startsWith(kRecent)) {
            const QString file = line.mid(kRecent.size());
            // Lines stand newest first, so a duplicate keeps its newest place and a ninth distinct
            // file is dropped.
            if (!file.isEmpty() && !m.recent.contains(file) && m.recent.size() < kRecentFileCount) m.recent << file;
        } else if (line.startsWith(kWindow)) {
            const QStringList f = line.mid(kWindow.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Name, x, y, width, height and maximized flag; a name containing a space would make
            // seven fields and be skipped.
            if (f.size() != 6) continue;
            bool ok = true;
            int v[5];
            for (int i = 0; i < 5 && ok; ++i) v[i] = f[i + 1].toInt(&ok);
            // ok is tested first because a failed toInt ends the loop with later elements of v
            // unset. Negative x and y pass.
            if (!ok || v[2] <= 0 || v[3] <= 0) continue;
            m.places.insert(f[0], WindowPlace{QRect(v[0], v[1], v[2], v[3]), v[4] != 0});
        }
    }
    return m;
}

void writeWindowMemory(const QString& path, const WindowMemory& m)
{
    QString text = QStringLiteral("# ZE-6r: недавние хроматограммы и места окон этой рабочей папки\n");
    for (const QString& f : m.recent) text += kRecent + f + QLatin1Char('\n');
    for (auto it = m.places.cbegin(); it != m.places.cend(); ++it) {
        const QRect& g = it.value().geometry;
        text += kWindow + QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                              .arg(it.key())
                              .arg(g.x())
                              .arg(g.y())
                              .arg(g.width())
                              .arg(g.height())
                              .arg(it.value().maximized ? 1 : 0);
    }
    replaceFile(path, text.toUtf8());
}

void noteRecentFile(WindowMemory& m, const QString& path)
{
    if (path.isEmpty()) return;
    // Removing first moves a reopened file to the front instead of listing it twice.
    m.recent.removeAll(path);
    m.recent.prepend(path);
    while (m.recent.size() > kRecentFileCount) m.recent.removeLast();
}

}  // namespace ze6r
