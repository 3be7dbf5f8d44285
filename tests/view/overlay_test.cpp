/*
 * Runs overlay, subtraction and the detection setup on chromatogram files written into a
 * workspace, with the file dialog and the redraw replaced by recorders. A test writes its files,
 * opens one, queues the paths the dialog is to return and calls the command, which asks for the
 * second file itself. The results are read from the chromatogram in memory, the recorded scenes,
 * the dialogs and the messages. Overlay makes the second file the current one, whereas subtraction
 * changes the samples and keeps the first file's name.
 */
#include "view/overlay.h"

#include "chromatogram/hrm_file.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "marking/marking_workspace.h"
#include "marking/pipeline.h"
#include "view/navigation.h"
#include "view/plot.h"

#include <gtest/gtest.h>

using namespace ze6r;
using ze6r::testing::MarkingWorkspace;

namespace {

// A workspace with the picture laid out, whose redraws paint the scene the state asks for.
struct OverlayWorkspace : MarkingWorkspace {
    // One scene for each redraw, in order, so the index tells which step painted it.
    std::vector<PlotScene> scenes;
    QStringList chosen;
    std::vector<FileChoice> dialogs;

    // The callbacks hold this, so the workspace must stay where it was built. A width of 657 puts
    // the plot at x = 17 to 617, 600 columns.
    OverlayWorkspace()
    {
        layoutPicture(p.view, 657, 400, 34, 351);
        p.ui.redraw = [this] { scenes.push_back(requestedScene(p)); };
        // Each dialog takes one path from the queue, and an empty queue acts as a cancelled
        // dialog. The request is recorded in both cases.
        p.ui.chooseFiles = [this](const FileChoice& c) {
            dialogs.push_back(c);
            QStringList out;
            if (!chosen.isEmpty()) out << chosen.takeFirst();
            return out;
        };
    }
    // loadChromatogram gets no path, so the chosen file has to be taken first. Nothing is redrawn
    // here; a test that needs the first picture asks for it.
    void open(const QString& path)
    {
        takeChosenChromatogram(p, path);
        loadChromatogram(p);
        p.view.viewStartSec = 0;
    }
};

// Finds the curve's label by its file ending and gives nullptr when the scene has none. The
// pointer leads into the scene and must not outlive it.
const PlotStep* curveLabel(const PlotScene& s)
{
    for (const PlotStep* t : s.ofKind(PlotStep::Kind::Text))
        if (t->text.endsWith(QLatin1String(".hrm"))) return t;
    return nullptr;
}

}  // namespace

