#include "view/plot.h"

#include "common/numbers.h"
#include "common/real6.h"

#include "view_fixture.h"

#include <gtest/gtest.h>

using namespace ze6r;
using ze6r::testing::ViewFixture;

namespace {

std::vector<const PlotStep*> textsAt(const PlotScene& s, int x)
{
    std::vector<const PlotStep*> out;
    for (const PlotStep* t : s.ofKind(PlotStep::Kind::Text))
        if (t->x1 == x) out.push_back(t);
    return out;
}

int linesOfColour(const PlotScene& s, std::uint32_t colour)
{
    int n = 0;
    for (const PlotStep* l : s.ofKind(PlotStep::Kind::Line)) n += l->colour == colour;
    return n;
}

}  // namespace

TEST(PlotAxis, UnmagnifiedPlotOf300PixelsHasTicksEvery14PixelsLabelledInTens)
{
    ViewFixture f;
    PlotScene s;
    drawFrameAndSignalAxis(f.p, s);
    EXPECT_EQ(f.p.view.countsPerPixel, 146);
    EXPECT_EQ(f.p.view.tickStepPx, 14);
    EXPECT_NEAR(static_cast<double>(f.p.view.tickLabelMultiplier), 0.01, 1e-12);
    // every tick is labelled, from the zero line (y 275) upward and down to the bottom margin
    const std::vector<const PlotStep*> labels = textsAt(s, f.p.view.plotRight + 5);
    ASSERT_FALSE(labels.empty());
    for (const PlotStep* l : labels) {
        const int i = (f.p.view.zeroLineY - (l->y1 + 6)) / 14;
        EXPECT_EQ(l->text, fmtF(10.0L * i, 5, 0)) << l->y1;
    }
    EXPECT_NE(s.findText(QStringLiteral("    0")), nullptr);
    EXPECT_NE(s.findText(QStringLiteral("   10")), nullptr);
    EXPECT_NE(s.findText(QStringLiteral("  -30")), nullptr);
    EXPECT_NE(s.findText(QStringLiteral("  160")), nullptr);
    EXPECT_EQ(s.findText(QStringLiteral("  -50")), nullptr);  // below the bottom margin
    // -40 would cover the unit text in the corner: its tick stands, its label is left out
    EXPECT_EQ(s.findText(QStringLiteral("  -40")), nullptr);
    const PlotStep* unit = s.findText(QStringLiteral("мВxE0"));
    ASSERT_NE(unit, nullptr);
    for (const PlotStep* l : labels) EXPECT_LE(l->y1 + 14, unit->y1) << l->text.toStdString();
}

TEST(PlotAxis, VerticalScaleIsClampedAndTheClampedValueStays)
{
    const struct {
        long double given, drawn;
    } cases[] = {{1000, 256}, {0.1L, 0.5L}, {3, 3}, {256, 256}, {0.5L, 0.5L}};
    for (const auto& c : cases) {
        ViewFixture f;
        f.p.view.verticalScale = c.given;
        PlotScene s;
        drawFrameAndSignalAxis(f.p, s);
        EXPECT_EQ(f.p.view.verticalScale, c.drawn) << static_cast<double>(c.given);
    }
}

TEST(PlotAxis, TickSpacingFollowsTheMagnification)
{
    // at 256 the tick value falls below a thousandth: three decades of label multiplier
    const SignalAxis big = signalAxis(300, 256);
    EXPECT_NEAR(static_cast<double>(big.tickLabelMultiplier), 0.001, 1e-12);
    EXPECT_EQ(big.tickStepPx, nearestInt(900 / (0.15625L / 256 * 1000) * 0.25L));
    // a plot too low for a whole tick pixel still gets a usable step
    EXPECT_GE(signalAxis(1, 0.5L).tickStepPx, 1);
}

