#pragma once
// What the window program is asked to do by the words it was started with. The program itself
// takes its configuration from its settings files; the command line only asks for the version,
// the usage text, or chromatograms to open (a file manager opening a .hrm file).
#include <QString>
#include <QStringList>

namespace ze6r {

struct CommandLine {
    enum class Action { Run, PrintVersion, PrintHelp, Refuse };
    Action action = Action::Run;
    QStringList files;  // chromatograms to open, the first one shown
    QString error;      // for Refuse: which word was not understood
};

// args without the program's own name; Qt's own options must already be taken out.
CommandLine parseCommandLine(const QStringList& args);

// "ze6r 0.1.0": the program's name and its version.
QString versionText();

// The usage text printed by --help.
QString usageText();

}  // namespace ze6r