TEST(Overlay, EachOverlayAddsItsCurveInTheNextColourAndAMShowsTheLastAlone)
{
    OverlayWorkspace w;
    const QString a = w.write("SERIES1/H1a.hrm", ze6r::testing::separatedPeaks({20, 40}));
    const QString b = w.write("SERIES1/H2a.hrm", ze6r::testing::separatedPeaks({30}));
    const QString c = w.write("SERIES1/H3a.hrm", ze6r::testing::separatedPeaks({50}));
    w.open(a);
    // Paints the first curve before any overlay, so that scene k below belongs to overlay k.
    w.p.ui.redraw();
    w.chosen = QStringList{b, c};
    ASSERT_TRUE(overlayChromatogram(w.p));
    ASSERT_TRUE(overlayChromatogram(w.p));
    ASSERT_EQ(w.scenes.size(), 3u);

    const std::uint32_t colours[] = {plotcolour::blue, plotcolour::green, plotcolour::red};
    const char* labels[] = {"H1a.hrm", "H2a.hrm", "H3a.hrm"};
    for (int k = 0; k < 3; ++k) {
        const PlotScene& s = w.scenes[static_cast<std::size_t>(k)];
        const auto curves = s.ofKind(PlotStep::Kind::Polyline);
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_EQ(curves[0]->colour, colours[k]);
        const PlotStep* label = curveLabel(s);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, QString::fromLatin1(labels[k]));
        // Labels stand 60 pixels apart so that they do not cover each other: with the plot at 17
        // they start at 27, 87 and 147.
        EXPECT_EQ(label->x1, w.p.view.plotLeft + 10 + 60 * k);
        EXPECT_EQ(label->colour, colours[k]);
        // an overlay draws its curve only: no frame cleared, no axes
        if (k > 0) {
            EXPECT_TRUE(s.ofKind(PlotStep::Kind::Fill).empty());
        }
    }
    EXPECT_EQ(w.p.state.overlayCount, 2);
    EXPECT_TRUE(w.p.state.secondaryLoad);
    // The last overlaid file has become the current chromatogram, which is why it is the one left
    // after the reset below.
    EXPECT_EQ(w.p.chrom.fileName, c);
    EXPECT_EQ(w.dialogs[0].title, QStringLiteral("Загрузка хроматограмы для наложения"));
    EXPECT_EQ(w.dialogs[0].filter, QStringLiteral("*.hrm |*.hrm"));
    EXPECT_EQ(w.dialogs[0].directory, w.data("SERIES1"));

    originalScale(w.p);
    // Taken only after the redraw, because adding a scene can move the ones already stored.
    const PlotScene& last = w.scenes.back();
    EXPECT_EQ(last.ofKind(PlotStep::Kind::Polyline).size(), 1u);
    EXPECT_EQ(last.ofKind(PlotStep::Kind::Polyline)[0]->colour, plotcolour::blue);
    EXPECT_EQ(curveLabel(last)->text, QStringLiteral("H3a.hrm"));
    EXPECT_EQ(curveLabel(last)->x1, w.p.view.plotLeft + 10);
}

TEST(Overlay, CancelledDialogOrAnotherStateChangesNothing)
{
    OverlayWorkspace w;
    const QString a = w.write("SERIES1/H1a.hrm", ze6r::testing::separatedPeaks({20}));
    w.open(a);
    // No path is queued, so both commands see a cancelled dialog.
    EXPECT_FALSE(overlayChromatogram(w.p));
    EXPECT_FALSE(subtractChromatogram(w.p));
    EXPECT_EQ(w.p.state.overlayCount, 0);
    EXPECT_EQ(w.p.chrom.fileName, a);
    w.p.state.viewState = 2;
    w.chosen = QStringList{a};
    EXPECT_FALSE(overlayChromatogram(w.p));
    // Still the two dialogs from before: in state 2 the overlay is refused before anything is
    // asked, although a path was waiting.
    EXPECT_TRUE(w.dialogs.size() == 2u);
}

TEST(Subtraction, FileFromItselfLeavesMinusTheRemovedOffsetAtWOneAndTwo)
{
    // One sample is 80 ms, so these filter times give groups of one and of two words.
    for (int tf : {80, 160}) {
        OverlayWorkspace w;
        w.p.method.filterTimeMs = static_cast<std::int16_t>(tf);
        HrmSpec gen = ze6r::testing::separatedPeaks({20, 40}, 3000, 60);
        gen.baselineCounts = 700;
        gen.noiseCounts = 3;
        const QString a = w.write("SERIES1/H1a.hrm", gen);
        w.open(a);
        ASSERT_EQ(w.p.chrom.decimation, tf / 80);
        std::array<std::int16_t, kMaxSamples + 1> raw{};
        reduceSignal(hrmWords(readWholeFile(a)), w.p.chrom.decimation, raw);
        // Loading removes this offset from the signal, but subtraction takes the second file as it
        // is. A word of 703 with an offset of 700 is loaded as 3, and 3 - 703 leaves -700. The
        // baseline of 700 keeps the offset from being zero.
        const int offset = raw[8];
        ASSERT_NE(offset, 0);
        w.chosen = QStringList{a};
        ASSERT_TRUE(subtractChromatogram(w.p));
        for (int i = 1; i <= w.p.chrom.sampleCount; ++i)
            ASSERT_EQ(w.p.chrom.samples[static_cast<std::size_t>(i)], -offset) << "w " << tf / 80 << " sample " << i;
        EXPECT_EQ(w.p.chrom.fileName, a);
        // the picture after a subtraction has no ruler
        bool ruler = false;
        // The ruler is told from the other lines by its Xor pen.
        for (const PlotStep* l : w.scenes.back().ofKind(PlotStep::Kind::Line)) ruler |= l->mode == PenMode::Xor;
        EXPECT_FALSE(ruler);
    }
}

