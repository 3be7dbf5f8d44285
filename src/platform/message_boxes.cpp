/*
 * Connects the Ui callbacks to Qt dialogs. The three message boxes and the file dialog run through
 * one helper, which finds the owner window, waits for the dialog, brings the owner back to the
 * front and passes the result on. Files are chosen in Qt's own dialog, which can carry an added
 * line about the highlighted file. Opening a document raises no dialog and goes straight to the
 * desktop.
 */
#include "platform/message_boxes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace ze6r {

namespace {

// A line under the file list that describes the highlighted file (a chromatogram's comment).
void addDescription(QFileDialog& dialog, const std::function<QString(const QString&)>& describe)
{
    // Only a dialog drawn by Qt has this grid; with another layout the dialog simply goes without
    // the description.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    auto* label = new QLabel(&dialog);
    label->setObjectName(QStringLiteral("fileDescription"));
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    label->setPalette(pal);
    label->setMinimumHeight(22);
    // Rows count from 0, so rowCount() is the first free row below the existing ones; the label
    // spans all columns.
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    // describe is copied because the handler runs after this function has returned. The label as
    // context ends the connection with it. A directory clears the text.
    QObject::connect(&dialog, &QFileDialog::currentChanged, label, [label, describe](const QString& path) {
        label->setText(QFileInfo(path).isFile() ? describe(path) : QString());
    });
}

QStringList chooseFilesIn(QWidget* owner, const FileChoice& c)
{
    QFileDialog dialog(owner, c.title, c.directory);
    // "*.hrm |*.hrm": the part after the bar is the pattern
    const QString pattern = c.filter.section(QLatin1Char('|'), -1).trimmed();
    // A filter without a bar is its own last section and is used whole, as is one with nothing
    // after the bar.
    dialog.setNameFilter(pattern.isEmpty() ? c.filter : pattern);
    dialog.setFileMode(c.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Has to come before addDescription, which needs the layout of Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (c.describe) addDescription(dialog, c.describe);
    if (!c.selected.isEmpty()) dialog.selectFile(c.selected);
    if (dialog.exec() != QDialog::Accepted) return QStringList();
    return dialog.selectedFiles();
}

}  // namespace

QWidget* dialogOwner(QWidget* fallback)
{
    // An open modal dialog blocks the windows behind it, so a further box has to belong to that
    // dialog and not to the main window.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) return active->window();
    return fallback;
}

void giveBackFront(QWidget* owner)
{
    // The owner may have been closed or destroyed while the dialog was open; a hidden window is
    // left hidden.
    if (!owner || !owner->isVisible()) return;
    owner->raise();
    owner->activateWindow();
}

void installMessageBoxes(Ui& ui, QWidget* parent)
{
    // Read once, so the application's name has to be set before this call to appear in the titles.
    const QString title = QApplication::applicationName();
    const QPointer<QWidget> fallback(parent);
    // Every dialog belongs to the window the user is working in, and that window is in front
    // with the keys again once the dialog is closed.
    auto owned = [fallback](const auto& dialog) {
        // The dialog runs its own event loop, in which the owner can be deleted; the QPointer then
        // gives null to giveBackFront.
        const QPointer<QWidget> owner(dialogOwner(fallback));
        const auto result = dialog(owner.data());
        giveBackFront(owner);
        return result;
    };
    ui.inform = [owned, title](const QString& text) {
        // The pressed button is returned only because owned stores a result; inform drops it.
        owned([&](QWidget* owner) { return QMessageBox::information(owner, title, text, QMessageBox::Ok); });
    };
    ui.confirm = [owned, title](const QString& text) {
        return owned([&](QWidget* owner) {
            // Cancel and closing the box both give false.
            return QMessageBox::question(owner, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
        });
    };
    ui.warn = [owned, title](const QString& text) {
        return owned([&](QWidget* owner) {
            return QMessageBox::warning(owner, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
        });
    };
    ui.chooseFiles = [owned](const FileChoice& c) {
        return owned([&](QWidget* owner) { return chooseFilesIn(owner, c); });
    };
    // The system's program for the document's kind; its result is not examined.
    ui.openDocument = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

}  // namespace ze6r
