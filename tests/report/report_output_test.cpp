// The fuel report's outputs: the PDF page read back with pdftotext and rendered with pdftoppm,
// the "Отчёт" button of the group-composition window on a demo gasoline, and ze6r-batch --report.
#include "app/app_windows.h"
#include "app/program.h"
#include "app/vn600u2.h"
#include "common/file_replace.h"
#include "fixtures/copy_tree.h"
#include "groups/group_composition.h"
#include "groups/grsost.h"
#include "marking/pipeline.h"
#include "report/report_pdf.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ze6r;

namespace {

// Returns standard output only. A program that cannot be started also makes waitForFinished return
// false, so a missing tool shows up as "<timeout>" in the failing test's text.
QString run(const QString& program, const QStringList& args)
{
    QProcess proc;
    proc.start(program, args);
    if (!proc.waitForFinished(60000)) return QStringLiteral("<timeout>");
    return QString::fromUtf8(proc.readAllStandardOutput());
}

// The CSV row whose first field is label.
QStringList csvRow(const QString& csv, const QString& label)
{
    // The comma is part of the match, so a label does not hit a longer name that begins with it.
    // The first matching row wins, and the plain split does not understand quotes, so use it only
    // for rows without quoted commas.
    for (const QString& line : csv.split(QStringLiteral("\r\n")))
        if (line.startsWith(label + QLatin1Char(','))) return line.split(QLatin1Char(','));
    // An empty list stands for a row not found; callers check the size before indexing.
    return {};
}

// The whole program with its windows, running on a private copy of the workspace. Member order
// matters: members are destroyed in reverse, so the main window goes before forms and p, which
// were passed to it, and the temporary directory goes last.
struct DemoProgram {
    QTemporaryDir dir;
    Program p;
    Forms forms;
    std::unique_ptr<TForm1> main;
    QStringList told;

    DemoProgram()
    {
        const QString ws = dir.filePath(QStringLiteral("ws"));
        // The copy keeps the shipped workspace unchanged whatever the program writes. EXPECT is
        // used because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
        p.programDir = ws;
        p.documentsDir = dir.filePath(QStringLiteral("vndoc"));
        p.ui.inform = [this](const QString& t) { told << t; };
        p.ui.openDocument = [](const QString&) { return true; };
        // The windows must exist before they are connected, and the main window must be exposed
        // before a test sends it keys.
        main = createWindows(p, forms);
        connectWindows(p, forms);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    QString demo(const QString& name) const { return p.programDir + QStringLiteral("/DATA/DEMO/") + name; }
};

}  // namespace

TEST(FuelReportPdf, OnePageWhoseTextReadsBackAndWhosePageIsDrawn)
{
    // The report is filled in by hand, without the calculation, so each number looked for in the
    // page has a known source and a failure here points to the PDF writer.
    FuelReport r;
    r.standard = QStringLiteral("EN 228:2012+A1:2017");
    r.peaks = 3;
    r.identifiedPeaks = 2;
    r.mass.cells[static_cast<int>(FuelClass::Aromatic)][6] = 61.25L;
    r.mass.classTotal[static_cast<int>(FuelClass::Aromatic)] = 61.25L;
    r.mass.unidentified = 38.75L;
    r.mass.total = 100;
    r.benzeneVolumePct = 1.37L;
    r.oxygenates.push_back({QStringLiteral("Этанол"), QStringLiteral("Ethanol"), FuelClass::Alcohol, 2, 9.5L, 9.25L});
    r.warnings << QStringLiteral("Нет строки в props.csv: Неизвестное");
    FuelLimit benzene{r.standard, QStringLiteral("benzene"), QStringLiteral("Бензол"), QStringLiteral("% об."),
                      std::nullopt, 1.0L, 1};
    // 1.37 is rounded to one decimal and compared as 1.4 with the bound 1.0, so the mark is Above.
    // This is where the expected "1.4" and "ВЫШЕ НОРМЫ" come from.
    r.checks.push_back(checkLimit(benzene, r.benzeneVolumePct));
    ReportHeading h;
    h.fileName = QStringLiteral("DEMO\\H6a.hrm");
    h.sample = QStringLiteral("Бензин АИ-95 с этанолом (10 %)");
    h.method = QStringLiteral("PIONA100");
    h.passport << QStringLiteral("Детектор: ПИД") << QStringLiteral("Колонка: 100 м");

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    writeFuelReportPdf(pdf, r, h);
    // The line end after the 1 is part of the pattern; without it a count of 10 or more pages
    // starting with 1 would match too.
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    // The final "-" sends the text to standard output, which is what run returns; -layout keeps
    // the columns of the tables side by side.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* expected : {"Отчёт о составе бензина по хроматограмме DEMO\\H6a.hrm", "Бензин АИ-95 с этанолом (10 %)",
                                 "PIONA100", "EN 228:2012+A1:2017", "Детектор: ПИД", "Нет строки в props.csv: Неизвестное",
                                 "ВЫШЕ НОРМЫ", "Этанол (спирты)", "61.25", "38.75", "1.4", "% мол.", "расчётная оценка"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // The page drawn: dark text on white, in its upper part and down to the tables.
    const QString png = dir.filePath(QStringLiteral("page"));
    // pdftoppm adds the extension itself, and -singlefile stops it from adding a page number, so
    // the result is exactly page.png.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    // Stops here if nothing was rendered, as a null image has height 0 and the ratio below would
    // divide by it.
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width() / double(page.height()), 210.0 / 297.0, 0.01);
    int darkTop = 0, darkLower = 0;
    // Text extraction succeeds even if nothing visible is painted, so the pixels are counted as
    // well. The top quarter and the rest are counted apart: a page with only its heading drawn
    // would fail the second check.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 100) ++(y < page.height() / 4 ? darkTop : darkLower);
    EXPECT_GT(darkTop, 50);
    EXPECT_GT(darkLower, 50);
}