TEST(Subtraction, ShorterFileLeavesTheSamplesAfterItsEnd)
{
    OverlayWorkspace w;
    // With a filter time of 80 ms one word makes one sample, so the shorter file's end can be
    // worked out from its size in words.
    w.p.method.filterTimeMs = 80;
    const QString a = w.write("SERIES1/H1a.hrm", ze6r::testing::separatedPeaks({20}, 3000, 60));
    const QString b = w.write("SERIES1/H2a.hrm", ze6r::testing::separatedPeaks({5}, 3000, 20));
    w.open(a);
    const auto before = w.p.chrom.samples;
    w.chosen = QStringList{b};
    subtractChromatogram(w.p);
    const std::size_t words = static_cast<std::size_t>(readWholeFile(b).size() / 2);
    for (std::size_t t = words - 20 + 1; t <= w.p.chrom.sampleCount; ++t) ASSERT_EQ(w.p.chrom.samples[t], before[t]) << t;
    // Shows that the subtraction did take place where both files have data.
    EXPECT_NE(w.p.chrom.samples[100], before[100]);
    EXPECT_EQ(w.p.chrom.dataFolder, QStringLiteral("SERIES1"));
}

TEST(Subtraction, TrimmedMeanKeepsItsFractionUntilTheDifference)
{
    OverlayWorkspace w;
    w.p.method.filterTimeMs = 320;  // w = 4 at 12.5 Hz
    HrmSpec gen;
    gen.frequencyWord = 12;
    // Each group of four loses its lowest and highest word, and the mean of 1 and 2 is 1.5.
    for (int g = 0; g < 200; ++g) gen.raw.insert(gen.raw.end(), {0, 1, 2, 9});
    const QString a = w.write("SERIES1/H1a.hrm", gen);
    w.open(a);
    ASSERT_EQ(w.p.chrom.decimation, 4);
    // With the loaded samples at zero, the difference shows the group value alone. Rounding 1.5 to
    // 2 before subtracting would give -2 instead of -1.
    for (int i = 1; i <= w.p.chrom.sampleCount; ++i) w.p.chrom.samples[static_cast<std::size_t>(i)] = 0;
    w.chosen = QStringList{a};
    subtractChromatogram(w.p);
    EXPECT_EQ(w.p.chrom.samples[1], -1);  // trunc(0 - 1.5)
    EXPECT_EQ(w.p.chrom.samples[150], -1);
}

TEST(Subtraction, GroupValues)
{
    // From three words up, one lowest and one highest are dropped and the rest averaged: 0, 1, 2,
    // 2, 9 gives 5/3. A pair gives 7, not the mean of 3 and 7, and a single word gives itself. In
    // the last case the two words kept add up to 65534, more than 16 bits can hold.
    const struct {
        std::vector<std::int16_t> words;
        double value;
    } cases[] = {
        {{10, 10, 10, 10, 10}, 10},
        {{1, 5, 9, 3, 7}, 5},
        {{0, 1, 2, 2, 9}, 5.0 / 3},
        {{3, 7}, 7},
        {{-4}, -4},
        {{32767, 32767, 32767, -32768}, 32767},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(subtractedGroupValue(c.words.data(), static_cast<int>(c.words.size()))), c.value, 1e-12)
            << c.words.size();
}

