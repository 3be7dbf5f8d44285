// The printed layouts in printer dots: the table with the passport, and the chromatogram strip.
#include "app/program.h"
#include "common/numbers.h"
#include "view/chromatogram_print.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ze6r {
namespace {

// A row of tabl.txt for peak k as the peak table writes it.
QString tableRow(int k)
{
    return fmtI(k, 3) + fmtF(3.5L + k / 10.0L, 8, 2) + QLatin1Char(' ') + fmtF(10.0L * k, 9, 3) + QLatin1Char(' ')
           + fmtF(20.0L * k, 9, 3) + QLatin1Char(' ') + fmtF(k / 100.0L, 9, 3) + QLatin1Char(' ')
           + fmtF(k / 50.0L, 9, 3) + QStringLiteral("    ") + QStringLiteral("вещество%1").arg(k);
}

// tabl.txt of n lines: the title, the rules, the heading and n - 4 peak rows.
QStringList table(int n)
{
    QStringList lines{QStringLiteral("Пики хроматограммы DEMO/H1a.hrm"), QString(87, QLatin1Char('-')),
                      QStringLiteral(" N    t,min     h,mV     S,mV.s    C, %wt    C, %vol   Вещество"),
                      QString(87, QLatin1Char('-'))};
    for (int k = 1; lines.size() < n; ++k) lines << tableRow(k);
    return lines;
}

QStringList passport()
{
    return {QStringLiteral("Детектор                    ПИД"), QStringLiteral("Диапазон                       0"),
            QStringLiteral("Короткая")};
}

const PrintedText* textAt(const std::vector<PrintedText>& page, int x, int y)
{
    for (const PrintedText& t : page)
        if (t.x == x && t.y == y) return &t;
    return nullptr;
}

bool pageHas(const std::vector<PrintedText>& page, const QString& text)
{
    return std::any_of(page.begin(), page.end(), [&](const PrintedText& t) { return t.text.contains(text); });
}

TEST(TablePrintout, SeventyFiveLinesOnTwoPagesWithoutTheRules)
{
    const QStringList lines = table(75);
    const TextPrintout out = tableAndPassportLayout(lines, passport(), 300, 3300);
    ASSERT_EQ(out.pages.size(), 2u);
    EXPECT_EQ(out.fontPoints, 10);
    EXPECT_EQ(out.cell, 20);
    EXPECT_EQ(out.lineHeight, 40);
    EXPECT_EQ(out.margin, 100);
    const auto& one = out.pages[0];
    const auto& two = out.pages[1];

    // line 1 whole at row 1; lines 2 and 4 nowhere; line 3 at row 4
    ASSERT_NE(textAt(one, 100, 40), nullptr);
    EXPECT_EQ(textAt(one, 100, 40)->text, lines[0]);
    for (const auto& page : out.pages)
        for (const PrintedText& t : page) EXPECT_FALSE(t.text.contains(QStringLiteral("---"))) << t.text.toStdString();
    EXPECT_NE(textAt(one, 100 + 32 * 20, 160), nullptr);

    // Line 5 (peak 1) at row 6, cut into its columns at the positions of their first characters.
    const QString row1 = lines[4];
    const struct {
        int from, len, at;
    } columns[] = {{1, 3, 1}, {4, 9, 4}, {13, 9, 13}, {22, 10, 22}, {32, 10, 32}, {42, 11, 42}};
    for (const auto& c : columns) {
        const PrintedText* t = textAt(one, 100 + c.at * 20, 6 * 40);
        ASSERT_NE(t, nullptr) << c.at;
        EXPECT_EQ(t->text, row1.mid(c.from - 1, c.len)) << c.at;
    }
    ASSERT_NE(textAt(one, 100 + 53 * 20, 240), nullptr);
    EXPECT_EQ(textAt(one, 100 + 53 * 20, 240)->text, QStringLiteral("вещество1"));

    // line 69 is the last of page one (row 70), line 70 opens page two at row 1, 75 at row 6
    EXPECT_TRUE(pageHas(one, QStringLiteral("вещество65")));
    EXPECT_FALSE(pageHas(one, QStringLiteral("вещество66")));
    EXPECT_EQ(textAt(one, 100 + 53 * 20, 70 * 40)->text, QStringLiteral("вещество65"));
    EXPECT_EQ(textAt(two, 100 + 53 * 20, 40)->text, QStringLiteral("вещество66"));
    EXPECT_EQ(textAt(two, 100 + 53 * 20, 6 * 40)->text, QStringLiteral("вещество71"));

    // the passport: i = 76 + 3 gives row 10; its lines from row 12, label and value apart
    ASSERT_NE(textAt(two, 600, 400), nullptr);
    EXPECT_EQ(textAt(two, 600, 400)->text, QStringLiteral("Паспорт"));
    EXPECT_EQ(textAt(two, 100, 480)->text, QStringLiteral("Детектор                    "));
    EXPECT_EQ(textAt(two, 100 + 32 * 20, 480)->text, QStringLiteral("ПИД"));
    EXPECT_EQ(textAt(two, 100, 560)->text, QStringLiteral("Короткая"));
    EXPECT_EQ(textAt(two, 100 + 32 * 20, 560), nullptr);
}

TEST(TablePrintout, PassportOpensANewPageWhenItsRowIsTheFirst)
{
    // 66 lines: i ends at 67, the title of the passport falls on i = 70, row 1 of a new page
    const TextPrintout out = tableAndPassportLayout(table(66), passport(), 300);
    ASSERT_EQ(out.pages.size(), 2u);
    EXPECT_EQ(textAt(out.pages[1], 600, 40)->text, QStringLiteral("Паспорт"));
    EXPECT_EQ(textAt(out.pages[1], 100, 120)->text, QStringLiteral("Детектор                    "));
}

TEST(TablePrintout, CellsAndMarginFollowTheResolution)
{
    struct Case {
        int dpi, font, cell, margin;
    } cases[] = {
        {150, 8, 16, 50},
        {200, 10, 20, 66},
        {300, 10, 20, 100},
        // above 300 dpi the cells grow so a 10-point font still fits them
        {600, 10, 40, 200},
        // a margin of a third of an inch, not cut to one byte
        {768, 10, 51, 256},
    };
    for (const Case& c : cases) {
        const TextPrintout out = tableAndPassportLayout(table(10), passport(), c.dpi);
        EXPECT_EQ(out.fontPoints, c.font) << c.dpi;
        EXPECT_EQ(out.cell, c.cell) << c.dpi;
        EXPECT_EQ(out.lineHeight, 2 * c.cell) << c.dpi;
        EXPECT_EQ(out.margin, c.margin) << c.dpi;
        EXPECT_EQ(textAt(out.pages[0], c.margin, out.lineHeight)->text, QStringLiteral("Пики хроматограммы DEMO/H1a.hrm"));
    }
}

TEST(TablePrintout, ShortPageTakesOnlyTheRowsThatFit)
{
    // An A4 page at 150 dpi is 1754 dots high: 70 rows of 32 dots would run off it.
    const int pageHeight = 1754;
    const TextPrintout out = tableAndPassportLayout(table(75), passport(), 150, pageHeight);
    EXPECT_EQ(out.rowsPerPage, 53);
    ASSERT_GE(out.pages.size(), 2u);
    for (const auto& page : out.pages)
        for (const PrintedText& t : page) EXPECT_LE(t.y + out.lineHeight, pageHeight) << t.text.toStdString();
    // nothing is lost: every peak row is printed once
    int names = 0;
    for (const auto& page : out.pages)
        for (const PrintedText& t : page) names += t.text.startsWith(QStringLiteral("вещество"));
    EXPECT_EQ(names, 71);
}

// A chromatogram in the peak-table stage: 10 Hz, 1800 s, a ramp of samples, three peaks.
struct StripFixture {
    std::unique_ptr<Program> program = std::make_unique<Program>();
    Program& p = *program;
    StripFixture()
    {
        p.settings.printerDpiX = 300;
        p.settings.printerDpiY = 300;
        p.chrom.adcFrequency = 10;
        p.chrom.decimation = 1;
        p.chrom.sampleCount = 18000;
        for (int i = 1; i <= 18000; ++i) p.chrom.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 20000);
        p.chrom.fileName = QStringLiteral("/ws/DATA/DEMO/H1a.hrm");
        p.chrom.dataFolder = QStringLiteral("DEMO");
        p.view.viewStartSec = 0;
        p.view.viewEndSec = 1800;
        p.view.verticalScale = 1;
        p.state.viewState = 4;
        // peak 1 single, peaks 2 and 3 a group
        setPeak(1, 3000, 3100, 3050, 'M', QStringLiteral("н-гексан"));
        setPeak(2, 6000, 6100, 6050, 'B', QStringLiteral("бензол"));
        setPeak(3, 6100, 6200, 6150, 'E', QStringLiteral("?"));
        p.peaks.peakCount = 3;
    }
    void setPeak(int k, int start, int end, int apex, char kind, const QString& name)
    {
        const auto K = static_cast<std::size_t>(k);
        p.peaks.peakStart[K] = static_cast<std::uint16_t>(start);
        p.peaks.peakEnd[K] = static_cast<std::uint16_t>(end);
        p.peaks.peakApex[K] = static_cast<std::uint16_t>(apex);
        p.peaks.peakKind[K] = kind;
        p.peaks.peakName[K] = name;
    }
};

