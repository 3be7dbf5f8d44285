#include "identification/text_export.h"

#include "app/program.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/paths.h"

#include <QFileInfo>

namespace ze6r {

void exportTextTable(Program& p)
{
    const QString source = findCi(p.programDir, QStringLiteral("tabl.txt"));
    const QByteArray table = readWholeFile(source);
    if (!QFileInfo(p.documentsDir).isDir())
        throw IoError(p.documentsDir, QStringLiteral("нет каталога документов"));
    // The lines are copied byte for byte: the copy is what the peak table wrote.
    const QString copy = findCi(p.documentsDir, QStringLiteral("tabl.txt"));
    replaceFile(copy, table);
    p.ui.openDocument(copy);
}

}  // namespace ze6r
