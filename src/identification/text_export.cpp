/*
 * Exports the peak table in a fixed order: the source is read whole, the target directory checked,
 * the copy replaced, its path reported, and only then is it opened.
 */
#include "identification/text_export.h"

#include "app/program.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/paths.h"
#include "common/text_file.h"

#include <QDir>
#include <QFileInfo>

namespace ze6r {

void exportTextTable(Program& p)
{
    const QString source = findCi(p.programDir, QStringLiteral("tabl.txt"));
    const QByteArray table = readWholeFile(source);
    // Checked after the read, so when both are missing the error is about tabl.txt.
    if (!QFileInfo(p.documentsDir).isDir())
        throw IoError(p.documentsDir, QStringLiteral("нет каталога документов"));
    // The lines are copied byte for byte: the copy is what the peak table wrote.
    const QString copy = findCi(p.documentsDir, QStringLiteral("tabl.txt"));
    replaceTextFile(copy, table);
    const QString shown = QDir::toNativeSeparators(copy);
    p.ui.report(QStringLiteral("Таблица пиков записана в файл ") + shown);
    // A failed opening throws nothing: the copy stays, and the message repeats its path.
    if (!p.ui.openDocument(copy))
        p.ui.inform(QStringLiteral("Таблица пиков записана в файл ") + shown
                    + QStringLiteral(", но открыть его не удалось: нет программы для текстовых файлов"));
}

}  // namespace ze6r
