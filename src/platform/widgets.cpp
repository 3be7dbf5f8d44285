#include "platform/widgets.h"

#include <QPushButton>
#include <QStyle>
#include <QTableView>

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

}  // namespace ze6r
