// guide-pdf: the user guide's HTML laid out on A4 pages with Qt's own text layout and written as
// PDF, so the build needs no typesetting system of its own.
//   guide-pdf GUIDE.html OUT.pdf
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: guide-pdf GUIDE.html OUT.pdf\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "guide-pdf: %s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    QString html = QString::fromUtf8(in.readAll());
    const QString out = QString::fromLocal8Bit(argv[2]);

    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(out);
    pdf.setDocName(QStringLiteral("ZE-6r. Обработка. Руководство пользователя"));
    pdf.setCreator(QStringLiteral("ZE-6r"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 16, 18, 16),
                                  QPageLayout::Millimeter));
    // the document is laid out in screen pixels and scaled onto the page: a picture of a window is
    // drawn at the width of the text
    const qreal textInches = pdf.pageLayout().paintRect(QPageLayout::Inch).width();
    const int textPixels = int(textInches * QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    html.replace(QRegularExpression(QStringLiteral("<img ")), QStringLiteral("<img width=\"%1\" ").arg(textPixels - 4));

    QTextDocument doc;
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(in.fileName()).absolutePath() + QLatin1Char('/')));
    doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    doc.setDefaultStyleSheet(QStringLiteral(
        "table { border-collapse: collapse; } th, td { border: 1px solid #999; padding: 3px; }"
        "th { background: #e8e8e8; } code { font-family: 'Liberation Mono'; }"));
    doc.setHtml(html);
    doc.print(&pdf);
    if (!QFileInfo(out).isFile() || QFileInfo(out).size() == 0) {
        std::fprintf(stderr, "guide-pdf: %s was not written\n", qPrintable(out));
        return 1;
    }
    return 0;
}
