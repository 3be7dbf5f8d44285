#pragma once
// What every reader harness shares: a private copy of the shipped workspace in a temporary
// folder (made once per fuzzing process), the file under test written into it, a fresh program
// pointed at it, and the checks that stop the run with a finding.
#include "app/program.h"
#include "common/file_replace.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ze6r::fuzz {

// The workspace folder of this process (a copy of data/workspace).
const QString& workspace();
// The bytes as a file of the workspace (relative path), written directly: the harnesses run
// millions of times, and the readers read whatever the folder holds.
void putFile(const QString& relative, const std::uint8_t* data, std::size_t size);
void putFile(const QString& relative, const QByteArray& bytes);
QByteArray fileBytes(const QString& relative);
// The shipped file restored (after a harness that wrote another one in its place).
void restoreFile(const QString& relative);
QString pathOf(const QString& relative);

// A program as the windows' creation leaves it: the workspace, the shipped method, the
// frequency the parameters window starts from.
std::unique_ptr<Program> freshProgram();

// A broken invariant: the message on stderr and an abort, which libFuzzer keeps as a finding.
[[noreturn]] void finding(const char* what, const QString& detail = QString());
inline void check(bool ok, const char* what, const QString& detail = QString())
{
    if (!ok) finding(what, detail);
}

}  // namespace ze6r::fuzz
