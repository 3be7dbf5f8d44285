#pragma once
// Reference peaks: placing the references of the current standard on a freshly marked
// chromatogram, the archive pp (in SPACE) that keeps one reference list per standard, and the
// edits of the reference list window.
//
// pp holds sections, one per standard: a key line (the 62-character standard key, beginning with
// "#") and entry lines up to the next "#" line. Entry line: I(peak,4), F(time s,7,1), blank,
// peak kind, blank, height mV F(7,3) (E(7) above 1000), F(H/Hprev,9,3), F(H/Hnext,9,3),
// F(apex position between the neighbours,6,3), blank, English name, blank, Russian name.
// Characters 12-46 are informational; readers take the peak number, the time and the names.
// The section written last is always the first of the file.
#include "identification/references.h"

#include <QString>
#include <QStringList>

namespace ze6r {

struct Program;

// Below this many peaks the references are not looked for.
constexpr int kMinPeaksForReferences = 50;

QString referenceArchivePath(const Program& p);   // SPACE/pp

// Index of the key line of the section of key in pp's lines, -1 when there is none.
int findReferenceSection(const QStringList& ppLines, const QString& key);
// The entries of the section whose key line is at index keyLine (at most 16 are taken).
ReferenceList readReferenceSection(const QStringList& ppLines, int keyLine, bool russian);
// One entry line of pp for peak k, with the names as given.
QString referenceEntryLine(const Program& p, int k, const QString& englishName,
                           const QString& russianName);

// Places the references of the current standard on the peaks (every name "?" on entry).
// Fewer than 50 peaks: nothing at all. Conditions without a section in pp: "Новая методика" and
// a new section copied from the first one. Sets processingBlocked 0, or 2 on failure with the
// message that says why; references placed on peaks out of the list's order are a failure too.
// A reference expected past the last marked peak is still put on the nearest peak left, and
// marked so that saveReferences does not archive it. Throws IoError on a file failure.
void identifyReferences(Program& p);
// Writes the named peaks as the current standard's section, first in pp, writes stt, and reads
// the section back into the reference list. With no named peak pp and stt stay and the list
// becomes empty. References that could not be placed (expected past the last marked peak, or on
// peaks out of the list's order) are not written either: pp, stt and the list stay, the message
// names the reference, and the result is false. Throws IoError on a file failure.
bool saveReferences(Program& p);

// Reference list window edits. Rows are 1-based; row referenceCount + 1 is the empty row.
// Deletes reference r unless it is the empty row or the main reference; saves the list.
// Returns whether anything changed.
bool deleteReference(Program& p, int r);
struct ReferenceChoice {
    QString name;   // library name
    QString label;  // "C" + n for the normal paraffins, else empty
};
// Inserts a new reference before row r (or appends at the empty row) and returns the substances
// that may stand between its neighbours. A list already holding 16 references refuses with a
// message and returns no choice (inserted is then false).
QList<ReferenceChoice> insertReference(Program& p, int r, bool* inserted = nullptr);
// Gives the inserted reference r its name and the name of its peak, and saves the list.
void chooseReferenceName(Program& p, int r, const QString& name);

}  // namespace ze6r