TEST(FuelReportWindow, ReportButtonWritesPdfAndCsvAgainstTheChosenStandard)
{
    DemoProgram w;
    openChosenChromatogram(w.p, w.demo(QStringLiteral("H6a.hrm")));
    auto* form8 = w.forms.form8;
    QStringList offered;
    // Takes the place of the question to the user: it records the standards offered and picks
    // index 1, the second. An offered list that stays empty shows that the question was not asked.
    form8->chooseStandard = [&](const QStringList& s) {
        offered = s;
        return 1;
    };
    // Opening the chromatogram may have left messages, and the count below must cover the click
    // alone.
    w.told.clear();
    QTest::mouseClick(form8->ReportButton, Qt::LeftButton);  // before the table: told, nothing asked
    ASSERT_EQ(w.told.size(), 1);
    EXPECT_TRUE(w.told[0].contains(QStringLiteral("Enter")));
    EXPECT_TRUE(offered.isEmpty());

    // Return has to bring the program to view state 4 before the group composition is computed,
    // and a wrong state stops the test here.
    QTest::keyClick(w.main.get(), Qt::Key_Return);
    ASSERT_EQ(w.p.state.viewState, 4);
    computeGroupComposition(w.p);
    ASSERT_TRUE(form8->ReportButton->isVisible());
    w.told.clear();
    QTest::mouseClick(form8->ReportButton, Qt::LeftButton);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_TRUE(offered[1].startsWith(QStringLiteral("ГОСТ 32513")));
    // The names are made of the chromatogram's name, the word "отчёт" and the standard, in which
    // the space is replaced by an underscore.
    const QStringList csvs = QDir(w.p.documentsDir).entryList({QStringLiteral("H6a-отчёт-*.csv")});
    const QStringList pdfs = QDir(w.p.documentsDir).entryList({QStringLiteral("H6a-отчёт-*.pdf")});
    ASSERT_EQ(csvs.size(), 1) << w.told.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(csvs[0].contains(QStringLiteral("ГОСТ_32513-2013")));
    const QString csv = QString::fromUtf8(readWholeFile(QDir(w.p.documentsDir).filePath(csvs[0])));
    // The sample was made with 10.40 % ethanol by mass of what its peak table counts (its record,
    // data/demo/H6a.csv): the report gives it back within the rounding of the peak areas, and
    // about 10 % by volume is over the 5 % of this standard.
    const QStringList ethanol = csvRow(csv, QStringLiteral("Этанол"));
    // The first row for ethanol holds name, volume share and mass share, in this order, so index 2
    // is compared with the recipe by mass and index 1 with the share by volume.
    ASSERT_EQ(ethanol.size(), 3) << csv.toStdString();
    EXPECT_NEAR(ethanol[2].toDouble(), 10.40, 0.3);
    EXPECT_GT(ethanol[1].toDouble(), 9.0);
    bool over = false;
    // Ethanol has a second row among the limit checks, which csvRow does not reach because it
    // stops at the first, so all lines are searched for the one ending in the mark.
    for (const QString& line : csv.split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("Этанол,")) && line.endsWith(QStringLiteral("ВЫШЕ НОРМЫ"))) over = true;
    EXPECT_TRUE(over) << csv.toStdString();
    // Benzene: 0.850 % by mass in the recipe.
    const QStringList benzene = csvRow(csv, QStringLiteral("Бензол"));
    ASSERT_GE(benzene.size(), 2);
    // The estimate is 0.85 * 0.75 / 0.88 = 0.72 %, and the wide tolerance of 0.25 allows for the
    // rough gasoline density used in it.
    EXPECT_NEAR(benzene[1].toDouble(), 0.85 * 0.75 / 0.88, 0.25);  // by volume: about mass x (gasoline / benzene density)
    ASSERT_EQ(w.told.size(), 1);
    EXPECT_TRUE(w.told[0].contains(pdfs[0]));
}

