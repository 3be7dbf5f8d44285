/*
 * Checks the caption made from a picture's path and the behaviour of TForm12 on a temporary
 * workspace. The fixture puts recorders in place of the program's message, file dialog and
 * window-opening hooks. A test therefore sets the answer a dialog will give, presses a key or
 * button, and reads back what was told, asked or shown. The start picture has to be on disk before
 * the form is constructed.
 */
#include "viewer/image.h"

#include "app/program.h"
#include "common/file_replace.h"
#include "viewer/picture_caption.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

// The smallest GIF there is: one white pixel.
const QByteArray kOnePixelGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

struct Viewer : ::testing::Test {
    QTemporaryDir dir;
    Program p;
    QStringList told;
    std::vector<FileChoice> dialogs;
    QStringList answer;
    std::vector<Window> shown;

    void SetUp() override
    {
        QDir(dir.path()).mkdir(QStringLiteral("ws"));
        QDir(dir.path()).mkdir(QStringLiteral("vndoc"));
        p.programDir = dir.path() + QStringLiteral("/ws");
        p.documentsDir = dir.path() + QStringLiteral("/vndoc");
        p.ui.inform = [this](const QString& t) { told << t; };
        // Reads answer when the dialog is opened, so a test may set or clear it after the form
        // exists; an empty list stands for a cancelled dialog.
        p.ui.chooseFiles = [this](const FileChoice& c) {
            dialogs.push_back(c);
            return answer;
        };
        p.ui.show = [this](Window w) { shown.push_back(w); };
    }
    QString doc(const QString& name) const { return p.documentsDir + QLatin1Char('/') + name; }
};

}  // namespace

TEST(PictureCaption, SixteenCharactersAfterTheDocumentsPrefix)
{
    struct Case { const char* docs; const char* path; const char* want; };
    // The first 16 characters are skipped and at most 16 kept. "/home/lab/vndoc" has 15, so the
    // separator is the sixteenth; with a trailing slash the count stays 16. "old/chromatogram" is
    // exactly 16 long, which cuts "_17.bmp".
    const Case cases[] = {
        {"/home/lab/vndoc", "/home/lab/vndoc/42.gif", "42.gif"},
        {"/home/lab/vndoc/", "/home/lab/vndoc/42.gif", "42.gif"},
        {"/home/lab/vndoc", "/home/lab/vndoc/old/chromatogram_17.bmp", "old/chromatogram"},
        // elsewhere the same number of characters is skipped, as for any path
        {"/home/lab/vndoc", "/srv/archive/2026/december/pic/7.jpg", "6/december/pic/7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureCaption(QString::fromUtf8(c.docs), QString::fromUtf8(c.path)),
                  QStringLiteral("Изображения. Файл ") + QString::fromUtf8(c.want))
            << c.path;
}

TEST_F(Viewer, ChosenGifInDocumentsIsShownAndNamedInTheCaption)
{
    replaceFile(doc(QStringLiteral("42.gif")), kOnePixelGif);
    // There is no m4.jpg in this workspace, so the 1x1 pixmap checked below can come only from the
    // chosen file.
    TForm12 form(p);
    answer = {doc(QStringLiteral("42.gif"))};
    QTest::keyClick(&form, Qt::Key_F3);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, QStringLiteral("Загрузка изображений"));
    EXPECT_EQ(dialogs[0].directory, p.documentsDir);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Изображения. Файл 42.gif"));
    EXPECT_EQ(form.Picture1->pixmap().size(), QSize(1, 1));

    QTest::keyClick(&form, Qt::Key_F1);  // help belongs to the button only
    EXPECT_TRUE(shown.empty());
}

TEST_F(Viewer, UnreadableOrCancelledChoiceKeepsThePictureAndCaption)
{
    // The 3x2 size identifies the start picture later on; colours are not compared, as JPEG may
    // alter them.
    QImage start(3, 2, QImage::Format_RGB32);
    start.fill(Qt::green);
    ASSERT_TRUE(start.save(p.programDir + QStringLiteral("/m4.jpg"), "JPG"));
    replaceFile(doc(QStringLiteral("broken.bmp")), "not a picture");
    TForm12 form(p);
    // Without a loaded start picture, the later check that it was kept would prove nothing.
    ASSERT_EQ(form.Picture1->pixmap().size(), QSize(3, 2));
    const QString caption = form.windowTitle();

    answer = {doc(QStringLiteral("broken.bmp"))};
    form.SpeedButton1->click();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("broken.bmp"))) << told[0].toStdString();
    answer.clear();
    form.SpeedButton1->click();
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(form.Picture1->pixmap().size(), QSize(3, 2));
    EXPECT_EQ(form.windowTitle(), caption);
}

TEST_F(Viewer, MissingStartPictureIsToldNotFatal)
{
    TForm12 form(p);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("m4.jpg"))) << told[0].toStdString();
    EXPECT_TRUE(form.Picture1->pixmap().isNull());
}

TEST_F(Viewer, LargePictureIsDrawnFromTheTopLeftUnscaledAndCut)
{
    // Left 200 columns blue with a red corner pixel, the rest yellow: scaling would bring
    // yellow into the visible part, any other anchoring would move the red pixel.
    QImage big(600, 500, QImage::Format_RGB32);
    big.fill(Qt::yellow);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 200; ++x) big.setPixel(x, y, qRgb(0, 0, 255));
    big.setPixel(0, 0, qRgb(255, 0, 0));
    ASSERT_TRUE(big.save(doc(QStringLiteral("1.bmp")), "BMP"));
    TForm12 form(p);
    form.show();
    // The form is already visible, so the resize takes effect at once and the positions can be
    // read on the next lines.
    form.resize(221, 266);
    EXPECT_EQ(form.Picture1->geometry(), QRect(8, 8, 200, 200));
    // The buttons follow the bottom edge, here at y = 234, and the second also follows the right
    // edge, at x = 181.
    EXPECT_EQ(form.SpeedButton1->y(), 266 - 32);
    EXPECT_EQ(form.SpeedButton2->pos(), QPoint(221 - 40, 266 - 32));

    answer = {doc(QStringLiteral("1.bmp"))};
    form.SpeedButton1->click();
    const QImage drawn = form.Picture1->grab().toImage();
    ASSERT_EQ(drawn.size(), QSize(200, 200));
    EXPECT_EQ(drawn.pixelColor(0, 0), QColor(255, 0, 0));
    // Column 199 is the last blue one and column 200 is yellow, so even a slight shrinking would
    // show here.
    EXPECT_EQ(drawn.pixelColor(199, 199), QColor(0, 0, 255));
    EXPECT_EQ(drawn.pixelColor(1, 0), QColor(0, 0, 255));
}

TEST_F(Viewer, ActiveWindowHasHelpTopic36AndTheButtonOpensHelp)
{
    // A value other than 36, so that the check after FormDeactivate proves the earlier topic was
    // restored.
    p.helpTopic = 16;
    TForm12 form(p);
    form.FormActivate();
    EXPECT_EQ(p.helpTopic, 36);
    replaceFile(p.programDir + QStringLiteral("/vn600.hlp"), "#36\r\n\xc8\xe7\xee\xe1\xf0\xe0\xe6\xe5\xed\xe8\xff\r\n");
    form.SpeedButton2->click();
    EXPECT_EQ(shown, std::vector<Window>{Window::Help});
    form.FormDeactivate();
    EXPECT_EQ(p.helpTopic, 16);
}
