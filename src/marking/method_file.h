#pragma once
// Named processing methods: the ten-line *.trp files of the SPACE folder. treat.dat begins with
// the same ten lines, so the settings reader and writer use these line functions too.
#include <QString>
#include <QStringList>

namespace ze6r {
struct Program;
struct Method;

// The ten lines of a method file for m.
QStringList methodFileLines(const Method& m);
// Takes the method's fields from the first ten lines as a method file holds them. A line 7 of 0
// stays 0 here (treat.dat's reader raises it to 1). Returns how many of the ten lines were
// present: the fields of the lines read keep their new values when the text is short. A real
// too large for a Real6 throws IoError naming source and the line.
int applyMethodFileLines(Method& m, const QStringList& lines, const QString& source = QString());

// The path of a method file: programDir/SPACE/<name>.trp, looked up without regard to case.
QString methodFilePath(const Program& p, const QString& name);

// Why name cannot be stored as a method file name, or "" when it can: a name holding a path
// separator or "..", or a blank name, would write somewhere other than the SPACE folder.
QString methodNameProblem(const QString& name);

// The method name for a file chosen in the method dialog: the path component after the folder
// SPACE (or, for a file outside a SPACE folder, the file's own name), cut at its first dot and
// to 12 characters.
QString methodNameFromPath(const QString& path);

// Reads methodName.trp from programDir/SPACE into the current method, then shows the parameters.
// Throws IoError when the file is missing, unreadable, shorter than ten lines or holds a real
// too large to keep.
void loadMethod(Program& p);
// Reads the method from the file at path (a method chosen outside the SPACE folder is read
// from where the user found it).
void loadMethodFrom(Program& p, const QString& path);
// Writes the current method to methodName.trp in programDir/SPACE, asking before it overwrites.
// Refuses a name that is no plain file name, with a message. Returns true when written.
bool storeMethod(Program& p);

}  // namespace ze6r
