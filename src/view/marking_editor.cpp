/*
 * Edits the peak marking by clicks on the picture, single peaks in view state 2 and peak groups in
 * view state 3. A letter picks a command, which is kept in editCommand with its prompt;
 * editorClick then turns the ruler position into a sample and carries out the step. Commands of
 * several clicks move on through setCommand and remember their peak in editPeak or editFirstPeak,
 * and finish closes them. An insertion stays half done between its clicks, so a change of mode or
 * command first calls abandonPendingInsertion. Peaks and references are numbered from 1, and 0
 * stands for no peak.
 */
#include "view/marking_editor.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/numbers.h"
#include "common/real6.h"
#include "marking/detection.h"
#include "view/plot.h"

#include <algorithm>
#include <cstdlib>

namespace ze6r {

namespace {

QString basePrompt(const Program& p)
{
    return p.state.viewState == 3 ? QStringLiteral("Группы пиков") : QStringLiteral("Исправление разметки");
}

// The step and its prompt are set together, so the text shown matches what the next click does.
// Prompts are UTF-8 bytes, hence fromUtf8.
void setCommand(Program& p, int command, const char* prompt)
{
    p.state.editCommand = static_cast<std::uint8_t>(command);
    p.view.editPrompt = QString::fromUtf8(prompt);
}

// Retention time of peak k from its apex sample: apex 600 with decimation 5 and adcFrequency 10
// gives 300. The apex is widened first, so the quotient keeps its fraction.
long double retentionSec(const Program& p, int k)
{
    return toReal6(static_cast<long double>(p.peaks.peakApex[static_cast<std::size_t>(k)]) * p.chrom.decimation / p.chrom.adcFrequency);
}

// Nearest by absolute distance in samples; the lowest number wins a tie; 0 without peaks.
template <typename Of>
int nearestPeak(const Program& p, int point, Of of)
{
    int best = 0;
    long best_d = 0;
    for (int k = 1; k <= p.peaks.peakCount; ++k) {
        const long d = std::labs(static_cast<long>(of(k)) - point);
        // best == 0 lets the first peak in whatever its distance. The strict comparison keeps the
        // earlier one afterwards: with borders at 100 and 200, point 150 is 50 away from both and
        // peak 1 stays.
        if (best == 0 || d < best_d) {
            best = k;
            best_d = d;
        }
    }
    return best;
}

int nearestStart(const Program& p, int point)
{
    return nearestPeak(p, point, [&](int k) { return p.peaks.peakStart[static_cast<std::size_t>(k)]; });
}

int nearestApex(const Program& p, int point)
{
    return nearestPeak(p, point, [&](int k) { return p.peaks.peakApex[static_cast<std::size_t>(k)]; });
}

// The highest-numbered peak containing point (touching peaks share a border sample); 0 for none.
int lastContaining(const Program& p, int point)
{
    // Both borders count as inside, and the scan runs down from the end: with peaks 100-200 and
    // 200-300, point 200 gives peak 2.
    for (int k = p.peaks.peakCount; k >= 1; --k)
        if (p.peaks.peakStart[static_cast<std::size_t>(k)] <= point && point <= p.peaks.peakEnd[static_cast<std::size_t>(k)]) return k;
    return 0;
}

// Matches by name and not by referencePeakNo, so a peak counts as a reference as soon as its name
// equals one in the reference list.
bool carriesReference(const Program& p, int k)
{
    for (int r = 1; r <= p.refs.referenceCount; ++r)
        if (p.peaks.peakName[static_cast<std::size_t>(k)] == p.refs.referenceName[static_cast<std::size_t>(r)]) return true;
    return false;
}

// References on peaks from `from` on follow their peak to its new number.
void renumberReferences(Program& p, int from, int by)
{
    for (int r = 1; r <= p.refs.referenceCount; ++r) {
        auto& no = p.refs.referencePeakNo[static_cast<std::size_t>(r)];
        if (no >= from) {
            no = static_cast<std::uint8_t>(no + by);
            p.refs.referenceTime[static_cast<std::size_t>(r)] = retentionSec(p, no);
        }
    }
}

// A peak that carries a reference name is left in place without a message. Otherwise the later
// peaks close the gap, and the references are renumbered last, because their times are read from
// the table at the new numbers.
void deletePeak(Program& p, int k)
{
    if (carriesReference(p, k)) return;
    PeakTable& t = p.peaks;
    // Ascending order reads entry J + 1 before it is overwritten itself. For the last peak the
    // loop does not run, and lowering the count is enough.
    for (int j = k; j <= t.peakCount - 1; ++j) {
        const auto J = static_cast<std::size_t>(j);
        t.peakApex[J] = t.peakApex[J + 1];
        t.peakStart[J] = t.peakStart[J + 1];
        t.peakEnd[J] = t.peakEnd[J + 1];
        t.peakName[J] = t.peakName[J + 1];
        t.peakNameSource[J] = t.peakNameSource[J + 1];
    }
    --t.peakCount;
    renumberReferences(p, k, -1);
}

// Opens a slot for the new peak but leaves peakCount as it was: until the right border is clicked,
// the old last peak stands one past the count. The backup is taken before anything moves, so the
// insertion can be dropped whole. A full list returns false with nothing changed.
bool makeRoom(Program& p, int point)
{
    PeakTable& t = p.peaks;
    if (t.peakCount >= kMaxPeaks) {
        p.ui.inform(peakListFullMessage());
        return false;
    }
    p.view.insertionBackup = std::make_shared<PeakTable>(t);
    // The new peak goes after those that end before the point: with ends 100, 200 and 300, point
    // 150 gives place 2. A point inside a peak puts the new one in front of it.
    int place = 1;
    for (int k = 1; k <= t.peakCount; ++k)
        if (t.peakEnd[static_cast<std::size_t>(k)] < point) ++place;
    // Runs downwards so that no entry is overwritten before it is copied. The highest write is
    // peakCount + 1, which the check above keeps within kMaxPeaks.
    for (int j = t.peakCount; j >= place; --j) {
        const auto J = static_cast<std::size_t>(j);
        t.peakStart[J + 1] = t.peakStart[J];
        t.peakEnd[J + 1] = t.peakEnd[J];
        t.peakApex[J + 1] = t.peakApex[J];
        t.peakKind[J + 1] = t.peakKind[J];
        t.peakName[J + 1] = t.peakName[J];
        t.peakNameSource[J + 1] = t.peakNameSource[J];
    }
    const auto P = static_cast<std::size_t>(place);
    t.peakName[P] = QStringLiteral("?");
    t.peakNameSource[P] = 0;
    t.peakKind[P] = 'M';
    t.peakStart[P] = t.peakEnd[P] = t.peakApex[P] = static_cast<std::uint16_t>(std::max(point, 1));
    p.view.editPeak = static_cast<std::uint8_t>(place);
    return true;
}

// Sets kinds to 'M' up to and including the first 'E', or to the end of the list if there is none.
// From the first peak of B G E B, the three peaks of that group change and the next 'B' stays.
void dissolve(Program& p, int from)
{
    PeakTable& t = p.peaks;
    for (int k = from; k <= t.peakCount; ++k) {
        const char was = t.peakKind[static_cast<std::size_t>(k)];
        t.peakKind[static_cast<std::size_t>(k)] = 'M';
        if (was == 'E') break;
    }
}

void moveReferenceName(Program& p, int from, int to)
{
    PeakTable& t = p.peaks;
    // Copied before the slot is overwritten; if both clicks hit the same peak, it gets its name
    // back.
    const QString name = t.peakName[static_cast<std::size_t>(from)];
    t.peakName[static_cast<std::size_t>(from)] = QStringLiteral("?");
    t.peakName[static_cast<std::size_t>(to)] = name.left(32);
    for (int r = 1; r <= p.refs.referenceCount; ++r) {
        if (p.refs.referenceName[static_cast<std::size_t>(r)] == name) {
            p.refs.referencePeakNo[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(to);
            // Put on its peak by the analyst: where the search expected it no longer matters.
            p.refs.referenceExpectedPastMarking[static_cast<std::size_t>(r)] = 0;
            break;
        }
    }
    p.ui.redraw();
}

// Ends a command, whether it changed anything or not. Dropping the backup makes the table final: a
// later abandonPendingInsertion then has nothing to restore.
void finish(Program& p)
{
    p.view.insertionBackup.reset();
    p.state.secondaryLoad = false;
    // a command is still pending while the levels are measured, so the names stay
    if (p.state.editCommand == 0) p.state.editCommand = 1;
    recomputePeakLevels(p);
    // Not run in view state 3, where the clicks themselves set the kinds.
    if (p.state.viewState == 2) deriveGroupKinds(p);
    p.ui.redraw();
    p.view.editPrompt = basePrompt(p);
    p.state.editCommand = 0;
}

// Clamped before the narrowing cast: a click left of the first sample, say -5, would otherwise
// wrap to 65531.
std::uint16_t pointSample(int point) { return static_cast<std::uint16_t>(std::clamp(point, 1, kMaxSamples)); }

}  // namespace

QString peakListFullMessage() { return QStringLiteral("В списке уже 255 пиков: новый пик вставить нельзя"); }

// Puts the whole peak table back as it was before makeRoom. The references need no restoring,
// since they are renumbered only with the last click of an insertion. Does nothing when no
// insertion is pending.
void abandonPendingInsertion(Program& p)
{
    if (p.view.insertionBackup) {
        p.peaks = *p.view.insertionBackup;
        p.view.insertionBackup.reset();
    }
}

// Goes from 1 to 2, and from either editing state back to 1. False means that nothing was changed,
// and the caller then skips its refresh.
bool toggleMarkingEditor(Program& p)
{
    const std::uint8_t s = p.state.viewState;
    if (s < 1 || s > 3) return false;
    // Corrected marks are saved into the file by the peak table: they must be marks of its signal.
    if (s == 1 && !signalMaySave(p, QStringLiteral("Исправление разметки недоступно"))) return false;
    abandonPendingInsertion(p);
    p.state.editCommand = 0;
    if (s == 1) {
        p.state.viewState = 2;
        p.helpTopic = 14;
        p.view.editPrompt = QStringLiteral("Исправление разметки");
    } else {
        p.state.viewState = 1;
        p.helpTopic = 12;
    }
    return true;
}

bool enterGroupEditing(Program& p)
{
    if (p.state.viewState != 1 && p.state.viewState != 2) return false;
    abandonPendingInsertion(p);
    p.state.editCommand = 0;
    p.state.viewState = 3;
    p.helpTopic = 15;
    p.view.editPrompt = QStringLiteral("Группы пиков");
    return true;
}

bool chooseEditCommand(Program& p, char letter)
{
    const std::uint8_t s = p.state.viewState;
    if (s < 1 || s > 3) return false;
    const bool groups = s == 3;
    int command = 0;
    const char* prompt = "";
    switch (letter) {
    case 'D':
        command = groups ? edit::kDissolve : edit::kDelete;
        prompt = groups ? "Укажите первый пик" : "Укажите пик";
        break;
    case 'I':
        command = groups ? edit::kGroupFirst : edit::kInsertPlace;
        prompt = groups ? "Укажите первый пик" : "Укажите место";
        break;
    case 'C':
        if (groups) return false;
        command = edit::kBorderPeak;
        prompt = "Укажите пик";
        break;
    case 'R':
        command = edit::kReferenceFrom;
        prompt = "Укажите исправляемый пик";
        break;
    default: return false;
    }
    // Only after the letter is accepted: an unknown letter, or C in group editing, leaves a
    // pending insertion as it is.
    abandonPendingInsertion(p);
    setCommand(p, command, prompt);
    return true;
}

// Sample under the ruler: with 2.5 points per pixel, rulerX 140, plotLeft 40 and a window starting
// at 1000, the result is 250 + 1000 = 1250. It is not limited to the signal; pointSample does that
// for the borders.
int clickPoint(const Program& p)
{
    const ViewState& v = p.view;
    return static_cast<int>(nearestInt(v.pointsPerPixel * (static_cast<int>(v.rulerX) - static_cast<int>(v.plotLeft)))) + v.windowStartPoint;
}

// Carries out one step of the pending command. True means that the click was taken, even if it
// found no peak; false means that no command was waiting or the view is not in an editing state.
bool editorClick(Program& p)
{
    const std::uint8_t s = p.state.viewState;
    if ((s != 2 && s != 3) || p.state.editCommand == 0) return false;
    computeWindowPoints(p);
    const int point = clickPoint(p);
    PeakTable& t = p.peaks;
    switch (p.state.editCommand) {
    case edit::kDelete: {
        const int k = nearestStart(p, point);
        if (k > 0) {
            p.view.editPeak = static_cast<std::uint8_t>(k);
            deletePeak(p, k);
        }
        finish(p);
        break;
    }
    case edit::kInsertPlace:
        if (makeRoom(p, point))
            setCommand(p, edit::kInsertLeft, "Левая граница");
        else
            finish(p);
        break;
    case edit::kInsertLeft:
        t.peakStart[p.view.editPeak] = pointSample(point);
        setCommand(p, edit::kInsertRight, "Правая граница");
        break;
    case edit::kInsertRight: {
        const auto k = p.view.editPeak;
        t.peakEnd[k] = pointSample(point);
        // A right border at or before the left one is moved to two samples after it: left 500 and
        // right 480 give 502.
        if (t.peakEnd[k] <= t.peakStart[k]) t.peakEnd[k] = static_cast<std::uint16_t>(t.peakStart[k] + 2);
        // From here the shifted last peak is inside the count again.
        ++t.peakCount;
        // the references follow their peaks once the new peak is in the list
        renumberReferences(p, k, +1);
        finish(p);
        break;
    }
    case edit::kBorderPeak: {
        const int k = nearestStart(p, point);
        if (k == 0) {
            finish(p);
            break;
        }
        p.view.editPeak = static_cast<std::uint8_t>(k);
        setCommand(p, edit::kBorderLeft, "Левая граница");
        break;
    }
    case edit::kBorderLeft:
        t.peakStart[p.view.editPeak] = pointSample(point);
        setCommand(p, edit::kBorderRight, "Правая граница");
        break;
    case edit::kBorderRight: {
        const auto k = p.view.editPeak;
        t.peakEnd[k] = pointSample(point);
        if (t.peakEnd[k] <= t.peakStart[k]) t.peakEnd[k] = static_cast<std::uint16_t>(t.peakStart[k] + 2);
        finish(p);
        break;
    }
    case edit::kDissolve: {
        const int k = lastContaining(p, point);
        if (k > 0) {
            p.view.editPeak = static_cast<std::uint8_t>(k);
            dissolve(p, k);
        }
        finish(p);
        break;
    }
    case edit::kGroupFirst: {
        const int k = lastContaining(p, point);
        if (k == 0) {
            finish(p);
            break;
        }
        p.view.editFirstPeak = static_cast<std::int16_t>(k);
        t.peakKind[static_cast<std::size_t>(k)] = 'B';
        setCommand(p, edit::kGroupLast, "Укажите последний пик");
        break;
    }
    case edit::kGroupLast: {
        const int last = lastContaining(p, point);
        // A group needs at least two peaks, and a click outside the peaks gives 0 and fails here
        // too. With first 2 and last 5, peak 2 is already 'B', 3 and 4 become 'G' and 5 becomes
        // 'E'.
        if (last >= p.view.editFirstPeak + 1 && last <= t.peakCount) {
            t.peakKind[static_cast<std::size_t>(last)] = 'E';
            for (int k = p.view.editFirstPeak + 1; k < last; ++k) t.peakKind[static_cast<std::size_t>(k)] = 'G';
        }
        finish(p);
        break;
    }
    case edit::kReferenceFrom: {
        const int k = nearestApex(p, point);
        if (k == 0) {
            finish(p);
            break;
        }
        p.view.editFirstPeak = static_cast<std::int16_t>(k);
        setCommand(p, edit::kReferenceTo, "Укажите верный пик");
        break;
    }
    case edit::kReferenceTo: {
        const int right = nearestStart(p, point);
        if (right > 0) moveReferenceName(p, p.view.editFirstPeak, right);
        finish(p);
        break;
    }
    default: p.state.editCommand = 0; return false;
    }
    return true;
}

}  // namespace ze6r
