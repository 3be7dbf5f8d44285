#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZE-6r. Обработка."));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Веланор-6б. "));
    w.show();
    return app.exec();
}
