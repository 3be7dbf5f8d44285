/*
 * Feeds argument lists to parseCommandLine and compares the chosen action, the file names and, for
 * an unknown option, the error text.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

using namespace ze6r;
using Action = CommandLine::Action;

TEST(CommandLine, WordsGiveTheirActionAndFiles)
{
    struct Case {
        QStringList args;
        Action action;
        QStringList files;
    };
    // Options may follow files, and the files are kept even when only the version is to be
    // printed. Help wins over version when both are given.
    const Case cases[] = {
        {{}, Action::Run, {}},
        {{"H1a.hrm", "b.HRM"}, Action::Run, {"H1a.hrm", "b.HRM"}},
        {{"--version"}, Action::PrintVersion, {}},
        {{"a.hrm", "-v"}, Action::PrintVersion, {"a.hrm"}},
        {{"--version", "--help"}, Action::PrintHelp, {}},
        {{"-h"}, Action::PrintHelp, {}},
        // after "--" a name that starts with a dash is a file
        {{"--", "-odd.hrm"}, Action::Run, {"-odd.hrm"}},
        // a lone dash is no option
        {{"-"}, Action::Run, {"-"}},
    };
    for (const Case& c : cases) {
        const CommandLine got = parseCommandLine(c.args);
        EXPECT_EQ(got.action, c.action) << c.args.join(' ').toStdString();
        EXPECT_EQ(got.files, c.files) << c.args.join(' ').toStdString();
    }
}

TEST(CommandLine, AnUnknownWordIsRefusedByName)
{
    const CommandLine got = parseCommandLine({"a.hrm", "--workspace", "x"});
    EXPECT_EQ(got.action, Action::Refuse);
    // The file named before the unknown option is dropped too.
    EXPECT_TRUE(got.files.isEmpty());
    EXPECT_EQ(got.error, QStringLiteral("неизвестный ключ --workspace"));
}
