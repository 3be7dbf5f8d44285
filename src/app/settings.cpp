/*
 * Turns the program's choices into the numbered lines of treat.dat and the single line of pictfms,
 * and back again. TForm1 calls readSettings while it is being built and writeSettings when it
 * closes; both find their files from p.programDir, which must be set first. Reading also sets a
 * writable flag for each file, and the later write obeys it. Line numbers tie settingsLines to
 * applySettingsLines, so a change of layout in one needs the matching change in the other.
 */
#include "app/settings.h"

#include "app/program.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/real6.h"
#include "common/io_error.h"
#include "common/text_file.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace ze6r {

namespace {

QString lineAt(const QStringList& lines, int number)
{
    return number <= lines.size() ? lines.at(number - 1) : QString();
}

std::int16_t readInt16(const QString& line)
{
    return clamp16(readInteger(line));
}

// A real that Real6 cannot hold leaves the value as it was.
void readReal6(const QString& line, long double& target)
{
    try {
        target = toReal6(readReal(line));
    } catch (const Real6Overflow&) {
    }
}

// What follows the last path separator of either kind: the stored name is a base name, and a
// name smuggled in with a folder must not lead the open dialog out of the data folder.
QString baseNameOnly(const QString& name)
{
    // lastIndexOf gives -1 for an absent separator, so a plain name is kept from position 0. With
    // both kinds present the later one counts: a/b\c.hrm becomes c.hrm.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    QString base = name.mid(cut + 1);
    if (base == QLatin1String("..") || base == QLatin1String(".")) base.clear();
    return base;
}

}  // namespace

QStringList settingsLines(const Program& p)
{
    const Method& m = p.method;
    const QString filter = QString::number(m.filterTimeMs);
    const QString minPeak = fmtReal23(m.minPeakMv);
    const QString refPeak = QString::number(m.mainReferencePeak);
    const QString fileBase = p.chrom.fileName.isEmpty() ? QString() : QFileInfo(p.chrom.fileName).fileName();
    return {
        filter,                                   // 1
        filter,                                   // 2
        fmtReal23(m.retentionTolerancePct),       // 3
        QString::number(m.markingMode),           // 4
        minPeak,                                  // 5
        minPeak,                                  // 6
        refPeak,                                  // 7
        refPeak,                                  // 8
        refPeak,                                  // 9
        m.mainReferenceName,                      // 10
        p.chrom.dataFolder,                       // 11
        refPeak,                                  // 12
        refPeak,                                  // 13
        m.methodName,                             // 14
        refPeak,                                  // 15
        refPeak,                                  // 16
        refPeak,                                  // 17
        fileBase,                                 // 18
        QString::number(p.settings.tempGraphOn),  // 19
        p.settings.russianNames ? QStringLiteral("Rus") : QStringLiteral("Eng"),  // 20
        p.settings.refineEnabled ? QStringLiteral("1") : QStringLiteral("0"),     // 21
    };
}

void applySettingsLines(Program& p, const QStringList& lines)
{
    Method& m = p.method;
    m.filterTimeMs = readInt16(lineAt(lines, 1));
    readReal6(lineAt(lines, 3), m.retentionTolerancePct);
    m.markingMode = readInt16(lineAt(lines, 4));
    readReal6(lineAt(lines, 5), m.minPeakMv);
    // the peak number is a byte and never 0: a 0 (or nothing readable) means the first peak
    const std::int64_t refPeak = readInteger(lineAt(lines, 7));
    // The limit is applied while the number is still 64 bits wide: 300 becomes 255, where a bare
    // cast to a byte would give 44.
    m.mainReferencePeak = static_cast<std::uint8_t>(refPeak < 1 ? 1 : std::min<std::int64_t>(refPeak, 255));
    m.mainReferenceName = cut(lineAt(lines, 10), 32);
    p.chrom.dataFolder = cut(lineAt(lines, 11), 8);
    m.methodName = cut(lineAt(lines, 14), 12);
    const QString base = baseNameOnly(lineAt(lines, 18));
    if (base.isEmpty()) {
        p.chrom.fileName.clear();
    } else {
        QStringList parts{QStringLiteral("DATA")};
        // Without a folder name the path leads straight into DATA, with no empty part in it.
        if (!p.chrom.dataFolder.isEmpty()) parts << p.chrom.dataFolder;
        parts << base;
        p.chrom.fileName = joinCi(p.programDir, parts);
    }
    // Any number but 0 is kept as 1, so a 2 in the file is written back as 1.
    p.settings.tempGraphOn = readInteger(lineAt(lines, 19)) != 0 ? 1 : 0;
    const QString lang = lineAt(lines, 20);
    p.settings.russianNames = !(lang.startsWith(QLatin1Char('e')) || lang.startsWith(QLatin1Char('E')));
    p.settings.refineEnabled = lineAt(lines, 21) == QLatin1String("1");
}

// Nothing separates the names: bmp and gif together give bmpgif, and no choice gives an empty
// line.
QString pictureFormatsLine(const Settings& s)
{
    QString line;
    if (s.pictureBmp) line += QLatin1String("bmp");
    if (s.pictureJpg) line += QLatin1String("jpg");
    if (s.pictureGif) line += QLatin1String("gif");
    return line;
}

// The search respects case, so BMP in capitals is not found. Each flag is assigned either way, so
// an empty line switches all three off.
void applyPictureFormatsLine(Settings& s, const QString& line)
{
    s.pictureBmp = line.contains(QLatin1String("bmp"));
    s.pictureJpg = line.contains(QLatin1String("jpg"));
    s.pictureGif = line.contains(QLatin1String("gif"));
}

QString spaceDir(const Program& p)
{
    return findCi(p.programDir, QStringLiteral("SPACE"));
}

QString settingsPath(const Program& p)
{
    return findCi(spaceDir(p), QStringLiteral("treat.dat"));
}

QString pictureFormatsPath(const Program& p)
{
    return findCi(spaceDir(p), QStringLiteral("pictfms"));
}

QStringList readSettings(Program& p)
{
    QStringList failures;
    // Reads one file through apply; returns whether closing may write it.
    auto readOne = [&failures](const QString& path, const std::function<void()>& apply) {
        try {
            // Both lambdas passed in read the file as an argument of the function that applies it,
            // so an IoError from reading comes before any setting of that file has changed.
            apply();
            return true;
        } catch (const IoError& e) {
            failures << e.message();
            // The message is kept in either case; only a file that exists is barred from being
            // written.
            return !QFileInfo::exists(path);
        }
    };
    const QString formats = pictureFormatsPath(p);
    p.settings.pictureFormatsWritable =
        readOne(formats, [&] { applyPictureFormatsLine(p.settings, readFirstLine(formats)); });
    const QString treat = settingsPath(p);
    p.settings.treatWritable = readOne(treat, [&] { applySettingsLines(p, readTextLines(treat)); });
    return failures;
}

void writeSettings(const Program& p)
{
    // a workspace without SPACE still keeps its settings: the folder is made on the way
    QDir().mkpath(spaceDir(p));
    // An IoError from this write ends the function before treat.dat is reached.
    if (p.settings.pictureFormatsWritable)
        writeTextLines(pictureFormatsPath(p), {pictureFormatsLine(p.settings)});
    if (p.settings.treatWritable) writeTextLines(settingsPath(p), settingsLines(p));
}

}  // namespace ze6r
