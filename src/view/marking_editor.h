#pragma once
// Correcting the marking by hand on the picture: delete a peak, insert one by its two borders,
// move a peak's borders, declare or dissolve groups of unresolved peaks, move a reference name to
// another peak. A command is chosen by its button or key and then given by clicks, each acting at
// the ruler's sample; the prompt for the next click is p.view.editPrompt (Label8).
#include <QString>

namespace ze6r {
struct Program;

// editCommand values: the pending step of the current command.
namespace edit {
constexpr int kDelete = 1;
constexpr int kInsertPlace = 2, kInsertLeft = 3, kInsertRight = 4;
constexpr int kBorderPeak = 5, kBorderLeft = 6, kBorderRight = 7;
constexpr int kDissolve = 10;
constexpr int kGroupFirst = 12, kGroupLast = 13;
constexpr int kReferenceFrom = 20, kReferenceTo = 21;
}  // namespace edit

// K, SpeedButton12, and Esc in states 2 and 3: state 1 becomes 2, states 2 and 3 become 1.
// Returns false when the state was none of these.
bool toggleMarkingEditor(Program& p);
// G, SpeedButton21: group editing (state 3) from states 1 and 2.
bool enterGroupEditing(Program& p);
// D, I, C, R: the command of the letter in the current state. Returns false when the letter has
// no command there. A pending insertion is given up first.
bool chooseEditCommand(Program& p, char letter);
// The sample index of a click: the ruler's column in the current window.
int clickPoint(const Program& p);
// A click on the picture (the ruler already moved there): the next step of the pending command.
// Does nothing unless viewState is 2 or 3 and a command is pending. Returns true when it acted.
bool editorClick(Program& p);
// An insertion given up before its right border puts the peak list back as it was.
void abandonPendingInsertion(Program& p);

// The message shown when an insertion finds the peak list full.
QString peakListFullMessage();

}  // namespace ze6r
