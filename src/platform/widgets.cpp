/*
 * Builds the small tool buttons, measures grid cells and finds the place of a secondary window.
 * The placing works on the outer rectangle, frame included: the frame margins are added to the
 * client size, the sum is fitted to the screen, and the margins are taken off again before the
 * resize.
 */
#include "platform/widgets.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace ze6r {

QPushButton* speedButton(const QString& caption, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(hint);
    b->setFixedSize(25, 25);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

int gridCellMargins(const QTableView* grid)
{
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
}

QMargins windowFrameMargins(const QWidget* window, const QWidget* main)
{
    // A window never shown has no frame yet: the window manager gives it the main window's.
    for (const QWidget* w : {window, main}) {
        if (!w || !w->isVisible()) continue;
        const QRect inner = w->geometry();
        const QRect outer = w->frameGeometry();
        // Equal rectangles mean that no frame is known for this window, so the next candidate is
        // tried; with none left the margins are zero.
        if (outer != inner)
            return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom()};
    }
    return {};
}

QRect placeInside(const QRect& wanted, const QRect& screen)
{
    QRect r = wanted;
    // The size is cut before the move, which keeps the upper bound of each clamp from falling
    // below the lower one. On a screen with left 0 and right 1919, a width of 400 allows a left
    // edge up to 1919 - 400 + 1 = 1520.
    r.setWidth(std::min(r.width(), screen.width()));
    r.setHeight(std::min(r.height(), screen.height()));
    r.moveLeft(std::clamp(r.left(), screen.left(), screen.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), screen.top(), screen.bottom() - r.height() + 1));
    return r;
}

void placeInsideScreen(QWidget* window, const QWidget* main)
{
    if (!window) return;
    const QScreen* screen = main && main->isVisible() ? main->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QMargins frame = windowFrameMargins(window, main);
    QRect outer(window->pos(), window->size().grownBy(frame));
    // The first time a window opens it stands over the middle of the main window, unless it
    // placed itself.
    if (!window->testAttribute(Qt::WA_Moved) && !window->isVisible() && main && main->isVisible())
        outer.moveCenter(main->frameGeometry().center());
    const QRect inside = placeInside(outer, screen->availableGeometry());
    // The minimum size wins over the fit, so a window with a large minimum may still reach past
    // the screen.
    const QSize client = inside.size().shrunkBy(frame).expandedTo(window->minimumSize());
    if (client != window->size()) window->resize(client);
    window->move(inside.topLeft());
}

}  // namespace ze6r