TEST(PlotAxis, LabelMultiplierIsHeldAsAStoredRealAtEveryStep)
{
    // the set-up drag turns a height into the smallest peak through this multiplier, so its
    // stored form shows in the method's digits: each tenth is taken of the stored value
    const long double tenth = toReal6(0.1L);
    const long double hundredth = toReal6(tenth * 0.1L);
    const long double thousandth = toReal6(hundredth * 0.1L);
    const struct {
        long double scale, multiplier;
    } cases[] = {{0.5L, tenth}, {1, hundredth}, {256, thousandth}};
    for (const auto& c : cases) {
        ViewFixture f;
        f.p.view.verticalScale = c.scale;
        PlotScene s;
        drawFrameAndSignalAxis(f.p, s);
        EXPECT_EQ(f.p.view.tickLabelMultiplier, c.multiplier) << static_cast<double>(c.scale);
    }
}

TEST(PlotTimeAxis, StepsWidenByFivesUntilThirtyPixelsApart)
{
    const struct {
        int W, start, end;
        int step, steps;
    } cases[] = {
        {600, 0, 1800, 5, 6},   // 30 min: 20 px a minute -> 100 px per 5 min
        {600, 0, 600, 1, 10},   // 10 min: 60 px a minute
        {600, 60, 60, 1, 1},    // no length: one minute wide
        {600, 0, 36000, 125, 4},
    };
    for (const auto& c : cases) {
        const TimeAxis t = timeAxis(c.W, c.start, c.end);
        EXPECT_EQ(t.stepMin, c.step) << c.end;
        EXPECT_EQ(t.steps, c.steps) << c.end;
        EXPECT_GE(t.pixelsPerStep, 30);
    }
}

TEST(PlotTimeAxis, FirstLabelReadsWindowStartPlusOneStep)
{
    ViewFixture f;
    f.p.view.viewStartSec = 300;
    f.p.view.viewEndSec = 900;
    PlotScene s;
    drawTimeAxis(f.p, s);
    const PlotStep* first = s.findText(QStringLiteral("   6"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x1, f.p.view.plotLeft + 60 - 8);
    EXPECT_EQ(first->y1, f.p.view.pictureTop);
    EXPECT_EQ(s.findText(QStringLiteral("   5")), nullptr);
    EXPECT_NE(s.findText(QStringLiteral("  15")), nullptr);
    EXPECT_NE(s.findText(QStringLiteral("мин")), nullptr);
}

TEST(PlotCurve, OneSamplePerColumnLimitedToTheFrame)
{
    ViewFixture f(60);
    f.p.view.viewEndSec = 60;  // 600 samples over 600 columns
    f.p.view.verticalScale = 2;
    for (int i = 1; i <= 600; ++i) f.p.chrom.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i <= 300 ? 146 * 10 : 32767);
    PlotScene s;
    drawFrameAndSignalAxis(f.p, s);
    drawCurve(f.p, s);
    const auto lines = s.ofKind(PlotStep::Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    const auto& pts = lines[0]->points;
    ASSERT_EQ(pts.size(), 601u);  // the move to the zero line, then one point per column
    EXPECT_EQ(pts[0], QPoint(17, 275));
    EXPECT_EQ(pts[1], QPoint(17, 255));         // 1460 counts, 146 a pixel, twice: 20 above zero
    EXPECT_EQ(pts[400].y(), f.p.view.plotTop);  // full scale and more is held at the top
    EXPECT_EQ(lines[0]->colour, plotcolour::blue);
}

TEST(PlotCurve, CurveAndBoundaryHalfwayBetweenPixelsRoundToTheEvenRow)
{
    // zeroLineY - sample x scale / countsPerPixel lands exactly on a half pixel here; taken in
    // that order it rounds to the even row, where a scale folded into one factor first drifts a
    // hair to the odd one
    const struct {
        int H;
        int sample;
        int row;
    } cases[] = {{175, 21125, 96}, {182, 17880, 112}, {185, 28674, 68}, {254, 19350, 128}};
    for (const auto& c : cases) {
        ViewFixture f(60);
        layoutPicture(f.p.view, 657, 400, 34, 51 + c.H);
        f.p.view.viewEndSec = 60;
        f.p.view.fragmentMode = true;
        f.p.chrom.samples[1] = static_cast<std::int16_t>(c.sample);
        f.p.peaks.peakCount = 1;
        f.p.peaks.peakStart[1] = 1;
        f.p.peaks.peakEnd[1] = 11;
        f.p.peaks.peakApex[1] = 6;
        f.p.peaks.peakKind[1] = 'M';
        f.p.peaks.peakStartLevel[1] = static_cast<std::int16_t>(c.sample);
        f.p.peaks.peakEndLevel[1] = static_cast<std::int16_t>(c.sample);
        PlotScene s;
        drawFrameAndSignalAxis(f.p, s);
        drawCurve(f.p, s);
        drawPeakMarks(f.p, s);
        const auto curve = s.ofKind(PlotStep::Kind::Polyline);
        ASSERT_EQ(curve.size(), 1u);
        EXPECT_EQ(curve[0]->points[1].y(), c.row) << c.H;
        int ticks = 0;
        for (const PlotStep* l : s.ofKind(PlotStep::Kind::Line)) {
            if (l->colour != plotcolour::red && l->colour != plotcolour::green) continue;
            EXPECT_EQ((l->y1 + l->y2) / 2, c.row) << c.H;
            ++ticks;
        }
        EXPECT_EQ(ticks, 2) << c.H;
    }
}

TEST(PlotCurve, SamplesPerColumnAreHeldAsAStoredRealSoExactHalvesRoundToEven)
{
    // 180 s at 50 Hz, two raw words a sample, over 600 columns: 7.5 samples a column exactly,
    // which the working precision alone misses by a hair (90 / 600 has no exact binary form)
    ViewFixture f(450);
    f.p.chrom.adcFrequency = 50;
    f.p.chrom.decimation = 2;
    f.p.view.viewEndSec = 180;
    for (int i = 1; i <= f.p.chrom.sampleCount; ++i)
        f.p.chrom.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 2 == 0 ? 1460 : 0);
    PlotScene s;
    drawFrameAndSignalAxis(f.p, s);
    drawCurve(f.p, s);
    EXPECT_EQ(f.p.view.pointsPerPixel, 7.5L);
    const auto& pts = s.ofKind(PlotStep::Kind::Polyline)[0]->points;
    ASSERT_EQ(pts.size(), 601u);
    // column x takes sample nearest(7.5 x + 1): 38.5 gives 38, 68.5 gives 68, an even sample
    for (int x : {5, 9, 13, 21}) {
        EXPECT_EQ(pts[static_cast<std::size_t>(x) + 1].y(), 265) << x;
    }
    // the ruler seven columns in stands on sample 52 (52.5 to even), 2.08 s
    f.p.view.rulerX = static_cast<std::uint16_t>(f.p.view.plotLeft + 7);
    EXPECT_DOUBLE_EQ(static_cast<double>(rulerTimeSec(f.p)), 2.08);
}