const GridPercents kPercents{{"   12.500", "   13.000"}, {"    1.250", "    1.111"}, {"", "x"}};

bool hasLine(const PlotScene& s, int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    for (const PlotStep* st : s.ofKind(PlotStep::Kind::Line))
        if (st->x1 == x1 && st->y1 == y1 && st->x2 == x2 && st->y2 == y2 && st->colour == colour) return true;
    return false;
}

TEST(ChromatogramStrip, FrameAndScalesAtThreeHundredDpi)
{
    const StripFrame f = stripFrame(300, 300);
    EXPECT_EQ(f.left, 1063);
    EXPECT_EQ(f.right, 2362);
    EXPECT_EQ(f.top, 45);
    EXPECT_EQ(f.bottom, 3116);

    StripFixture fx;
    chromatogramStrip(fx.p, kPercents);
    EXPECT_EQ(fx.p.view.countsPerPixel, 25);
    EXPECT_EQ(fx.p.view.windowStartPoint, 0);
    EXPECT_NEAR(static_cast<double>(fx.p.view.pointsPerPixel), 18000.0 / 3071.0, 1e-12);
}

TEST(ChromatogramStrip, FrameFollowsThePrinterResolution)
{
    struct Case {
        int dpiX, dpiY, left, right, top, bottom;
    } cases[] = {
        {150, 150, 531, 1181, 45, 1580},
        {300, 600, 1063, 2362, 90, 6232},  // above 300 dpi the top margin grows with the resolution
        {600, 600, 2126, 4724, 90, 6232},
    };
    for (const Case& c : cases) {
        const StripFrame f = stripFrame(c.dpiX, c.dpiY);
        EXPECT_EQ(f.left, c.left) << c.dpiX;
        EXPECT_EQ(f.right, c.right) << c.dpiX;
        EXPECT_EQ(f.top, c.top) << c.dpiY;
        EXPECT_EQ(f.bottom, c.bottom) << c.dpiY;
    }
    // at 600 dpi the table's cells and head grow alike: "t, мин" at 20 + 5 x 32, head at y = 100
    StripFixture fx;
    fx.p.settings.printerDpiX = fx.p.settings.printerDpiY = 600;
    const PlotScene s = chromatogramStrip(fx.p, kPercents);
    const PlotStep* head = s.findText(QStringLiteral("t, мин"));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->x1, 180);
    EXPECT_EQ(head->y1, 100);
    EXPECT_EQ(fx.p.view.countsPerPixel, 13);
}

