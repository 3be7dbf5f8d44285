// Printing into PDF files at 300 dpi, checked in the PDF's text and in its rendered page.
#include "app/program.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "platform/printing.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ze6r {
namespace {

// Prints the peak table with its passport, and the chromatogram strip, into an A4 PDF at 300 dpi,
// then examines the result with pdfinfo, pdftotext and pdftoppm, which must be installed. A test
// first writes tabl.txt and pasp.txt or fills the Program's chromatogram, then prints on the
// fixture's printer and reads out.pdf. A tool that fails yields a "<name failed>" text instead of
// an error, so it shows up as missing text, a page count of -1 or an image that does not load.
QString run(const QString& program, const QStringList& args)
{
    QProcess proc;
    proc.start(program, args);
    // waitForFinished gives false both when the program cannot be started and when it runs longer
    // than 60 seconds.
    if (!proc.waitForFinished(60000) || proc.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(proc.readAllStandardOutput());
}

QString pdfPageText(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    // The same number as first and last page limits the text to one page, and the final "-" sends
    // it to standard output, where run collects it.
    return run(QStringLiteral("pdftotext"), {"-f", n, "-l", n, "-enc", "UTF-8", pdf, "-"});
}

int pdfPages(const QString& pdf)
{
    // Failure text from run has no line beginning with "Pages:", so it falls through to -1, which
    // no test expects.
    for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

struct PrintFixture {
    QTemporaryDir dir;
    std::unique_ptr<Program> program = std::make_unique<Program>();
    Program& p = *program;
    QPrinter printer{QPrinter::HighResolution};
    QString pdf;

    PrintFixture()
    {
        p.programDir = dir.path();
        p.documentsDir = dir.path();
        // The same 300 as the printer's resolution below, so positions in the tests are dots of a
        // 300 dpi page.
        p.settings.printerDpiX = p.settings.printerDpiY = 300;
        pdf = dir.filePath(QStringLiteral("out.pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(300);
    }
    // The page's printable area in the dots of a 300 dpi rendering.
    QPoint origin() const { return printer.pageLayout().paintRectPixels(300).topLeft(); }
};

// The name carries the row number, and that is what the tests search for. They look only for
// two-digit numbers, because "пик6" would also be found inside "пик65".
QString tableRow(int k)
{
    return fmtI(k, 3) + fmtF(3.5L + k / 10.0L, 8, 2) + QStringLiteral("    10.000    20.000     0.500     0.600    ")
           + QStringLiteral("пик%1").arg(k);
}

void writeTable(const Program& p, int lines)
{
    QStringList t{QStringLiteral("Пики хроматограммы DEMO/H1a.hrm"), QString(87, QLatin1Char('-')),
                  QStringLiteral(" N    t,min     h,mV     S,mV.s    C, %wt    C, %vol   Вещество"),
                  QString(87, QLatin1Char('-'))};
    // lines counts the whole file, including the four heading lines: 75 gives 75 - 4 = 71 peaks.
    for (int k = 1; t.size() < lines; ++k) t << tableRow(k);
    writeTextLines(p.programDir + QStringLiteral("/tabl.txt"), t);
}

void writePassport(const Program& p)
{
    writeTextLines(p.programDir + QStringLiteral("/pasp.txt"),
                   {QStringLiteral("Детектор                    ПИД"), QStringLiteral("Газ-носитель                гелий")});
}

TEST(TablePrint, SeventyFiveLinesPrintOnTwoPagesWithoutTheRules)
{
    PrintFixture f;
    writeTable(f.p, 75);
    writePassport(f.p);
    printTableAndPassport(f.p, f.printer);
    ASSERT_EQ(pdfPages(f.pdf), 2);
    const QString one = pdfPageText(f.pdf, 1), two = pdfPageText(f.pdf, 2);
    EXPECT_TRUE(one.contains(QStringLiteral("Пики хроматограммы DEMO/H1a.hrm"))) << one.toStdString();
    EXPECT_TRUE(one.contains(QStringLiteral("Вещество")));
    EXPECT_FALSE(one.contains(QStringLiteral("-----")));
    EXPECT_TRUE(one.contains(QStringLiteral("пик65")));
    EXPECT_FALSE(one.contains(QStringLiteral("пик66")));
    for (int k = 66; k <= 71; ++k) EXPECT_TRUE(two.contains(QStringLiteral("пик%1").arg(k))) << k;
    EXPECT_TRUE(two.contains(QStringLiteral("Паспорт")));
    EXPECT_TRUE(two.contains(QStringLiteral("гелий")));
    EXPECT_FALSE(two.contains(QStringLiteral("Пики хроматограммы")));
}

TEST(TablePrint, MissingFileBeginsNoJob)
{
    for (const char* missing : {"tabl.txt", "pasp.txt"}) {
        PrintFixture f;
        writeTable(f.p, 10);
        writePassport(f.p);
        QFile::remove(f.p.programDir + QLatin1Char('/') + QLatin1String(missing));
        try {
            printTableAndPassport(f.p, f.printer);
            // ADD_FAILURE does not leave the test as FAIL would, so the second file is still
            // tried.
            ADD_FAILURE() << "no error for " << missing;
        } catch (const IoError& e) {
            EXPECT_TRUE(e.file().endsWith(QLatin1String(missing))) << e.message().toStdString();
        }
        // Both files have to be read before the print job begins, since beginning it would already
        // create the PDF.
        EXPECT_FALSE(QFileInfo::exists(f.pdf)) << missing;
    }
}

// A chromatogram of the peak-table stage: a slow ramp with one single peak.
void stripProgram(Program& p)
{
    // 18000 samples at 10 per second last 1800 s, the same as viewEndSec below, so the strip shows
    // the whole run and its title says "целиком".
    p.chrom.adcFrequency = 10;
    p.chrom.decimation = 1;
    p.chrom.sampleCount = 18000;
    // Samples are counted from 1, so element 0 stays unused. The highest value, 18000, fits the
    // 16-bit sample type.
    for (int i = 1; i <= 18000; ++i) p.chrom.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
    p.chrom.fileName = QStringLiteral("/ws/DATA/DEMO/H1a.hrm");
    p.chrom.dataFolder = QStringLiteral("DEMO");
    p.view.viewEndSec = 1800;
    p.view.verticalScale = 2;  // the ramp's upper part runs past full scale
    p.peaks.peakCount = 1;
    // Peak limits are sample numbers: 9000 to 9300 is 900 s to 930 s, with the apex halfway
    // between.
    p.peaks.peakStart[1] = 9000;
    p.peaks.peakEnd[1] = 9300;
    p.peaks.peakApex[1] = 9150;
    p.peaks.peakKind[1] = 'M';
    p.peaks.peakName[1] = QStringLiteral("толуол");
    p.state.viewState = 4;
}

// The bounds are loose, so that small colour shifts in rendering do not matter, yet black, white
// and red all fail the test.
bool isNavy(QRgb c) { return qBlue(c) > 90 && qRed(c) < 90 && qGreen(c) < 90; }
bool isRed(QRgb c) { return qRed(c) > 160 && qGreen(c) < 90 && qBlue(c) < 90; }

TEST(StripPrint, StripStandsWhereTheLayoutPutsItOnTheRenderedPage)
{
    PrintFixture f;
    stripProgram(f.p);
    ASSERT_TRUE(printChromatogram(f.p, f.printer, {{"  100.000", "  100.000"}}));
    ASSERT_EQ(pdfPages(f.pdf), 1);
    const QString png = f.dir.filePath(QStringLiteral("page"));
    // Smoothing is turned off because blended edge pixels would miss the colour bounds and move
    // the measured limits. With -singlefile the output is named page.png, without a page number.
    run(QStringLiteral("pdftoppm"), {"-r", "300", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", f.pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    const QPoint o = f.origin();

    // Below the title the navy curve lies within x = 1063..2362 and ends at y = 3115.
    int minX = 1 << 20, maxX = -1, maxY = -1, reds = 0;
    // Starts 60 dots below the top of the printable area to leave the title out of the
    // measurement.
    for (int y = o.y() + 60; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            if (isRed(c)) ++reds;
            if (!isNavy(c)) continue;
            minX = std::min(minX, x - o.x());
            maxX = std::max(maxX, x - o.x());
            maxY = std::max(maxY, y - o.y());
        }
    EXPECT_GE(minX, 1062);
    EXPECT_LE(minX, 1072);  // the ramp starts at 0 and has risen by 7 dots at y = 60
    EXPECT_LE(maxX, 2363);
    EXPECT_GE(maxX, 2360);  // the ramp reaches full scale and is held at the right edge
    EXPECT_NEAR(maxY, 3115, 2);
    EXPECT_GT(reds, 10);  // the peak's start mark and baseline

    const QString text = pdfPageText(f.pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Хроматограмма DEMO/H1a.hrm целиком"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("толуол")));
    EXPECT_TRUE(text.contains(QStringLiteral("100.000")));
}

TEST(StripPrint, OutsideThePeakTableStageNothingIsPrinted)
{
    // Every stage below 4 must be refused with false and without creating a file, although the
    // chromatogram itself is complete.
    for (int state : {0, 1, 2, 3}) {
        PrintFixture f;
        stripProgram(f.p);
        f.p.state.viewState = static_cast<std::uint8_t>(state);
        EXPECT_FALSE(printChromatogram(f.p, f.printer, {}));
        EXPECT_FALSE(QFileInfo::exists(f.pdf)) << state;
    }
}

TEST(PrinterChoice, PdfPrinterGivesThreeHundredDpi)
{
    PrintFixture f;
    // The printer starts at 1200 and the settings at 96, so finding 300 in all three places shows
    // that the call sets the PDF printer's own resolution too and does not merely copy it.
    f.printer.setResolution(1200);
    f.p.settings.printerDpiX = f.p.settings.printerDpiY = 96;
    takePrinterResolution(f.p, f.printer);
    EXPECT_EQ(f.p.settings.printerDpiX, 300);
    EXPECT_EQ(f.p.settings.printerDpiY, 300);
    EXPECT_EQ(f.printer.resolution(), 300);
}

}  // namespace
}  // namespace ze6r
