/*
 * Checks the memory of recent files and window places by filling it, writing it to an ini file,
 * spoiling that file and reading it back. Lines that can be read survive and the damaged ones are
 * dropped without an error.
 */
#include "app/window_memory.h"

#include "common/file_replace.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ze6r;

TEST(WindowMemory, KeepsTheEightNewestFilesAndSkipsWhatCannotBeRead)
{
    WindowMemory m;
    // Ten files leave 10 down to 3. Opening 5 again gives 5, 10, 9, 8, 7, 6, 4, 3, so 3 stays
    // last.
    for (int i = 1; i <= 10; ++i) noteRecentFile(m, QStringLiteral("/w/DATA/S/%1.hrm").arg(i));
    noteRecentFile(m, QStringLiteral("/w/DATA/S/5.hrm"));  // opened again: to the top, once
    ASSERT_EQ(m.recent.size(), kRecentFileCount);
    EXPECT_EQ(m.recent.first(), QStringLiteral("/w/DATA/S/5.hrm"));
    EXPECT_EQ(m.recent.count(QStringLiteral("/w/DATA/S/5.hrm")), 1);
    EXPECT_EQ(m.recent.last(), QStringLiteral("/w/DATA/S/3.hrm"));
    m.places.insert(QStringLiteral("TForm1"), WindowPlace{QRect(-20, 40, 1000, 700), true});
    m.places.insert(QStringLiteral("TForm3"), WindowPlace{QRect(321, 234, 480, 240), false});

    QTemporaryDir dir;
    const QString path = dir.filePath("ze6r.ini");
    writeWindowMemory(path, m);
    // a hand-edited or damaged file: the lines that read are kept
    replaceFile(path, readWholeFile(path) + "window=TForm4 1 2 x 4 0\nwindow=TForm5 1 2\nrecent=\nжук\r\n"
                                            "window=TForm9 10 20 300 200 0\r\n");
    const WindowMemory back = readWindowMemory(path);
    EXPECT_EQ(back.recent, m.recent);
    // TForm4 has a letter among its numbers and TForm5 has too few, which leaves TForm1, TForm3
    // and TForm9.
    ASSERT_EQ(back.places.size(), 3);
    EXPECT_EQ(back.places["TForm1"].geometry, QRect(-20, 40, 1000, 700));
    EXPECT_TRUE(back.places["TForm1"].maximized);
    EXPECT_EQ(back.places["TForm3"].geometry, QRect(321, 234, 480, 240));
    EXPECT_EQ(back.places["TForm9"].geometry, QRect(10, 20, 300, 200));

    // A missing file gives an empty memory and does not throw.
    EXPECT_TRUE(readWindowMemory(dir.filePath("none.ini")).recent.isEmpty());
}
