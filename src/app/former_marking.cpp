#include "app/former_marking.h"

#include "app/program.h"
#include "app/settings.h"
#include "chromatogram/hrm_file.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "marking/pipeline.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace ze6r {

namespace {

// The record's words before the marks: everything but the mark count (word 18) and the
// magnification (word 19); empty when the words cannot be a chromatogram.
std::vector<std::int16_t> recordWords(const QByteArray& bytes)
{
    std::vector<std::int16_t> words = hrmWords(bytes);
    if (!hrmHeaderProblem(words).none()) return {};
    const qsizetype marks = words[18] & 0xFF;
    const qsizetype marksAt = static_cast<qsizetype>(words.size()) - 3 * marks - 1;
    words.resize(static_cast<std::size_t>(marksAt));
    words[18] = 0;
    words[19] = 0;
    return words;
}

QString fileOnScreen(const Program& p) { return QFileInfo(currentHrmPath(p)).absoluteFilePath(); }

}  // namespace

QString formerMarkingPath(const Program& p, const QString& file)
{
    // the file's place in the workspace (or its whole path outside it) as one name
    const QString absolute = QFileInfo(file).absoluteFilePath();
    QString key = QDir(p.programDir).relativeFilePath(absolute);
    if (key.startsWith(QLatin1String(".."))) key = absolute;
    key.replace(QLatin1Char('/'), QLatin1Char('!'));
    if (key.startsWith(QLatin1Char('!'))) key.remove(0, 1);
    return spaceDir(p) + QStringLiteral("/prevmarks/") + key + QStringLiteral(".prev");
}

void keepFormerMarkingAround(Program& p, const std::function<void()>& build)
{
    const QString file = fileOnScreen(p);
    const QByteArray before = QFileInfo(file).isFile() ? readWholeFile(file) : QByteArray();
    build();
    if (before.isEmpty() || !QFileInfo(file).isFile()) return;
    if (readWholeFile(file) == before) return;  // Enter again on the same marks keeps the older ones
    const QString kept = formerMarkingPath(p, file);
    makeFolders(QFileInfo(kept).path(), QStringLiteral("не удалось создать папку"));
    replaceFile(kept, before);
}

bool sameRecordApartFromMarks(const QByteArray& a, const QByteArray& b)
{
    const std::vector<std::int16_t> ra = recordWords(a);
    return !ra.empty() && ra == recordWords(b);
}

bool restoreFormerMarking(Program& p)
{
    if (p.state.viewState == 0) return false;
    const QString file = fileOnScreen(p);
    const QString name = QFileInfo(file).fileName();
    const QString kept = formerMarkingPath(p, file);
    if (!QFileInfo(kept).isFile()) {
        p.ui.inform(QStringLiteral("Для файла ") + name + QStringLiteral(" прежней разметки нет"));
        return false;
    }
    if (!signalMaySave(p, QStringLiteral("Прежняя разметка не возвращена"))) return false;
    const QByteArray former = readWholeFile(kept);
    const QByteArray now = readWholeFile(file);
    if (!sameRecordApartFromMarks(former, now)) {
        p.ui.inform(QStringLiteral("Прежняя разметка файла ") + name +
                    QStringLiteral(" не возвращена: с тех пор в файле изменились сигнал, паспорт или комментарий"));
        return false;
    }
    if (!p.ui.confirm(QStringLiteral("Вернуть разметку файла ") + name +
                      QStringLiteral(", записанную в нём до последней таблицы пиков?")))
        return false;
    {
        // both files at once: the file gets its former marks, and the marks it had become the
        // former ones, so a second restore goes back again
        ActionFiles action;
        replaceFileKeepingTime(file, former, modificationTime(file));
        replaceFile(kept, now);
        action.commit();
    }
    return openChosenChromatogram(p, file);
}

}  // namespace ze6r