TEST(ChromatogramStrip, CurveRunsDownTheStripOneSamplePerRow)
{
    StripFixture fx;
    fx.p.view.verticalScale = 2;
    fx.p.view.signalOffset = -500;
    const PlotScene s = chromatogramStrip(fx.p, kPercents);
    const auto curves = s.ofKind(PlotStep::Kind::Polyline);
    ASSERT_EQ(curves.size(), 1u);
    const auto& pts = curves[0]->points;
    ASSERT_EQ(pts.size(), 1u + 3071u);
    EXPECT_EQ(pts.front(), QPoint(1063, 45));
    EXPECT_EQ(curves[0]->colour, 0x000080u);
    const long double K = 18000.0L / 3071.0L;
    for (std::size_t n = 1; n < pts.size(); ++n) {
        const int y = 45 + static_cast<int>(n) - 1;
        ASSERT_EQ(pts[n].y(), y);
        const std::int64_t index = nearestInt(K * (y - 45) + 1);
        const long double x = std::clamp<long double>(((index % 20000) - 500) * 2 / 25.0L + 1063, 1063, 2362);
        ASSERT_EQ(pts[n].x(), nearestInt(x)) << y;
    }
    // samples above full scale are held at the right edge, those below 0 at the left
    EXPECT_EQ(pts[1].x(), 1063);
    EXPECT_EQ(std::max_element(pts.begin(), pts.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); })->x(), 2362);
}

