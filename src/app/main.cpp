#include "app/app_windows.h"
#include "app/application.h"
#include "app/program.h"
#include "app/startup.h"
#include "app/vn600u2.h"
#include "common/io_error.h"
#include "platform/message_boxes.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>

int main(int argc, char** argv)
{
    ze6r::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZE-6r. Обработка."));
    QTranslator qtTexts;
    if (ze6r::loadQtRussianTexts(qtTexts)) QApplication::installTranslator(&qtTexts);

    auto program = std::make_unique<ze6r::Program>();
    ze6r::Program& p = *program;
    ze6r::installMessageBoxes(p.ui, nullptr);
    try {
        p.programDir = ze6r::findProgramDir(QDir::currentPath(), QDir::homePath(),
                                            QStringLiteral(ZE6R_WORKSPACE_TEMPLATE));
    } catch (const ze6r::IoError& e) {
        p.ui.inform(e.message());
        return 1;
    }
    QDir::setCurrent(p.programDir);
    p.documentsDir = ze6r::defaultDocumentsDir(QDir::homePath());

    ze6r::Forms forms;
    std::unique_ptr<TForm1> main = ze6r::createWindows(p, forms);
    ze6r::connectWindows(p, forms);
    ze6r::installMessageBoxes(p.ui, main.get());
    app.setUi(&p.ui);
    main->show();
    return app.exec();
}