TEST(Subtraction, MissingFileIsToldWithItsNameAndTheCurrentFileStays)
{
    OverlayWorkspace w;
    const QString a = w.write("SERIES1/H1a.hrm", ze6r::testing::separatedPeaks({20}));
    w.open(a);
    w.chosen = QStringList{w.data("SERIES1/H9z.hrm")};
    // A missing file is reported by an exception, unlike a damaged one, which is refused with a
    // message and a false result.
    try {
        subtractChromatogram(w.p);
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("H9z.hrm")));
    }
    EXPECT_EQ(w.p.chrom.fileName, a);
}

TEST(DetectionSetup, DragFortySecondsWideSetsTheFilterTimeToOneSecond)
{
    OverlayWorkspace w;
    const QString a = w.write("SERIES1/H1a.hrm", ze6r::testing::separatedPeaks({20, 40}, 2000, 120));
    w.open(a);
    w.p.view.viewEndSec = 120;  // 600 px for 120 s: 200 px are 40 s
    // The height is converted through the axis scale, so that is set by hand: 70 pixels are 5
    // ticks of 0.01, which times 1000 gives 50.
    w.p.view.tickStepPx = 14;
    w.p.view.tickLabelMultiplier = 0.01L;
    w.p.view.setupArmed = true;
    detectionSetup(w.p, DragRect{100, 100, 300, 170});
    EXPECT_EQ(w.p.method.filterTimeMs, 1000);
    EXPECT_NEAR(static_cast<double>(w.p.method.minPeakMv), 70.0 / 14 * 0.01 * 1000, 1e-9);
    EXPECT_FALSE(w.p.view.setupArmed);
    // 1000 ms over 80 ms a sample is 12.5, cut to 12.
    EXPECT_EQ(w.p.chrom.decimation, 12);  // processed anew with the new Тф
}

// A second file that cannot be a chromatogram is refused by overlay and subtraction alike, with
// its name and cause; the chromatogram on screen stays as it was, under its own name.
TEST(Overlay, ADamagedSecondFileIsRefusedAndTheChromatogramStaysAsItWas)
{
    OverlayWorkspace w;
    const QString a = w.write("SERIES1/H1a.hrm", ze6r::testing::separatedPeaks({20, 40}));
    const QString bad = w.data("SERIES1/H2a.hrm");
    // Starts from a sound file and changes only two header bytes, so that the refusal can come
    // from nothing else.
    QByteArray bytes = readWholeFile(w.write("SERIES1/H2a.hrm", ze6r::testing::separatedPeaks({30})));
    bytes[28] = '\x30';  // comment length 0x7530 words: past the file's end
    bytes[29] = '\x75';
    replaceFile(bad, bytes);
    w.open(a);
    // Overlay is refused in state 2 without a dialog, so the test fixes the state in which the
    // file is really read.
    w.p.state.viewState = 1;
    const auto samples = w.p.chrom.samples;
    // Both commands run on the same workspace, so anything the first refusal left changed would
    // also show in the second round.
    for (auto road : {&overlayChromatogram, &subtractChromatogram}) {
        w.told.clear();
        w.chosen = QStringList{bad};
        EXPECT_FALSE(road(w.p));
        ASSERT_EQ(w.told.size(), 1);
        EXPECT_TRUE(w.told[0].startsWith(QStringLiteral("Файл H2a.hrm не загружен: заголовок обещает больше"))) << w.told[0].toStdString();
        EXPECT_EQ(w.p.chrom.fileName, a);
        EXPECT_EQ(w.p.chrom.dataFolder, QStringLiteral("SERIES1"));
        EXPECT_EQ(w.p.state.overlayCount, 0);
        EXPECT_FALSE(w.p.state.secondaryLoad);
        EXPECT_FALSE(w.p.state.signalStale);
        EXPECT_EQ(w.p.chrom.samples, samples);
    }
}
