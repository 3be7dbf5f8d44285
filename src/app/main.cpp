#include "app/action.h"
#include "app/app_windows.h"
#include "app/application.h"
#include "app/command_line.h"
#include "app/program.h"
#include "app/startup.h"
#include "app/vn600u2.h"
#include "common/io_error.h"
#include "common/workspace_lock.h"
#include "marking/pipeline.h"
#include "platform/message_boxes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

// The words the program understands are looked at before the window system is started, so that
// --version and --help answer also where there is no display.
QStringList ownWords(int argc, char** argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i) {
        const QString w = QString::fromLocal8Bit(argv[i]);
        if (w.startsWith(QLatin1String("--")) || w == QLatin1String("-h") || w == QLatin1String("-v")) words << w;
    }
    return words;
}

void print(FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt's own options (-platform, -style …) start with one dash and are taken by the application
    // object; the program's own words are looked at first only for the answers without windows.
    const ze6r::CommandLine early = ze6r::parseCommandLine(ownWords(argc, argv));
    if (early.action == ze6r::CommandLine::Action::PrintHelp) {
        print(stdout, ze6r::usageText());
        return 0;
    }
    if (early.action == ze6r::CommandLine::Action::PrintVersion) {
        print(stdout, ze6r::versionText() + QLatin1Char('\n'));
        return 0;
    }

    ze6r::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZE-6r. Обработка."));
    QApplication::setApplicationVersion(QStringLiteral(ZE6R_VERSION));
    const ze6r::CommandLine command = ze6r::parseCommandLine(QApplication::arguments().mid(1));
    if (command.action == ze6r::CommandLine::Action::Refuse) {
        print(stderr, QStringLiteral("ze6r: %1\n").arg(command.error));
        print(stderr, ze6r::usageText());
        return 2;
    }
    QTranslator qtTexts;
    if (ze6r::loadQtRussianTexts(qtTexts)) QApplication::installTranslator(&qtTexts);

    auto program = std::make_unique<ze6r::Program>();
    ze6r::Program& p = *program;
    ze6r::installMessageBoxes(p.ui, nullptr);
    // a file named on the command line is taken as the user gave it, before the program moves into
    // its own directory
    QStringList files;
    for (const QString& f : command.files) files << QFileInfo(f).absoluteFilePath();
    try {
        const QString templateDir = ze6r::workspaceTemplateDir(QCoreApplication::applicationDirPath(),
                                                               QStringLiteral(ZE6R_WORKSPACE_TEMPLATE));
        p.programDir = ze6r::findProgramDir(QDir::currentPath(), QDir::homePath(), templateDir);
    } catch (const ze6r::IoError& e) {
        p.ui.inform(e.message());
        return 1;
    }
    QDir::setCurrent(p.programDir);
    // One writer per workspace, for the program's whole life.
    ze6r::WorkspaceLock lock;
    if (!ze6r::holdWorkspace(p, lock)) return 1;
    p.documentsDir = ze6r::defaultDocumentsDir(QDir::homePath());

    ze6r::Forms forms;
    std::unique_ptr<TForm1> main = ze6r::createWindows(p, forms);
    ze6r::connectWindows(p, forms);
    ze6r::installMessageBoxes(p.ui, main.get());
    app.setUi(&p.ui);
    main->restoreWindowPlaces();
    main->show();
    // a chromatogram handed over by a file manager opens as if it had been chosen in the open
    // dialog, once the window stands
    if (!files.isEmpty())
        QTimer::singleShot(0, main.get(), [&p, file = files.first()] {
            ze6r::runAction(p.ui, [&] { ze6r::openChosenChromatogram(p, file); });
        });
    return app.exec();
}