// No question can be asked in a batch run, so each standard in the limits file gets its own PDF
// and CSV, in a subdirectory named after the chromatogram.
TEST(FuelReportBatch, ReportFlagWritesOneReportPerStandard)
{
    QTemporaryDir dir;
    const QString ws = dir.path() + QStringLiteral("/ws");
    const QString out = dir.path() + QStringLiteral("/out");
    ASSERT_TRUE(ze6r::testing::copyTree(QStringLiteral(ZE6R_SOURCE_DIR "/data/workspace"), ws));
    QProcess proc;
    proc.start(QStringLiteral(ZE6R_BATCH_EXE), {QStringLiteral("--workspace"), ws, QStringLiteral("--out"), out,
                                                QStringLiteral("--report"), ws + QStringLiteral("/DATA/DEMO/H7a.hrm")});
    ASSERT_TRUE(proc.waitForFinished(60000));
    ASSERT_EQ(proc.exitCode(), 0) << QString::fromLocal8Bit(proc.readAllStandardError()).toStdString();
    const QDir h7(out + QStringLiteral("/H7a"));
    // Two files because the shipped limits hold two standards; adding a third changes this number.
    EXPECT_EQ(h7.entryList({QStringLiteral("*.pdf")}).size(), 2);
    const QStringList csvs = h7.entryList({QStringLiteral("H7a-отчёт-EN*.csv")});
    ASSERT_EQ(csvs.size(), 1);
    const QString csv = QString::fromUtf8(readWholeFile(h7.filePath(csvs[0])));
    // value(1) gives an empty string when the row is absent, so the comparison fails cleanly where
    // an index would go out of range.
    EXPECT_EQ(csvRow(csv, QStringLiteral("Стандарт")).value(1), QStringLiteral("EN 228:2012+A1:2017"));
    EXPECT_FALSE(csvRow(csv, QStringLiteral("МТБЭ")).isEmpty()) << csv.toStdString();
    EXPECT_FALSE(csvRow(csv, QStringLiteral("Эфиры C5 и выше")).isEmpty());

    // The same call without --out must end with code 2 and say why on standard error, since the
    // reports would have no directory to go to.
    QProcess refused;
    refused.start(QStringLiteral(ZE6R_BATCH_EXE), {QStringLiteral("--workspace"), ws, QStringLiteral("--report"),
                                                   ws + QStringLiteral("/DATA/DEMO/H7a.hrm")});
    ASSERT_TRUE(refused.waitForFinished(60000));
    EXPECT_EQ(refused.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(refused.readAllStandardError()).contains(QStringLiteral("--report needs --out DIR")));
}
