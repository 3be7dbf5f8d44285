/*
 * Turns a processing method into ten lines of text and back, and moves that text between the
 * program's current method and a .trp file. The layout holds some values two or three times:
 * writing fills the repeats, reading takes one line of each. Loading works on a copy and replaces
 * the current method once all ten lines are read. The method name is not among the lines but gives
 * the path, so it must be set before a load by name or a store.
 */
#include "marking/method_file.h"

#include "app/program.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "marking/parameters.h"

#include <QDir>
#include <QFileInfo>

namespace ze6r {

namespace {
constexpr int kMethodLines = 10;
constexpr int kMethodNameLength = 12;
constexpr int kReferenceNameLength = 32;

std::int16_t toInt16(std::int64_t v)
{
    return clamp16(v);
}
}  // namespace

// The order here is the file format: applyMethodFileLines reads by position, so an entry moved or
// dropped would shift the values after it.
QStringList methodFileLines(const Method& m)
{
    const QString filter = QString::number(m.filterTimeMs);
    const QString minPeak = fmtReal23(m.minPeakMv);
    const QString refPeak = QString::number(m.mainReferencePeak);
    return {filter,
            filter,
            fmtReal23(m.retentionTolerancePct),
            QString::number(m.markingMode),
            minPeak,
            minPeak,
            refPeak,
            refPeak,
            refPeak,
            m.mainReferenceName};
}

int applyMethodFileLines(Method& m, const QStringList& lines, const QString& source)
{
    // A number too large for a Real6 ends the reading with a message naming the line; the
    // fields read before it keep their new values, as with any other failed read.
    auto real = [&](const QString& line, int number) { return readStoredReal(line, source, number); };
    const int n = std::min<int>(static_cast<int>(lines.size()), kMethodLines);
    for (int i = 0; i < n; ++i) {
        const QString& line = lines[i];
        switch (i + 1) {
        case 1: m.filterTimeMs = toInt16(readInteger(line)); break;
        case 3: m.retentionTolerancePct = real(line, 3); break;
        case 4: m.markingMode = toInt16(readInteger(line)); break;
        case 5: m.minPeakMv = real(line, 5); break;
        case 7: m.mainReferencePeak = static_cast<std::uint8_t>(readInteger(line)); break;
        case 10: m.mainReferenceName = cut(line, kReferenceNameLength); break;
        default: break;  // repeats of the lines before, not read
        }
    }
    return n;
}

QString methodFilePath(const Program& p, const QString& name)
{
    return joinCi(p.programDir, {QStringLiteral("SPACE"), name + QStringLiteral(".trp")});
}

QString methodNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty()) return QStringLiteral("Имя методики не задано");
    // ".." is refused anywhere in the name, so "a..b" fails as well.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QStringLiteral("..")))
        return QStringLiteral("Имя методики \"%1\" недопустимо: в нём не должно быть \"/\", \"\\\" и \"..\"").arg(name);
    return QString();
}

QString methodNameFromPath(const QString& path)
{
    const QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString file = parts.isEmpty() ? QString() : parts.last();
    // Stops one short of the last component, so a file itself called SPACE is not taken for the
    // folder.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        if (equalsCi(parts[i], QStringLiteral("SPACE"))) {
            file = parts[i + 1];
            break;
        }
    }
    // Cutting at the first dot turns "SPACE/oil.v2.trp" into "oil", not "oil.v2".
    const int dot = file.indexOf(QLatin1Char('.'));
    if (dot >= 0) file = file.left(dot);
    return cut(file, kMethodNameLength);
}

void loadMethodFrom(Program& p, const QString& path)
{
    // The method is read into a copy and taken only whole: part of a damaged file mixed with
    // the method in force would be a method nobody chose.
    const QStringList lines = readTextLines(path);
    // Starting from the method in force keeps methodName, which the lines do not carry.
    Method read = p.method;
    const int count = applyMethodFileLines(read, lines, path);
    if (count < kMethodLines)
        throwIoError(path, QStringLiteral("в файле методики %1 строк вместо %2").arg(count).arg(kMethodLines));
    p.method = read;
    showParameters(p);
}

void loadMethod(Program& p)
{
    loadMethodFrom(p, methodFilePath(p, p.method.methodName));
}

bool storeMethod(Program& p)
{
    const QString problem = methodNameProblem(p.method.methodName);
    if (!problem.isEmpty()) {
        // "?" stands for a method without a stored name; the parameters window sets it too when a
        // value is edited.
        p.method.methodName = QStringLiteral("?");
        p.ui.inform(problem);
        return false;
    }
    const QString path = methodFilePath(p, p.method.methodName);
    if (QFileInfo::exists(path)) {
        const QString question = QStringLiteral("Методикa ") + p.method.methodName + QStringLiteral(" уже есть. Переписать?");
        if (!p.ui.warn(question)) {
            p.method.methodName = QStringLiteral("?");
            return false;
        }
    }
    writeTextLines(path, methodFileLines(p.method));
    return true;
}

}  // namespace ze6r
