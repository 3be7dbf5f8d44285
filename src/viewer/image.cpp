/*
 * Shows one picture at a time in a top-level window. The constructor, the file button and F3 all
 * end in loadPictureFile, which replaces the pixmap only after a successful read. The title
 * follows only a file that was chosen in the dialog and could be decoded. Activation and
 * deactivation events switch the program's help topic, and the active flag keeps those two calls
 * paired.
 */
#include "viewer/image.h"

#include "app/help_text.h"
#include "app/program.h"
#include "common/io_error.h"
#include "common/paths.h"
#include "viewer/picture_caption.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

using namespace ze6r;

namespace {

constexpr int kHelpTopic = 36;
constexpr int kPictureMargin = 8;
constexpr int kButtonSize = 25;

}  // namespace

TForm12::TForm12(Program& program, QWidget* parent) : QWidget(parent, Qt::Window), p(program)
{
    setWindowTitle(QStringLiteral("Изображения"));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setScaledContents(false);
    Picture1->move(kPictureMargin, kPictureMargin);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Файл"));
    SpeedButton1->setToolTip(QStringLiteral("Выбор и загрузка файла (F3)"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("?"));
    SpeedButton2->setToolTip(QStringLiteral("Помощь (F1)"));
    for (QToolButton* b : {SpeedButton1, SpeedButton2}) {
        b->setAutoRaise(true);
        // Unfocusable buttons cannot take Space or Enter for themselves; the key presses stay with
        // the window.
        b->setFocusPolicy(Qt::NoFocus);
        b->resize(b->sizeHint().expandedTo(QSize(kButtonSize, kButtonSize)));
    }
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm12::loadViewerPicture);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm12::SpeedButton2Click);

    resize(480, 400);
    placeControls();
    // The start picture goes through the ordinary loader, so p.ui.inform may be called while the
    // window is still being built.
    loadPictureFile(findCi(p.programDir, QStringLiteral("m4.jpg")));
}

bool TForm12::loadPictureFile(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        // A missing file gets its own wording; otherwise the decoder's reason is told.
        const QString cause = QFileInfo::exists(path) ? reader.errorString() : QStringLiteral("файл не найден");
        p.ui.inform(IoError(path, cause).message());
        return false;
    }
    Picture1->setPixmap(QPixmap::fromImage(image));
    return true;
}

void TForm12::loadViewerPicture()
{
    FileChoice choice;
    choice.title = QStringLiteral("Загрузка изображений");
    choice.directory = p.documentsDir;
    choice.filter = QStringLiteral("*");  // every file: the reader tells what it cannot show
    const QStringList chosen = p.ui.chooseFiles(choice);
    // An empty list is a cancelled dialog: picture and title stay.
    if (chosen.isEmpty()) return;
    if (loadPictureFile(chosen.first())) setWindowTitle(pictureCaption(p.documentsDir, chosen.first()));
}

void TForm12::SpeedButton2Click()
{
    openHelp(p);
}

bool TForm12::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) FormActivate();
    else if (e->type() == QEvent::WindowDeactivate) FormDeactivate();
    return QWidget::event(e);
}

void TForm12::FormActivate()
{
    // A repeated activation is ignored, so enterHelpTopic is not called twice without a
    // leaveHelpTopic between.
    if (active) return;
    active = true;
    enterHelpTopic(p, kHelpTopic);
}

void TForm12::FormDeactivate()
{
    if (!active) return;
    active = false;
    leaveHelpTopic(p, kHelpTopic);
}

void TForm12::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeControls();
}

void TForm12::placeControls()
{
    // At 480 x 400 the label gets 459 x 334 and the buttons start at y = 368. A window smaller
    // than the margins gives a size of 0 instead of a negative one.
    Picture1->resize(qMax(0, width() - 21), qMax(0, height() - 66));
    const int buttonsTop = height() - 32;
    SpeedButton1->move(kPictureMargin, buttonsTop);
    SpeedButton2->move(width() - 40, buttonsTop);
}

void TForm12::keyPressEvent(QKeyEvent* e)
{
    // F3 chooses a picture; F1 is left alone here, help is the button's.
    if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
        loadViewerPicture();
        return;
    }
    QWidget::keyPressEvent(e);
}
