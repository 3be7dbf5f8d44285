#pragma once
// The one failure type of the program's file work: the message names the file and the cause,
// the window that started the action shows it, ze6r-batch prints it and goes on.
#include <QString>
#include <stdexcept>

namespace ze6r {

class IoError : public std::runtime_error {
public:
    IoError(const QString& file, const QString& cause);
    const QString& file() const { return file_; }
    const QString& cause() const { return cause_; }
    // "Ошибка ввода-вывода: <cause>: <file>"
    const QString& message() const { return message_; }

private:
    QString file_;
    QString cause_;
    QString message_;
};

// Throws IoError for a QFile-like failure, with the system's error text as the cause.
[[noreturn]] void throwIoError(const QString& file, const QString& cause);

}  // namespace ze6r