TEST(PlotCurve, WindowOfNoLengthIsALineAtTheSampleAfterItsStart)
{
    ViewFixture f;
    f.p.view.viewStartSec = 10;
    f.p.view.viewEndSec = 10;
    f.p.chrom.samples[101] = 1460;
    PlotScene s;
    drawFrameAndSignalAxis(f.p, s);
    drawCurve(f.p, s);
    const auto& pts = s.ofKind(PlotStep::Kind::Polyline)[0]->points;
    ASSERT_GT(pts.size(), 2u);
    for (std::size_t k = 1; k < pts.size(); ++k) EXPECT_EQ(pts[k].y(), 265);
}

TEST(PlotCurve, EndsAtTheLastSampleWhenTheWindowRunsPastIt)
{
    ViewFixture f(60);
    f.p.view.viewEndSec = 120;  // twice the recording
    PlotScene s;
    drawFrameAndSignalAxis(f.p, s);
    drawCurve(f.p, s);
    EXPECT_EQ(s.ofKind(PlotStep::Kind::Polyline)[0]->points.size(), 1u + 300u);
}

TEST(PlotCurve, FileLabelIsWhatFollowsTheDataFolder)
{
    const struct {
        const char *path, *folder, *label;
    } cases[] = {
        {"/ws/DATA/SERIES1/H12a.hrm", "SERIES1", "H12a.hrm"},
        {"C:\\VN\\DATA\\demo\\H1a.hrm", "demo", "H1a.hrm"},
        // a folder name that also occurs earlier in the path: the file's own folder counts
        {"/home/demo/ze6r/DATA/demo/H7b.hrm", "demo", "H7b.hrm"},
        {"/elsewhere/H3.hrm", "", "H3.hrm"},
        {"/ws/DATA/S/H0123456789012345678901234567890123456789.hrm", "S", "H0123456789012345678901234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(curveFileLabel(QString::fromUtf8(c.path), QString::fromUtf8(c.folder)), QString::fromUtf8(c.label)) << c.path;
}

TEST(PlotMarks, OnlyInFragmentModeAndOnlyForPeaksWhollyInTheWindow)
{
    ViewFixture f;
    f.addPeaks(5);
    f.p.peaks.peakName[1] = QStringLiteral("бензол");
    f.p.view.viewStartSec = 12;  // window 12..60 s: peak 1 (samples 100..120) starts before it
    f.p.view.viewEndSec = 60;
    f.p.peaks.peakApex[1] = 130;  // but its apex lies inside
    f.p.state.editCommand = 0;

    PlotScene overview = redrawView(f.p);
    EXPECT_EQ(linesOfColour(overview, plotcolour::red) - 1, 0);  // the ruler alone
    EXPECT_NE(overview.findText(QStringLiteral("Всего пиков 5. Просмотрите по фрагментам.")), nullptr);

    f.p.view.fragmentMode = true;
    PlotScene s = redrawView(f.p);
    EXPECT_EQ(s.findText(QStringLiteral("Всего пиков 5. Просмотрите по фрагментам.")), nullptr);
    // peaks 2..5: a start and an end tick each, numbers 2..5 rotated, baselines in lime
    EXPECT_EQ(linesOfColour(s, plotcolour::green), 4);
    EXPECT_EQ(linesOfColour(s, plotcolour::red), 4 + 1);
    EXPECT_EQ(s.findText(QStringLiteral("1")), nullptr);
    for (const char* n : {"2", "3", "4", "5"}) {
        const PlotStep* t = s.findText(QString::fromLatin1(n));
        ASSERT_NE(t, nullptr) << n;
        EXPECT_EQ(t->angle, 90);
        EXPECT_EQ(t->colour, plotcolour::teal);
        EXPECT_EQ(t->y1, f.p.view.plotBottom - 26);
    }
    // the name of peak 1 is drawn although its marks are not: its apex lies in the window
    const PlotStep* name = s.findText(QStringLiteral("бензол"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->y1, f.p.view.plotTop + 15 + 6 * 6);
    EXPECT_EQ(linesOfColour(s, plotcolour::lime), 4);
    EXPECT_EQ(linesOfColour(s, plotcolour::gray), 3);
}

TEST(PlotMarks, GroupHasOneBaselineFromItsStartToItsEnd)
{
    ViewFixture f;
    f.addPeaks(3);
    f.p.peaks.peakStart[2] = 121;  // touching peak 1
    f.p.peaks.peakKind[1] = 'B';
    f.p.peaks.peakKind[2] = 'E';
    f.p.view.viewEndSec = 60;
    f.p.view.fragmentMode = true;
    PlotScene s;
    drawFrameAndSignalAxis(f.p, s);
    drawTimeAxis(f.p, s);
    drawCurve(f.p, s);
    drawPeakMarks(f.p, s);
    std::vector<const PlotStep*> lime;
    for (const PlotStep* l : s.ofKind(PlotStep::Kind::Line))
        if (l->colour == plotcolour::lime) lime.push_back(l);
    ASSERT_EQ(lime.size(), 2u);  // the group's and the single peak 3's
    EXPECT_EQ(lime[0]->x1, sampleX(f.p, 100));
    EXPECT_EQ(lime[0]->x2, sampleX(f.p, 220));
    // the group's start tick is three times as long as a single peak's
    const int m = 300 / 50;
    bool longStart = false;
    for (const PlotStep* l : s.ofKind(PlotStep::Kind::Line))
        longStart |= l->colour == plotcolour::red && l->x1 == sampleX(f.p, 100) && l->y2 - l->y1 == 6 * m;
    EXPECT_TRUE(longStart);
}

TEST(PlotNames, TableStageColoursNamesByTheirIdentification)
{
    ViewFixture f;
    f.addPeaks(4);
    f.p.state.viewState = 4;
    f.p.view.viewEndSec = 60;
    f.p.peaks.peakName[1] = QStringLiteral("пентан");
    f.p.peaks.peakName[2] = QStringLiteral("гексан");
    f.p.peaks.peakNameSource[2] = 1;
    f.p.peaks.peakName[3] = QStringLiteral("бензол");
    f.p.refs.referenceCount = 1;
    f.p.refs.referenceName[1] = QStringLiteral("пентан");
    f.p.refs.referencePeakNo[1] = 1;

    PlotScene overview = redrawTable(f.p);
    const PlotStep* count = overview.findText(QStringLiteral("Всего пиков 4, не опознано 1."));
    ASSERT_NE(count, nullptr);
    // the count stands clear above the blue ticks of the unidentified peaks
    int ticks = 0;
    for (const PlotStep* l : overview.ofKind(PlotStep::Kind::Line)) {
        if (l->colour != plotcolour::blue) continue;
        ++ticks;
        EXPECT_LE(count->y1 + 14, std::min(l->y1, l->y2));
    }
    EXPECT_EQ(ticks, 1);
    const PlotStep* ref = overview.findText(QStringLiteral("пентан"));
    ASSERT_NE(ref, nullptr);  // a reference name is drawn in every mode
    EXPECT_EQ(ref->colour, plotcolour::maroon);
    EXPECT_EQ(overview.findText(QStringLiteral("гексан")), nullptr);

    f.p.view.fragmentMode = true;
    PlotScene s = redrawTable(f.p);
    EXPECT_EQ(s.findText(QStringLiteral("гексан"))->colour, plotcolour::red);
    EXPECT_EQ(s.findText(QStringLiteral("бензол"))->colour, plotcolour::teal);
    EXPECT_EQ(s.findText(QStringLiteral("бензол"))->y1, f.p.view.plotTop + 15 + 5 * 6);
    EXPECT_EQ(s.findText(QStringLiteral("?"))->colour, plotcolour::blue);
    EXPECT_EQ(linesOfColour(s, plotcolour::blue), 1);
}

TEST(PlotTemperature, DrawnOnlyForARealProgramAndCutAtTheFrame)
{
    ViewFixture f;
    f.p.settings.tempGraphOn = 1;
    f.p.temp.tempProgramLast = 2;
    f.p.temp.tempProgramTime = {0, 10, 40};
    f.p.temp.tempProgramTemp = {50, 50, 250};
    f.p.temp.tempProgramFinal = 250;
    f.p.view.viewStartSec = 300;  // 5..35 min
    f.p.view.viewEndSec = 2100;
    PlotScene s;
    drawFrameAndSignalAxis(f.p, s);
    drawCurve(f.p, s);
    std::vector<const PlotStep*> red;
    for (const PlotStep* l : s.ofKind(PlotStep::Kind::Line))
        if (l->colour == plotcolour::red) red.push_back(l);
    // the hold at 50 degrees starts left of the window, the ramp to 250 ends right of it
    ASSERT_EQ(red.size(), 2u);
    EXPECT_EQ(QPoint(red[0]->x1, red[0]->y1), QPoint(f.p.view.plotLeft, 230));
    EXPECT_EQ(QPoint(red[0]->x2, red[0]->y2), QPoint(117, 230));
    EXPECT_EQ(QPoint(red[1]->x1, red[1]->y1), QPoint(117, 230));
    EXPECT_EQ(QPoint(red[1]->x2, red[1]->y2), QPoint(f.p.view.plotRight, 80));

    f.p.temp.tempProgramTemp = {50, 50, 50};
    PlotScene flat;
    drawCurve(f.p, flat);
    EXPECT_EQ(linesOfColour(flat, plotcolour::red), 0);
    f.p.settings.tempGraphOn = 0;
    f.p.temp.tempProgramTemp = {50, 50, 250};
    PlotScene off;
    drawCurve(f.p, off);
    EXPECT_EQ(linesOfColour(off, plotcolour::red), 0);
}

TEST(PlotTemperature, SegmentOnOneColumnIsSkippedAndTheGraphGoesOn)
{
    ViewFixture f;
    f.p.settings.tempGraphOn = 1;
    f.p.temp.tempProgramLast = 3;
    f.p.temp.tempProgramTime = {0, 5, 5, 20};  // a step at 5 min
    f.p.temp.tempProgramTemp = {40, 40, 100, 200};
    f.p.temp.tempProgramFinal = 200;
    PlotScene s;
    drawFrameAndSignalAxis(f.p, s);
    drawCurve(f.p, s);
    EXPECT_EQ(linesOfColour(s, plotcolour::red), 2);
}

TEST(PlotRuler, ReadoutGivesTimeSignalAndProgrammedTemperature)
{
    ViewFixture f;
    f.p.temp.tempProgramLast = 1;
    f.p.temp.tempProgramTime = {0, 30};
    f.p.temp.tempProgramTemp = {40, 190};
    f.p.view.rulerX = static_cast<std::uint16_t>(f.p.view.plotLeft + 100);  // 100 px × 30 samples = 300 s
    computeWindowPoints(f.p);
    f.p.chrom.samples[3000] = 16384;
    RulerReadout r = updateRulerReadout(f.p);
    EXPECT_EQ(r.time, QStringLiteral("  5.00 м"));
    EXPECT_EQ(r.signal, QStringLiteral("  78.1 мВ"));
    EXPECT_EQ(r.temperature, QStringLiteral(" 65.0 гр"));
    // at range 2 the same counts read 7.8 V; the offset plays no part
    f.p.chrom.rangeExponent = 2;
    f.p.view.signalOffset = 1000;
    EXPECT_EQ(updateRulerReadout(f.p).signal, QStringLiteral(" 7.813 В"));
}

TEST(PlotRuler, TemperatureAfterTheLastPointHoldsTheFinalOne)
{
    ViewFixture f;
    f.p.temp.tempProgramLast = 1;
    f.p.temp.tempProgramTime = {0, 10};
    f.p.temp.tempProgramTemp = {40, 140};
    EXPECT_DOUBLE_EQ(static_cast<double>(programTemperatureAt(f.p, 25)), 140);
    EXPECT_DOUBLE_EQ(static_cast<double>(programTemperatureAt(f.p, 5)), 90);
    f.p.temp.tempProgramLast = 0;
    EXPECT_DOUBLE_EQ(static_cast<double>(programTemperatureAt(f.p, 5)), 40);
}

TEST(PlotReferences, MarkDrawnWhenTheDeviationChangesByMoreThanOnePoint)
{
    ViewFixture f;
    f.addPeaks(3);
    f.p.method.mainReferencePeak = 1;
    f.p.refs.mainReferencePoint = 110;  // Q = 1
    f.p.refs.referenceCount = 3;
    f.p.refs.referencePeakNo = {0, 1, 2, 3};
    // deviations 0, 0.5 % and 5 %: only the third differs from its predecessor by more than 1 point
    f.p.refs.referenceTime = {0, 11.0L, 21.0L * 1.005L, 31.0L * 1.05L};
    PlotScene s;
    drawFrameAndSignalAxis(f.p, s);
    drawCurve(f.p, s);
    drawReferenceMarks(f.p, s);
    ASSERT_EQ(linesOfColour(s, plotcolour::maroon), 1);
    for (const PlotStep* l : s.ofKind(PlotStep::Kind::Line))
        if (l->colour == plotcolour::maroon) {
            EXPECT_EQ(l->x1, sampleX(f.p, 310));
        }
}

TEST(PlotStartScreen, LinesSweepTheBoxFromCornerToCorner)
{
    const auto lines = startScreenLines(10, 20, 110, 70);  // 100 × 50
    ASSERT_EQ(lines.size(), 151u);
    EXPECT_EQ(lines[0].x1, 10);
    EXPECT_EQ(lines[0].y1, 20);
    EXPECT_EQ(lines[0].colour, plotcolour::rgb(126, 126, 126));
    EXPECT_EQ(lines[150].x1, 110);
    EXPECT_EQ(lines[150].y2, 70);
    EXPECT_EQ(lines[60].x1, 20);  // past the left edge the lines start on the bottom
    EXPECT_EQ(lines[60].y1, 70);
}