TEST(ChromatogramStrip, CurveStopsAtTheLastSample)
{
    StripFixture fx;
    fx.p.view.viewEndSec = 3600;  // the window runs past the record's end
    const PlotScene s = chromatogramStrip(fx.p, kPercents);
    const auto& pts = s.ofKind(PlotStep::Kind::Polyline)[0]->points;
    const long double K = 36000.0L / 3071.0L;
    const int lastY = pts.back().y();
    EXPECT_LE(nearestInt(K * (lastY - 45) + 1), 18000);
    EXPECT_GT(nearestInt(K * (lastY + 1 - 45) + 1), 18000);
}

TEST(ChromatogramStrip, TitleAndTableHead)
{
    StripFixture fx;
    PlotScene whole = chromatogramStrip(fx.p, kPercents);
    ASSERT_NE(whole.findText(QStringLiteral("Хроматограмма DEMO/H1a.hrm целиком")), nullptr);
    EXPECT_EQ(whole.findText(QStringLiteral("Хроматограмма DEMO/H1a.hrm целиком"))->x1, 10);
    EXPECT_TRUE(hasLine(whole, 10, 45, 2362, 45, 0x000080));
    const struct {
        const char* text;
        int x;
    } head[] = {{"N", 26}, {"t, мин", 90}, {"C, %wt", 234}, {"C, %vol", 378}, {"Вещество", 522}};
    for (const auto& h : head) {
        const PlotStep* t = whole.findText(QString::fromUtf8(h.text));
        ASSERT_NE(t, nullptr) << h.text;
        EXPECT_EQ(t->x1, h.x);
        EXPECT_EQ(t->y1, 50);
        EXPECT_EQ(t->colour, 0x800000u);
    }

    fx.p.view.fragmentMode = true;
    fx.p.view.viewStartSec = 120;
    fx.p.view.viewEndSec = 330;
    const PlotScene part = chromatogramStrip(fx.p, kPercents);
    EXPECT_NE(part.findText(QStringLiteral("Хроматограмма DEMO/H1a.hrm от      2 до      6 мин")), nullptr);
}

