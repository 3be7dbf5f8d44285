#pragma once
// The peak table: the marked chromatogram's peaks named from the substance library, measured,
// quantified with the library's response factors and densities, written to tabl.txt for the
// other windows and shown in the main window's grid.
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ze6r {

struct Program;

// Quantitation starts here, and the first identification segment is anchored here (a virtual
// reference whose measured and library times are both 210 s).
constexpr long double kQuantitationStartSec = 210.0L;

// Retention time of peak k in seconds: t(peakApex[k]).
long double peakTimeSec(const Program& p, int k);
// Path of tabl.txt in the program directory.
QString peakTablePath(const Program& p);

// Enter / "Далее: таблица пиков (Enter)": does nothing unless viewState is 1. Stores the marking
// and the references, removes the baseline, names the peaks, cuts the table at the last
// reference, measures, quantifies, writes tabl.txt and leaves viewState 4. The grid and the
// main window's buttons are the caller's (see peak_table_grid). Throws IoError on a file failure;
// what was done before it stays done.
void buildPeakTable(Program& p);

// The steps of buildPeakTable. Those that read the library read piano.dat, or take its lines
// when the caller has read them already.
void subtractBaseline(Program& p);
void identifyPeaks(Program& p);
void identifyPeaks(Program& p, const QStringList& library);
void cutAtLastReference(Program& p);
void measureAreas(Program& p);
// Returns the number of peaks whose weighted areas were computed: peakCount, or the peak before
// the first named peak whose name is not found further down the library. The peaks from there on
// get the weighted area 0 and add nothing to the totals.
int computeConcentrations(Program& p);
int computeConcentrations(Program& p, const QStringList& library);
// Rewrites tabl.txt and refills the group sums; returns the number of peak rows written.
int writePeakTableText(Program& p);
int writePeakTableText(Program& p, const QStringList& library);

// The texts of the main window's grid: one row per peak, 8 columns.
struct PeakTableView {
    QString caption;    // StaticText1
    QString fileLabel;  // Label5: folder, file name and the file's modification time
    QStringList headings;
    std::vector<std::array<QString, 8>> rows;  // rows[k - 1] is peak k
};
// The grid's texts; also sets peakNameSource 0 for every unnamed peak. Heights and areas are
// shown with the range gain; the percentages are those of the rows of tabl.txt (empty for a
// peak that has no row there).
PeakTableView fillPeakTableGrid(Program& p);

// After a name changed in the table: concentrations, tabl.txt and the picture are redone, and the
// main window is asked to show the grid again.
void recomputeAfterNameChange(Program& p);
// Double click or d on the substance cell of peak k: the peak becomes "?" and the table is redone.
void clearPeakName(Program& p, int k);

}  // namespace ze6r
