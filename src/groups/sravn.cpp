/*
 * Shows the samples as grey tiles and lets the user select or delete one by key or mouse. Each
 * activation of the window compares anew and fills state, from which the tiles are drawn into
 * image; a change of selection then repaints only the two marks in that image. The mark is found
 * through state.selectedPattern, so the old one must be removed before the number changes and the
 * new one set afterwards. Two flags keep the window's own message box from counting as leaving and
 * returning.
 */
#include "groups/sravn.h"

#include "app/action.h"
#include "app/help_text.h"
#include "app/program.h"
#include "groups/group_painter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <utility>

TForm10::TForm10(ze6r::Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Сравнение с образцами"));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(506, 351);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setToolTip(QStringLiteral("Комментарий к выбранному образцу"));
    Label1->setGeometry(16, 8, 473, 18);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 32, 473, 273);
    Image1->installEventFilter(this);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("?"));
    SpeedButton1->setToolTip(QStringLiteral("Подсказка"));
    SpeedButton1->setGeometry(16, 315, 28, 28);
    // Without focus on the buttons the arrow keys stay with the window, where they move the
    // selection.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("D"));
    SpeedButton2->setToolTip(QStringLiteral("Удаление образца (D)"));
    SpeedButton2->setGeometry(52, 315, 28, 28);
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    setFocusPolicy(Qt::StrongFocus);
    // Drawn from the empty state, so there is a picture of bare frames before the first
    // activation. Its default size equals that of Image1, so mouse positions need no conversion.
    image = ze6r::drawingImage(ze6r::patternTiles(state));
    showImage();
}

// The label gets a pixmap made from image, so later painting in image shows only after another
// call.
void TForm10::showImage() { Image1->setPixmap(QPixmap::fromImage(image)); }

void TForm10::drawPatternComparison()
{
    // Nothing of an earlier comparison stays on show while a failure is told.
    state = ze6r::PatternComparison{};
    image = ze6r::drawingImage(ze6r::patternTiles(state));
    Label1->clear();
    showImage();
    // On failure state keeps the empty value set above, so keys and clicks find no sample to
    // select.
    if (!ze6r::runAction(p.ui, informing, [this] { state = ze6r::drawPatternComparison(p); })) return;
    image = ze6r::drawingImage(ze6r::patternTiles(state));
    Label1->clear();
    // The tiles already carry the mark of the nearest sample; this call is needed for its comment
    // in Label1.
    markSelectedPattern();
}

void TForm10::drawMark(bool marked)
{
    if (state.selectedPattern < 1) return;
    QPainter painter(&image);
    ze6r::paintShape(painter, ze6r::patternMark(state.selectedPattern, marked));
    // The painter has to finish with image before it is turned into a pixmap.
    painter.end();
    showImage();
}

void TForm10::markSelectedPattern()
{
    if (state.selectedPattern < 1) return;
    drawMark(true);
    Label1->setText(state.patternComment[state.selectedPattern]);
}

void TForm10::unmarkPattern() { drawMark(false); }

void TForm10::SpeedButton1Click() { ze6r::openHelp(p); }

void TForm10::SpeedButton2Click()
{
    if (!ze6r::runAction(p.ui, [this] { ze6r::deletePattern(p, state.selectedPattern); })) return;
    // Samples behind the deleted one move down by one number, so the file is compared again; the
    // selection then returns to the nearest sample.
    drawPatternComparison();
}

// Returns true for a key that is used up, which includes the arrows when there are no samples;
// other keys go on to QWidget.
bool TForm10::handleKey(int key)
{
    ze6r::PatternKey k;
    switch (key) {
    case Qt::Key_Left: k = ze6r::PatternKey::Left; break;
    case Qt::Key_Right: k = ze6r::PatternKey::Right; break;
    case Qt::Key_Up: k = ze6r::PatternKey::Up; break;
    case Qt::Key_Down: k = ze6r::PatternKey::Down; break;
    case Qt::Key_D: SpeedButton2Click(); return true;
    case Qt::Key_F1: SpeedButton1Click(); return true;
    default: return false;
    }
    if (state.patternCount < 1) return true;
    unmarkPattern();
    state.selectedPattern = ze6r::movePatternSelection(state.selectedPattern, state.patternCount, k);
    markSelectedPattern();
    return true;
}

bool TForm10::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        // The return from this window's own message box is not a new activation, or a missing
        // file would bring the message back for ever.
        if (std::exchange(afterMessage, false)) break;
        ze6r::enterHelpTopic(p, 21);
        drawPatternComparison();
        break;
    // While a message is being told, help topic 21 is kept, and the skipped activation does not
    // enter it again, so entering and leaving stay paired. The exchange above clears afterMessage,
    // so one message skips one activation only.
    case QEvent::WindowDeactivate:
        if (informing)
            afterMessage = true;
        else
            ze6r::leaveHelpTopic(p, 21);
        break;
    case QEvent::KeyPress:
        if (handleKey(static_cast<QKeyEvent*>(e)->key())) return true;
        break;
    default: break;
    }
    return QWidget::event(e);
}

// The position is relative to Image1, as patternAt expects. The press is used up here even when
// there is no sample to select.
bool TForm10::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Image1 && e->type() == QEvent::MouseButtonPress) {
        const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
        if (state.patternCount < 1) return true;
        unmarkPattern();
        state.selectedPattern = ze6r::patternAt(pos.x(), pos.y(), state.patternCount);
        markSelectedPattern();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