TEST(ChromatogramStrip, PeakMarksAndBaselines)
{
    StripFixture fx;
    const PlotScene s = chromatogramStrip(fx.p, kPercents);
    const long double K = 18000.0L / 3071.0L;
    auto row = [&](int index) { return 45 + static_cast<int>(nearestInt(index / K)); };
    auto col = [](int level) { return static_cast<int>(nearestInt(level / 25.0L + 1063)); };
    // levels refreshed from the signal at the borders
    EXPECT_EQ(fx.p.peaks.peakStartLevel[2], 6000);
    EXPECT_EQ(fx.p.peaks.peakEndLevel[3], 6200);

    const int ys1 = row(3000), ye1 = row(3100), xs1 = col(3000), xe1 = col(3100);
    EXPECT_TRUE(hasLine(s, 1063, 45, xs1, ys1, 0x808080));                 // from the strip's corner
    EXPECT_TRUE(hasLine(s, xs1 - 10, ys1, xs1 + 10, ys1, 0xFF0000));      // start of a single peak
    EXPECT_TRUE(hasLine(s, xe1 - 10, ye1, xe1 + 10, ye1, 0x008000));      // its end
    EXPECT_TRUE(hasLine(s, xs1, ys1, xe1, ye1, 0xFF0000));                // its baseline

    const int ys2 = row(6000), xs2 = col(6000), ye3 = row(6200), xe3 = col(6200), ye2 = row(6100), xe2 = col(6100);
    EXPECT_TRUE(hasLine(s, xe1, ye1, xs2, ys2, 0x808080));
    EXPECT_TRUE(hasLine(s, xs2 - 30, ys2, xs2 + 30, ys2, 0xFF0000));      // a group begins
    EXPECT_TRUE(hasLine(s, xe2 - 10, ye2, xe2 + 10, ye2, 0x008000));      // inside the group
    EXPECT_FALSE(hasLine(s, xs2, ys2, xe2, ye2, 0xFF0000));               // no baseline to it
    EXPECT_TRUE(hasLine(s, xe3 - 30, ye3, xe3 + 30, ye3, 0x008000));      // the group ends
    EXPECT_TRUE(hasLine(s, xs2, ys2, xe3, ye3, 0xFF0000));                // one baseline under the group
    // the group's end has no start mark of its own
    int redTicksAtGroupEnd = 0;
    for (const PlotStep* st : s.ofKind(PlotStep::Kind::Line))
        redTicksAtGroupEnd += st->colour == 0xFF0000u && st->y1 == st->y2 && st->y1 == row(6100);
    EXPECT_EQ(redTicksAtGroupEnd, 0);
}

TEST(ChromatogramStrip, PeaksOutsideTheWindowGetNoMarksOrRows)
{
    StripFixture fx;
    fx.p.view.fragmentMode = true;
    fx.p.view.viewStartSec = 400;  // from sample 4000 on: peak 1 lies above the strip
    fx.p.view.viewEndSec = 900;
    const PlotScene s = chromatogramStrip(fx.p, kPercents);
    EXPECT_EQ(s.findText(QStringLiteral("н-гексан")), nullptr);
    EXPECT_NE(s.findText(QStringLiteral("бензол")), nullptr);
    for (const PlotStep* st : s.ofKind(PlotStep::Kind::Line)) EXPECT_GE(std::min(st->y1, st->y2), 45);
}

TEST(ChromatogramStrip, TableRowsStandLevelWithTheirApexes)
{
    StripFixture fx;
    const PlotScene s = chromatogramStrip(fx.p, kPercents);
    const long double K = 18000.0L / 3071.0L;
    const int y1 = 45 + static_cast<int>(nearestInt((3050 - 1) / K));
    const struct {
        QString text;
        int x;
    } row1[] = {{"   1", 26}, {"     5.08", 90}, {"   12.500", 234}, {"   13.000", 378}, {"н-гексан", 522}};
    for (const auto& c : row1) {
        const PlotStep* t = s.findText(c.text);
        ASSERT_NE(t, nullptr) << c.text.toStdString();
        EXPECT_EQ(t->x1, c.x);
        EXPECT_EQ(t->y1, y1);
        EXPECT_EQ(t->colour, 0u);
    }
    // the percentages are read as numbers; an empty or foreign cell prints as 0
    EXPECT_NE(s.findText(QStringLiteral("    1.111")), nullptr);
    int zeros = 0;
    for (const PlotStep* t : s.ofKind(PlotStep::Kind::Text)) zeros += t->text == QStringLiteral("    0.000");
    EXPECT_EQ(zeros, 2);
}

