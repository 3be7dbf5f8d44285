/*
 * Puts cause and file into one message, kept as UTF-8 for what() and as QString.
 */
#include "common/io_error.h"

namespace ze6r {

static QString compose(const QString& file, const QString& cause)
{
    // One arg call fills both places, so a "%1" in a path stays literal.
    return QStringLiteral("Ошибка ввода-вывода: %1: %2").arg(cause, file);
}

IoError::IoError(const QString& file, const QString& cause)
    : std::runtime_error(compose(file, cause).toStdString()), file_(file), cause_(cause),
      message_(compose(file, cause))
{
}

void throwIoError(const QString& file, const QString& cause)
{
    throw IoError(file, cause);
}

}  // namespace ze6r
