#pragma once
// Possible substances of a peak: the library substances that can lie between the two nearest
// named peaks around it, each with the retention time it would have in this chromatogram.
#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

namespace ze6r {

struct Program;

// At most this many candidates are listed.
constexpr int kMaxPossible = 60;

struct PossibleSubstance {
    QString name;       // library name
    long double predictedMin = 0;
    QString timeText;   // F(predicted minutes, 8, 2)
    QChar group;        // the group letter
};

struct PossibleList {
    std::vector<PossibleSubstance> rows;
    int closest = 0;  // 1-based row whose predicted time is nearest the peak's; 0 for an empty list
};

// The candidates for peak k. A reference peak gets an empty list. Before the first named peak the
// list starts after the library's "Метан" at 3.5 minutes. With no named peak after k the list runs
// to the end of the library and library seconds are taken to pass as the chromatogram's own.
// Throws IoError when the library cannot be read.
PossibleList listPossibleSubstances(const Program& p, int k);
// The same on the lines of piano.dat already read.
PossibleList listPossibleSubstances(const Program& p, int k, const QStringList& library);

// Every unnamed peak, and every peak named from an olefin line by identification, takes the
// closest candidate, marked doubtful ("!! "); names given earlier count as neighbours.
void refineUnidentifiedPeaks(Program& p);
void refineUnidentifiedPeaks(Program& p, const QStringList& library);

// A candidate chosen for peak k in the possible-substances window: the peak takes its name
// (olefin flag from its group letter) and the table is redone.
void choosePossibleSubstance(Program& p, int k, const PossibleSubstance& s);

}  // namespace ze6r
