#pragma once
// What the windows remember of the last session in this workspace, beside the settings: the last
// chromatograms opened (the "Файл" menu lists them) and where each window stood. It lives in its
// own file, SPACE/ze6r.ini, so treat.dat keeps exactly the lines other installations read.
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

namespace ze6r {
struct Program;

inline constexpr int kRecentFileCount = 8;

struct WindowPlace {
    QRect geometry;  // where the window's frame stood and the size of its client area
    bool maximized = false;
};

struct WindowMemory {
    QStringList recent;  // newest first, at most kRecentFileCount
    QMap<QString, WindowPlace> places;  // by window class name: TForm1, TForm3 ...
};

QString windowMemoryPath(const Program& p);
// A missing file remembers nothing; lines that cannot be read are skipped. Throws IoError only
// when the file exists and cannot be read.
WindowMemory readWindowMemory(const QString& path);
// Written whole through the workspace's file replacement. Throws IoError.
void writeWindowMemory(const QString& path, const WindowMemory& m);
// path becomes the newest recent file; an older entry of it goes, the oldest beyond eight go.
void noteRecentFile(WindowMemory& m, const QString& path);

}  // namespace ze6r
