#pragma once
// The marks a chromatogram file held before Enter wrote new ones over them, kept for one
// generation in the workspace's own folder (SPACE/prevmarks, named so that no list of
// chromatograms shows them), and written back by "Файл" -> "Вернуть прежнюю разметку".
#include <QByteArray>
#include <QString>

#include <functional>

namespace ze6r {
struct Program;

// Where the former content of a chromatogram file is kept.
QString formerMarkingPath(const Program& p, const QString& file);
// Runs build (Enter's peak table) and, when it changed the file, keeps the file's former bytes.
// Throws IoError from build or from the keeping.
void keepFormerMarkingAround(Program& p, const std::function<void()>& build);
// Whether two chromatogram files hold the same record (header, signal, comment) and differ at
// most in their stored marks (the mark count, the magnification, the marks and Тф).
bool sameRecordApartFromMarks(const QByteArray& a, const QByteArray& b);
// "Вернуть прежнюю разметку" for the open chromatogram: asks, writes the former marks back
// (the marks it replaces become the former ones in turn) and opens the file again. Refused with
// a message when there are no former marks or the file's record has changed since. True when
// the marks went back.
bool restoreFormerMarking(Program& p);

}  // namespace ze6r