TEST(ChromatogramStrip, RowsOfClosePeaksArePushedDownJustEnoughWithALeaderToTheirPeak)
{
    StripFixture fx;
    const PlotScene s = chromatogramStrip(fx.p, kPercents);
    // at 300 dpi: peak 2's apex on row 1077, peak 3's on row 1094, rows of 8 points 38 dots high
    const struct {
        QString number;
        int top;
    } rows[] = {{"   2", 1077}, {"   3", 1077 + 38}};
    for (const auto& r : rows) {
        const PlotStep* t = s.findText(r.number);
        ASSERT_NE(t, nullptr) << r.number.toStdString();
        EXPECT_EQ(t->y1, r.top) << r.number.toStdString();
        EXPECT_EQ(t->fontSize, 8);
    }
    // the pushed row alone gets a leader, from its middle 5 mm left of the strip to its apex's
    // row on the strip's edge
    int leaders = 0;
    for (const PlotStep* st : s.ofKind(PlotStep::Kind::Line)) leaders += st->colour == plotcolour::gray && st->x2 == 1063 && st->x1 == 1004;
    EXPECT_EQ(leaders, 1);
    EXPECT_TRUE(hasLine(s, 1004, 1115 + 19, 1063, 1094, plotcolour::gray));
}

TEST(ChromatogramStrip, RowsAreSpreadLevelWhereThereIsRoomAndNeverCoverEachOther)
{
    const struct {
        const char* what;
        std::vector<int> wanted;
        int top, bottom;
        std::vector<int> tops;
        int pitch;
    } cases[] = {
        {"apart: level with their peaks", {100, 200, 300}, 90, 1000, {100, 200, 300}, 38},
        {"close: pushed down", {100, 110, 120, 400}, 90, 1000, {100, 138, 176, 400}, 38},
        {"at the bottom: pushed up from there", {900, 950, 960}, 90, 1000, {886, 924, 962}, 38},
        {"too many: sharing the room", std::vector<int>(10, 100), 90, 290, {90, 110, 130, 150, 170, 190, 210, 230, 250, 270}, 20},
        {"none", {}, 90, 1000, {}, 38},
    };
    for (const auto& c : cases) {
        const SpreadRows r = spreadRows(c.wanted, 38, c.top, c.bottom);
        EXPECT_EQ(r.tops, c.tops) << c.what;
        EXPECT_EQ(r.pitch, c.pitch) << c.what;
    }
}

TEST(ChromatogramStrip, RowsAboveTheTableHeadAreLeftOut)
{
    StripFixture fx;
    fx.setPeak(1, 100, 200, 150, 'M', QStringLiteral("метан"));  // apex row 45 + 25 < 90
    const PlotScene s = chromatogramStrip(fx.p, kPercents);
    EXPECT_EQ(s.findText(QStringLiteral("метан")), nullptr);
    EXPECT_EQ(s.findText(QStringLiteral("   1")), nullptr);
    EXPECT_NE(s.findText(QStringLiteral("   2")), nullptr);
}

TEST(ChromatogramStrip, NothingOutsideThePeakTableStage)
{
    for (int state : {0, 1, 2, 3}) {
        StripFixture fx;
        fx.p.state.viewState = static_cast<std::uint8_t>(state);
        fx.p.view.countsPerPixel = 146;
        EXPECT_TRUE(chromatogramStrip(fx.p, kPercents).steps.empty()) << state;
        EXPECT_EQ(fx.p.view.countsPerPixel, 146);
        EXPECT_EQ(fx.p.peaks.peakStartLevel[1], 0);
    }
}

TEST(ChromatogramStrip, WindowOfNoLengthDrawsTheCurveButPlacesNoPeaks)
{
    StripFixture fx;
    fx.p.view.viewEndSec = 0;
    const PlotScene s = chromatogramStrip(fx.p, kPercents);
    ASSERT_EQ(s.ofKind(PlotStep::Kind::Polyline).size(), 1u);
    for (const QPoint& pt : s.ofKind(PlotStep::Kind::Polyline)[0]->points) EXPECT_LE(pt.x(), 1063 + 1);
    EXPECT_EQ(s.findText(QStringLiteral("н-гексан")), nullptr);
}

}  // namespace
}  // namespace ze6r
