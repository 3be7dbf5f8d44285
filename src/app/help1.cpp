/*
 * Paints the current help page as coloured text and turns pages by button or arrow key. The window
 * keeps no text or page number itself: both live in p.help, which the paging functions change and
 * paintHelpPage reads again at every repaint. A change there therefore needs an update() to become
 * visible.
 */
#include "app/help1.h"

#include "app/help_text.h"
#include "app/program.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// The height leaves room for a full page: 19 lines of 18 pixels from margin 6 end at 348, above
// the button strip that starts at 388.
constexpr int kWidth = 473;
constexpr int kHeight = 408;

QColor colourOf(ze6r::HelpColour c)
{
    switch (c) {
    case ze6r::HelpColour::Blue: return QColor(0, 0, 255);
    case ze6r::HelpColour::Green: return QColor(0, 128, 0);
    case ze6r::HelpColour::Red: return QColor(255, 0, 0);
    case ze6r::HelpColour::Black: break;
    }
    return QColor(0, 0, 0);
}

}  // namespace

TForm2::TForm2(ze6r::Program& program, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      p(program)
{
    setWindowTitle(QStringLiteral("Подсказка"));
    setFixedSize(kWidth, kHeight);
    // The page fill in paintHelpPage stops above the button strip, so the strip gets its white
    // from this palette and the automatic background.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    setFont(font);

    SpeedButton1 = new QPushButton(QStringLiteral("Назад"), this);
    SpeedButton2 = new QPushButton(QStringLiteral("Вперед"), this);
    for (QPushButton* b : {SpeedButton1, SpeedButton2}) {
        b->setFlat(true);
        b->setFont(QFont(QStringLiteral("Arial"), 9));
        b->setFixedSize(64, 20);
        // the window takes the keys before its buttons do
        b->installEventFilter(this);
    }
    // The buttons start at 337 and 405; each is 64 wide, which leaves 4 pixels between them and 4
    // at the right edge.
    SpeedButton1->move(kWidth - 2 * 64 - 8, kHeight - 20);
    SpeedButton2->move(kWidth - 64 - 4, kHeight - 20);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

void TForm2::refresh()
{
    update();
}

void TForm2::SpeedButton1Click()
{
    if (ze6r::previousHelpPage(p.help)) update();
}

void TForm2::SpeedButton2Click()
{
    if (ze6r::nextHelpPage(p.help)) update();
}

// The result says whether the key is a paging key, not whether the page changed: Down on the last
// page is still consumed.
bool TForm2::pageKey(int key)
{
    if (key == Qt::Key_Down) {
        SpeedButton2Click();
        return true;
    }
    if (key == Qt::Key_Up) {
        SpeedButton1Click();
        return true;
    }
    return false;
}

void TForm2::keyPressEvent(QKeyEvent* e)
{
    // Esc closes the help from its own window as it does from the main window
    if (e->key() == Qt::Key_Escape)
        hide();
    else if (!pageKey(e->key()))
        QWidget::keyPressEvent(e);
}

bool TForm2::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true keeps Up and Down from the focused button, which would otherwise use them to
    // move the focus. Other keys go on to the button.
    if (e->type() == QEvent::KeyPress && pageKey(static_cast<QKeyEvent*>(e)->key())) return true;
    return QWidget::eventFilter(watched, e);
}

void TForm2::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    update();
}

void TForm2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintHelpPage(painter);
}

void TForm2::paintHelpPage(QPainter& painter)
{
    painter.fillRect(QRect(0, 0, width(), height() - 20), Qt::white);
    painter.setFont(font());
    // The metrics must belong to the font the painter uses, since they give both the baseline and
    // the start of each following piece.
    const QFontMetrics fm(font());
    for (const ze6r::HelpPageLine& line : ze6r::helpPageContent(p.help)) {
        int x = ze6r::kHelpMargin;
        for (const ze6r::HelpPiece& piece : line.pieces) {
            painter.setPen(colourOf(piece.colour));
            // text is placed by its top-left corner
            painter.drawText(x, line.y + fm.ascent(), piece.text);
            x += fm.horizontalAdvance(piece.text);
        }
    }
}
