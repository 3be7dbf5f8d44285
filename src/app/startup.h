#pragma once
// Where the program works: the program directory and the documents directory.
#include <QString>
#include <cstdint>

class QTranslator;


namespace ze6r {

struct Program;
class WorkspaceLock;

// The program directory: currentDir when it holds piano.dat (any case); otherwise
// homeDir/ze6r, filled on first start with the files of templateDir that it lacks.
// Throws IoError when the workspace cannot be made.
QString findProgramDir(const QString& currentDir, const QString& homeDir, const QString& templateDir);

// The workspace template the program was installed with: <appDir>/../share/ze6r/workspace
// when it holds piano.dat (an installed package), otherwise builtIn (the sources it was built from).
QString workspaceTemplateDir(const QString& appDir, const QString& builtIn);

// The user guide: <appDir>/../share/doc/ze6r/guide.html when the program was installed with it,
// otherwise builtIn (the guide the build made).
QString guideFile(const QString& appDir, const QString& builtIn);

// Removes the replacement temporaries that processes which no longer run left in the program
// directory, SPACE, doc, DATA and the folders of DATA. Called once the workspace is held.
// Returns how many were removed.
int removeLeftTemporaries(const QString& programDir);

// Takes the program directory for the window program. When another process holds it the user is
// told which one and may open it for viewing only (every write there is then refused with that
// reason) or not at all (false). Leftover temporaries are removed once the workspace is held.
bool holdWorkspace(Program& p, WorkspaceLock& lock);

// ~/vndoc: pictures and printouts.
QString defaultDocumentsDir(const QString& homeDir);

// Makes the documents directory when it does not exist and copies lab3.gif from programDir/doc
// into it. An existing directory is left as it is, even without lab3.gif, but for the
// replacement temporaries of ended processes, which are removed. Throws IoError.
void prepareDocumentsDir(const Program& p);

// A printer resolution as the program keeps it: 300 dots per inch when the printer reports
// nothing usable, otherwise the value within the signed 16-bit range.
std::int16_t printerDpiOrDefault(int reported);

// Loads Qt's own texts (file dialogs, message box buttons) in Russian, as the rest of the
// interface speaks; false when Qt's translations are not installed (those texts stay English).
bool loadQtRussianTexts(QTranslator& translator);

}  // namespace ze6r
