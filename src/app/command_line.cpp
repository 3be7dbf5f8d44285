/*
 * Sorts the start words into one action and a list of files in a single pass from left to right,
 * and supplies the fixed version and usage texts.
 */
#include "app/command_line.h"

namespace ze6r {

CommandLine parseCommandLine(const QStringList& args)
{
    CommandLine c;
    bool filesOnly = false;
    for (const QString& a : args) {
        if (!filesOnly && a == QLatin1String("--")) {
            filesOnly = true;
        } else if (!filesOnly && (a == QLatin1String("--version") || a == QLatin1String("-v"))) {
            // Help outranks version in either order: after "--help" the action is no longer Run,
            // and a later "--help" overwrites PrintVersion.
            if (c.action == CommandLine::Action::Run) c.action = CommandLine::Action::PrintVersion;
        } else if (!filesOnly && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            c.action = CommandLine::Action::PrintHelp;
        } else if (!filesOnly && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            // A new record is returned, so files and an action gathered from earlier words are
            // dropped. A lone "-" and any word after the first "--" do not come here and count as
            // files.
            return CommandLine{CommandLine::Action::Refuse, {},
                               QStringLiteral("неизвестный ключ %1").arg(a)};
        } else {
            c.files << a;
        }
    }
    return c;
}

QString versionText()
{
    return QStringLiteral("ze6r " ZE6R_VERSION);
}

QString usageText()
{
    return QStringLiteral(
        "Использование: ze6r [ФАЙЛ.hrm...]\n"
        "ZE-6r. Обработка: обработка хроматограмм бензинов и других нефтепродуктов.\n"
        "\n"
        "Программа работает в своей папке: в текущей, если в ней есть piano.dat,\n"
        "иначе в ~/ze6r (при первом запуске она создаётся из образца).\n"
        "ФАЙЛ  хроматограмма, которая открывается сразу после запуска.\n"
        "\n"
        "  --help     эта справка\n"
        "  --version  версия программы\n"
        "\n"
        "Коды завершения: 0 - работа окончена, 1 - рабочая папка не создана,\n"
        "2 - ошибка в командной строке.\n");
}

}  // namespace ze6r
