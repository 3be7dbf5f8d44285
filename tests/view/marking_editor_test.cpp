/*
 * Plays whole user sessions on the marking editor: a letter chooses a command, clicks at the ruler
 * supply its peaks or borders, and the peak table, references, prompt and state are read
 * afterwards. State 1 is viewing, 2 is correction and 3 is group editing, and a letter can mean
 * different commands in 2 and 3. The command has to come before its clicks, and the clicks count
 * in order, because the editor keeps what was given so far between them. Peaks and references are
 * numbered from 1, and a change in the peak list must carry the reference numbers along.
 */
#include "view/marking_editor.h"

#include "view/plot.h"
#include "view/view_reset.h"
#include "view_fixture.h"

#include <gtest/gtest.h>

using namespace ze6r;
using ze6r::testing::ViewFixture;

namespace {

// Ten or more single peaks (starts at 100 k) in a window of 0..180 s: three samples a pixel.
struct Editor : ViewFixture {
    // Sets the state directly instead of going through toggleMarkingEditor or enterGroupEditing,
    // so the prompt that belongs to it is filled in by hand as well.
    explicit Editor(int peaks = 10, std::uint8_t state = 2)
    {
        addPeaks(peaks);
        p.view.viewEndSec = 180;
        computeWindowPoints(p);
        p.state.viewState = state;
        p.view.editPrompt = state == 3 ? QStringLiteral("Группы пиков") : QStringLiteral("Исправление разметки");
    }
    // editorClick gets no position of its own, so the ruler has to be moved to the sample first.
    void click(int sample)
    {
        rulerOnSample(sample);
        editorClick(p);
    }
    // Enters a reference on both sides, because the tests expect the name in the peak table to
    // move together with the peak number in the reference table. The count only grows, so
    // references may be entered in any order. The time is the apex in seconds at 10 Hz: peak 7 has
    // its apex at sample 710, which gives 71.
    void reference(int r, const QString& name, int peak)
    {
        p.refs.referenceCount = std::max(p.refs.referenceCount, r);
        p.refs.referenceName[static_cast<std::size_t>(r)] = name;
        p.refs.referencePeakNo[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(peak);
        p.refs.referenceTime[static_cast<std::size_t>(r)] = p.peaks.peakApex[static_cast<std::size_t>(peak)] / 10.0L;
        p.peaks.peakName[static_cast<std::size_t>(peak)] = name;
    }
    // Both ends are included, so kinds(3, 8) gives six letters. M is a single peak, B the first of
    // a group, G an inner one and E the last.
    QString kinds(int from, int to) const
    {
        QString s;
        for (int k = from; k <= to; ++k) s += QLatin1Char(p.peaks.peakKind[static_cast<std::size_t>(k)]);
        return s;
    }
};

}  // namespace

TEST(MarkingEditor, ToggleSwitchesBetweenViewingAndCorrectionAndClearsTheCommand)
{
    Editor e(3, 1);
    ASSERT_TRUE(chooseEditCommand(e.p, 'D'));  // chosen in state 1 ...
    ASSERT_TRUE(toggleMarkingEditor(e.p));
    EXPECT_EQ(e.p.state.viewState, 2);
    EXPECT_EQ(e.p.state.editCommand, 0);  // ... and cleared when the editor comes on
    EXPECT_EQ(e.p.helpTopic, 14);
    EXPECT_EQ(e.p.view.editPrompt, QStringLiteral("Исправление разметки"));
    // Group editing is entered from correction, but the toggle below leads from it straight back
    // to viewing, not to correction.
    ASSERT_TRUE(enterGroupEditing(e.p));
    EXPECT_EQ(e.p.state.viewState, 3);
    EXPECT_EQ(e.p.helpTopic, 15);
    EXPECT_EQ(e.p.view.editPrompt, QStringLiteral("Группы пиков"));
    ASSERT_TRUE(toggleMarkingEditor(e.p));
    EXPECT_EQ(e.p.state.viewState, 1);
    EXPECT_EQ(e.p.helpTopic, 12);
    e.p.state.viewState = 4;
    EXPECT_FALSE(toggleMarkingEditor(e.p));
    EXPECT_FALSE(chooseEditCommand(e.p, 'D'));
}

TEST(MarkingEditor, CommandsAndPromptsByState)
{
    // D is command 1 in correction but 10 in group editing, while R is 20 in both.
    const struct {
        std::uint8_t state;
        char letter;
        int command;
        const char* prompt;
    } cases[] = {
        {2, 'D', 1, "Укажите пик"},   {2, 'I', 2, "Укажите место"}, {2, 'C', 5, "Укажите пик"},
        {2, 'R', 20, "Укажите исправляемый пик"}, {3, 'D', 10, "Укажите первый пик"},
        {3, 'I', 12, "Укажите первый пик"}, {3, 'R', 20, "Укажите исправляемый пик"},
    };
    for (const auto& c : cases) {
        Editor e(3, c.state);
        ASSERT_TRUE(chooseEditCommand(e.p, c.letter));
        EXPECT_EQ(e.p.state.editCommand, c.command) << c.letter;
        EXPECT_EQ(e.p.view.editPrompt, QString::fromUtf8(c.prompt));
    }
    // C belongs to correction only, so group editing refuses it.
    Editor groups(3, 3);
    EXPECT_FALSE(chooseEditCommand(groups.p, 'C'));
    // no click acts without a command
    Editor idle;
    idle.click(100);
    EXPECT_EQ(idle.p.peaks.peakCount, 10);
}

TEST(MarkingEditorDelete, RemovesThePeakAndReferencesFollowTheirPeaks)
{
    // One reference lies before the deleted peak 3 and one after it: number 2 stays, number 7
    // becomes 6.
    Editor e;
    e.reference(1, QStringLiteral("пентан"), 2);
    e.reference(2, QStringLiteral("толуол"), 7);
    chooseEditCommand(e.p, 'D');
    e.click(301);  // nearest start: peak 3
    EXPECT_EQ(e.p.peaks.peakCount, 9);
    EXPECT_EQ(e.p.refs.referencePeakNo[1], 2);
    EXPECT_EQ(e.p.refs.referencePeakNo[2], 6);
    EXPECT_EQ(e.p.refs.referenceTime[2], 71);  // the same peak's apex, 710 at 10 Hz
    EXPECT_EQ(e.p.peaks.peakName[6], QStringLiteral("толуол"));
    // The old peak 4 has moved down into the freed place.
    EXPECT_EQ(e.p.peaks.peakStart[3], 400);
    EXPECT_EQ(e.p.state.editCommand, 0);
    EXPECT_EQ(e.p.view.editPrompt, QStringLiteral("Исправление разметки"));
    EXPECT_GT(e.redraws, 0);
}

TEST(MarkingEditorDelete, LastPeakGoesAndReferencesStay)
{
    // Peak 10 has no followers to renumber. The reference on 9, right below it, would show a shift
    // that reaches one peak too far.
    Editor e;
    e.reference(1, QStringLiteral("пентан"), 2);
    e.reference(2, QStringLiteral("толуол"), 9);
    chooseEditCommand(e.p, 'D');
    e.click(1000);
    EXPECT_EQ(e.p.peaks.peakCount, 9);
    EXPECT_EQ(e.p.refs.referencePeakNo[1], 2);
    EXPECT_EQ(e.p.refs.referencePeakNo[2], 9);
}

// The refusal still ends the command, so a new click needs a new choice.
TEST(MarkingEditorDelete, ReferencePeakIsNotDeleted)
{
    Editor e;
    e.reference(1, QStringLiteral("толуол"), 3);
    chooseEditCommand(e.p, 'D');
    e.click(300);
    EXPECT_EQ(e.p.peaks.peakCount, 10);
    EXPECT_EQ(e.p.peaks.peakName[3], QStringLiteral("толуол"));
    EXPECT_EQ(e.p.state.editCommand, 0);
}

TEST(MarkingEditorInsert, NewPeakTakesThePlaceOfTheClick)
{
    // A click inside a peak takes that peak's number: 510 lies in peak 5, so the new peak becomes
    // 5 and the old one, starting at 500, becomes 6. A click at 1100, past the last peak, appends
    // number 11.
    const struct {
        int place, left, right;
        int number;
    } cases[] = {{50, 40, 60, 1}, {110, 105, 115, 1}, {510, 502, 515, 5}, {1100, 1050, 1080, 11}};
    for (const auto& c : cases) {
        Editor e;
        e.reference(1, QStringLiteral("толуол"), 7);
        chooseEditCommand(e.p, 'I');
        e.click(c.place);
        EXPECT_EQ(e.p.view.editPrompt, QStringLiteral("Левая граница"));
        e.click(c.left);
        EXPECT_EQ(e.p.view.editPrompt, QStringLiteral("Правая граница"));
        e.click(c.right);
        const auto n = static_cast<std::size_t>(c.number);
        ASSERT_EQ(e.p.peaks.peakCount, 11) << c.place;
        // With three samples to a pixel, the nearest column can miss the wanted sample by one: 40
        // is reached as 39.
        EXPECT_NEAR(e.p.peaks.peakStart[n], c.left, 1) << c.place;
        EXPECT_NEAR(e.p.peaks.peakEnd[n], c.right, 1) << c.place;
        EXPECT_EQ(e.p.peaks.peakName[n], QStringLiteral("?"));
        // the old peak of that number moved up by one, its reference with it
        if (c.number <= 10) {
            EXPECT_EQ(e.p.peaks.peakStart[n + 1], 100 * c.number);
        }
        // The reference on peak 7 moves to 8 when the insertion is at or before it, and stays at 7
        // when the new peak is number 11.
        const int refPeak = c.number <= 7 ? 8 : 7;
        EXPECT_EQ(e.p.refs.referencePeakNo[1], refPeak) << c.place;
        EXPECT_EQ(e.p.peaks.peakName[static_cast<std::size_t>(refPeak)], QStringLiteral("толуол"));
        EXPECT_EQ(e.p.refs.referenceTime[1], 71);
        EXPECT_EQ(e.p.state.editCommand, 0);
    }
}

TEST(MarkingEditorInsert, GivenUpBeforeTheRightBorderLeavesTheListAsItWas)
{
    for (int giveUpAfter : {1, 2}) {
        for (const char* how : {"another command", "editor off"}) {
            Editor e;
            // A full copy from before the command, so that anything the first clicks put into the
            // table must have been taken back.
            const PeakTable before = e.p.peaks;
            chooseEditCommand(e.p, 'I');
            e.click(510);
            // Giving up after one click leaves only the place given; after two, the left border is
            // given as well.
            if (giveUpAfter == 2) e.click(505);
            if (QString::fromLatin1(how) == QLatin1String("editor off"))
                toggleMarkingEditor(e.p);
            else
                chooseEditCommand(e.p, 'C');
            EXPECT_EQ(e.p.peaks.peakCount, before.peakCount) << how;
            EXPECT_EQ(e.p.peaks.peakStart, before.peakStart) << how;
            EXPECT_EQ(e.p.peaks.peakEnd, before.peakEnd) << how;
            EXPECT_EQ(e.p.peaks.peakName, before.peakName) << how;
        }
    }
}

TEST(MarkingEditorInsert, FullListRefusesWithAMessageAndChangesNothing)
{
    // Peak numbers are kept in a byte in the references, so 255 is the highest possible. The added
    // peaks start at 2110 and later, outside the window of 1800 samples and far from the click at
    // 510.
    Editor e(10);
    e.p.peaks.peakCount = 255;
    for (int k = 11; k <= 255; ++k) {
        e.p.peaks.peakStart[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(2000 + 10 * k);
        e.p.peaks.peakEnd[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(2005 + 10 * k);
        e.p.peaks.peakName[static_cast<std::size_t>(k)] = QStringLiteral("?");
    }
    const PeakTable before = e.p.peaks;
    chooseEditCommand(e.p, 'I');
    e.click(510);
    // The first click is already refused, with one message, and the borders are not asked for.
    EXPECT_EQ(e.told, QStringList{peakListFullMessage()});
    EXPECT_EQ(e.p.peaks.peakCount, 255);
    EXPECT_EQ(e.p.peaks.peakStart, before.peakStart);
    EXPECT_EQ(e.p.state.editCommand, 0);
}

TEST(MarkingEditorBorders, RightBorderLeftOfTheLeftMakesAPeakTwoSamplesWide)
{
    Editor e;
    chooseEditCommand(e.p, 'C');
    e.click(200);
    EXPECT_EQ(e.p.view.editPeak, 2);
    // 231 is column 77 at three samples a column, so the borders can be compared exactly. The
    // right click at 222 lies before it, and the end becomes 231 + 2 = 233.
    e.click(231);
    e.click(222);
    EXPECT_EQ(e.p.peaks.peakStart[2], 231);
    EXPECT_EQ(e.p.peaks.peakEnd[2], 233);
    EXPECT_EQ(e.p.peaks.peakCount, 10);
}

TEST(MarkingEditorGroups, DeclaredGroupSurvivesInGroupEditingAndIsRederivedInCorrection)
{
    Editor e(10, 3);
    chooseEditCommand(e.p, 'I');
    e.click(410);  // inside peak 4
    EXPECT_EQ(e.p.view.editPrompt, QStringLiteral("Укажите последний пик"));
    e.click(710);  // inside peak 7
    EXPECT_EQ(e.kinds(3, 8), QStringLiteral("MBGGEM"));
    EXPECT_EQ(e.p.view.editPrompt, QStringLiteral("Группы пиков"));

    // in correction mode every finish derives the kinds from the borders: these peaks lie apart
    e.p.state.viewState = 2;
    // Only peak 1 gets new borders here, 100 and 120, yet the group at 4 to 7 is lost too, because
    // the kinds of the whole list are derived again.
    chooseEditCommand(e.p, 'C');
    e.click(100);
    e.click(100);
    e.click(120);
    EXPECT_EQ(e.kinds(3, 8), QStringLiteral("MMMMMM"));
}

TEST(MarkingEditorGroups, LastClickOnOrBeforeTheFirstPeakOnlyMarksItsStart)
{
    // 410 is the first peak itself and 210 an earlier one. Neither gives a group end, so peak 4
    // becomes B and no E is set.
    for (int last : {410, 210}) {
        Editor e(10, 3);
        chooseEditCommand(e.p, 'I');
        e.click(410);
        e.click(last);
        EXPECT_EQ(e.kinds(1, 6), QStringLiteral("MMMBMM")) << last;
    }
}

TEST(MarkingEditorGroups, DissolvingRunsToTheFirstGroupEndFromThePeakClicked)
{
    // The group is peaks 4 to 6 and the letters shown are those of peaks 2 to 8. A click at 510
    // picks peak 5, so 5 and 6 turn into M and the B of peak 4 is left alone.
    const struct {
        int click;
        const char* after;
    } cases[] = {
        {310, "MMMMMMM"},  // a single peak before the group: the whole following group too
        {510, "MMBMMMM"},  // an inner peak: the group's first part keeps its kinds
        {710, "MMBGEMM"},
        {50, "MMBGEMM"},   // no peak there: nothing changes
    };
    for (const auto& c : cases) {
        Editor e(10, 3);
        for (int k = 1; k <= 10; ++k) e.p.peaks.peakKind[static_cast<std::size_t>(k)] = 'M';
        e.p.peaks.peakKind[4] = 'B';
        e.p.peaks.peakKind[5] = 'G';
        e.p.peaks.peakKind[6] = 'E';
        chooseEditCommand(e.p, 'D');
        e.click(c.click);
        EXPECT_EQ(e.kinds(2, 8), QString::fromLatin1(c.after)) << c.click;
    }
}

TEST(MarkingEditorReference, NameMovesToTheRightPeakWithItsReference)
{
    // Fifteen peaks, because both 12 and 14 must exist; the last starts at 1500, still inside the
    // window.
    Editor e(15);
    e.p.view.viewEndSec = 180;
    e.reference(1, QStringLiteral("толуол"), 12);
    chooseEditCommand(e.p, 'R');
    // The first click names the peak that wrongly holds the reference, the second the one that
    // should get it.
    e.click(1210);  // nearest apex: peak 12
    EXPECT_EQ(e.p.view.editPrompt, QStringLiteral("Укажите верный пик"));
    e.click(1400);  // nearest start: peak 14
    EXPECT_EQ(e.p.peaks.peakName[12], QStringLiteral("?"));
    EXPECT_EQ(e.p.peaks.peakName[14], QStringLiteral("толуол"));
    EXPECT_EQ(e.p.refs.referencePeakNo[1], 14);
}

TEST(MarkingEditorInsert, PendingInsertionDoesNotOutliveItsChromatogram)
{
    Editor e;
    chooseEditCommand(e.p, 'I');
    e.click(510);
    resetViewForNewChromatogram(e.p);  // another chromatogram is processed meanwhile
    // Turning the editor off normally takes back a half-made insertion. Here that would bring the
    // old list of ten peaks into a chromatogram that has two.
    e.p.peaks.peakCount = 2;
    e.p.state.viewState = 2;
    toggleMarkingEditor(e.p);
    EXPECT_EQ(e.p.peaks.peakCount, 2);
}
