// Secondary windows keep their place in front after the dialogs they raise, and open inside the
// screen.
#include "app/app_windows.h"
#include "app/program.h"
#include "app/vn600u2.h"
#include "identification/grads.h"
#include "platform/message_boxes.h"
#include "platform/widgets.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

// Closes the next modal dialog and keeps the window it belonged to.
struct DialogAnswerer {
    // Becomes null by itself if the window is destroyed before the test looks at it.
    QPointer<QWidget> owner;
    // Kept apart from owner, because a dialog without a parent leaves owner null although it was
    // answered.
    bool seen = false;
    QTimer timer;
    DialogAnswerer()
    {
        // A modal dialog blocks its caller but runs an event loop of its own, and the timer fires
        // inside that loop. Without it the raising call would never return.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || seen) return;
            seen = true;
            // Read before close(), since closing may delete the dialog.
            owner = modal->parentWidget();
            modal->close();
        });
        timer.start(10);
    }
};

struct TwoWindows {
    QWidget main;
    // Qt::Window makes it a separate window although it has a parent. main must be declared first,
    // because it is the parent here and deletes this window at the end.
    QWidget* library = new QWidget(&main, Qt::Window);
    Ui ui;
    TwoWindows()
    {
        main.resize(400, 300);
        library->resize(200, 150);
        installMessageBoxes(ui, &main);
        main.show();
        library->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(library));
    }
    void activate(QWidget* w)
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
};

}  // namespace

TEST(WindowFront, EveryDialogBelongsToTheWindowItCameFromWhichHasTheKeysAgainAfterIt)
{
    TwoWindows w;
    const struct {
        const char* what;
        std::function<void(Ui&)> raise;
    } dialogs[] = {
        {"information", [](Ui& ui) { ui.inform(QStringLiteral("Сообщение")); }},
        {"confirmation", [](Ui& ui) { ui.confirm(QStringLiteral("Удалить строку Метан ?")); }},
        {"warning", [](Ui& ui) { ui.warn(QStringLiteral("Внимание")); }},
        {"file dialog", [](Ui& ui) {
             FileChoice c;
             c.title = QStringLiteral("Загрузка изображений");
             c.directory = QDir::tempPath();
             ui.chooseFiles(c);
         }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.what);
        // The library window must be active before the dialog is raised, since the callbacks are
        // not told which window they are called from.
        w.activate(w.library);
        // Made before the dialog is raised, and anew for each one, because it answers only once.
        DialogAnswerer answer;
        d.raise(w.ui);
        ASSERT_TRUE(answer.seen);
        EXPECT_EQ(answer.owner.data(), w.library);
        // The window system hands activation back with a delay, so the check is repeated for a
        // while.
        QTRY_COMPARE(QApplication::activeWindow(), w.library);
    }
    // Raised from the main window, the message is the main window's.
    w.library->hide();
    w.activate(&w.main);
    DialogAnswerer answer;
    w.ui.inform(QStringLiteral("Сообщение"));
    EXPECT_EQ(answer.owner.data(), &w.main);
    QTRY_COMPARE(QApplication::activeWindow(), &w.main);
}

TEST(WindowFront, ARectangleIsMovedAndCutToLieOnTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    // Traced for the second case: 495 + 545 = 1040 passes the bottom at 1000, so y becomes 1000 -
    // 545 = 455 and the size stays. Size is cut only when the rectangle is larger than the screen.
    const struct {
        QRect wanted, placed;
    } cases[] = {
        {{100, 100, 600, 400}, {100, 100, 600, 400}},     // inside: left alone
        {{2, 495, 796, 545}, {2, 455, 796, 545}},         // past the bottom: moved up
        {{1300, -20, 400, 300}, {1200, 0, 400, 300}},     // past the right and the top
        {{-50, 100, 1700, 1200}, {0, 0, 1600, 1000}},     // larger than the screen: cut
    };
    for (const auto& c : cases) EXPECT_EQ(placeInside(c.wanted, screen), c.placed) << c.wanted.x() << "," << c.wanted.y();
}

TEST(WindowFront, TheLibraryWindowOpensOverTheMainWindowInsideTheScreen)
{
    QTemporaryDir dir;
    Program p;
    p.programDir = dir.path();
    p.documentsDir = dir.filePath(QStringLiteral("vndoc"));
    Forms f;
    // Declared after the program, so the windows are destroyed while the program they were built
    // with still exists. The library window goes with its parent.
    auto main = std::make_unique<TForm1>(p);
    f.form1 = main.get();
    f.form5 = new TForm5(p, main.get());
    connectWindows(p, f);
    const QRect screen = main->screen()->availableGeometry();
    // The main window takes the lower half of the screen, so a tall window centred over it would
    // run past the bottom and has to be moved up.
    main->setGeometry(screen.adjusted(0, screen.height() / 2, 0, 0));
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

    p.ui.show(Window::Library);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form5));
    // The frame is checked, not just the contents, so the title bar must be on the screen as well.
    EXPECT_TRUE(screen.contains(f.form5->frameGeometry())) << f.form5->frameGeometry().y() << " " << f.form5->frameGeometry().height();
    // over the main window's middle as far as the screen allows
    EXPECT_TRUE(f.form5->frameGeometry().intersects(main->frameGeometry()));
    // Leaves two pixels for the rounding when a width is halved and for uneven frames.
    EXPECT_LE(std::abs(f.form5->frameGeometry().center().x() - main->frameGeometry().center().x()), 2);
}
