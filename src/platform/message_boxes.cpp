#include "platform/message_boxes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

namespace ze6r {

namespace {

// A line under the file list that describes the highlighted file (a chromatogram's comment).
void addDescription(QFileDialog& dialog, const std::function<QString(const QString&)>& describe)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    auto* label = new QLabel(&dialog);
    label->setObjectName(QStringLiteral("fileDescription"));
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    label->setPalette(pal);
    label->setMinimumHeight(22);
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    QObject::connect(&dialog, &QFileDialog::currentChanged, label, [label, describe](const QString& path) {
        label->setText(QFileInfo(path).isFile() ? describe(path) : QString());
    });
}

}  // namespace

void installMessageBoxes(Ui& ui, QWidget* parent)
{
    const QString title = QApplication::applicationName();
    ui.inform = [parent, title](const QString& text) {
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
    };
    ui.confirm = [parent, title](const QString& text) {
        return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    ui.warn = [parent, title](const QString& text) {
        return QMessageBox::warning(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    ui.chooseFiles = [parent](const FileChoice& c) {
        QFileDialog dialog(parent, c.title, c.directory);
        // "*.hrm |*.hrm": the part after the bar is the pattern
        const QString pattern = c.filter.section(QLatin1Char('|'), -1).trimmed();
        dialog.setNameFilter(pattern.isEmpty() ? c.filter : pattern);
        dialog.setFileMode(c.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        if (c.describe) addDescription(dialog, c.describe);
        if (!c.selected.isEmpty()) dialog.selectFile(c.selected);
        if (dialog.exec() != QDialog::Accepted) return QStringList();
        return dialog.selectedFiles();
    };
    // The system's program for the document's kind; its result is not examined.
    ui.openDocument = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

}  // namespace ze6r
