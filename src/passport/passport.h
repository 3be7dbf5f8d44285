#pragma once
// The passport of the chromatogram: its dictionaries, the texts of the passport grid, the
// printable pasp.txt and the column temperature program drawn under the signal.
#include <QString>
#include <QStringList>

#include <array>

namespace ze6r {
struct Program;
struct PassportValues;

constexpr int kPassportRows = 17;
constexpr int kPassportLabelWidth = 28;

// Line `code` (1-based) of the dictionary programDir/SPACE/<dictionary>. Only the low 8 bits of
// the code count. Code 0 (no line chosen) and a line beyond the end give "". Throws IoError when
// the dictionary is missing or unreadable.
QString readDictionaryLine(Program& p, const QString& dictionary, int code);
// Every line of a dictionary, as the passport window offers them for choosing (at most 64).
QStringList readDictionary(Program& p, const QString& dictionary);
constexpr int kMaxDictionaryChoices = 64;

// The value texts of the 17 passport rows, computed from the chromatogram.
QStringList passportValues(const Program& p);
// The labels of the 17 rows: regn.txt lines 2-14 for rows 0-12, lines 16-17 for rows 13-14,
// fixed texts for rows 15 and 16. Throws IoError when regn.txt is missing.
QStringList passportLabels(Program& p);

// The dictionary a row chooses from ("" for rows edited as text or not at all).
QString passportDictionary(int row);
// Whether an edit of the value of this row counts as a change of the passport (the record
// length, the frequency and the peak count do not).
bool passportRowMarksChange(int row);
// Whether the value of this row is edited as free text.
bool passportRowIsText(int row);
// Sets the code of a dictionary row to the chosen position + 1 (position 0-based).
void choosePassportLine(Program& p, int row, int position);

// The passport as its window last showed it: the value texts and the codes of the dictionary
// rows (detector, gas, column, temperature program, mixture).
struct PassportShown {
    QStringList values;
    std::array<int, 5> codes{};
    bool operator==(const PassportShown&) const = default;
};
PassportShown passportShown(const Program& p, const QStringList& values);
// Whether the grid's texts (17 cells) and the codes now in the chromatogram differ from what was
// shown in a row whose edit counts as a change: a cell opened and left as it was, or a list
// opened and closed, is no change.
bool passportEdited(const Program& p, const PassportShown& shown, const QStringList& cells);

// The record the passport save writes, from the texts of the grid (17 cells, row order) and the
// codes the choices left in the chromatogram. False, with the reason told to the user, when a
// value cannot be written into a file header (a factor or frequency of 0 or below).
bool passportFromGrid(Program& p, const QStringList& cells, PassportValues& v);

// Asks the passport window to show the passport again.
void showPassport(Program& p);
// Writes programDir/pasp.txt: one line per row, the label padded to 28 characters (a longer
// label is cut to 28) followed by the value. Throws IoError when it cannot be written.
void writePassportText(Program& p);

// Parses the temperature-program line of the passport into p.temp, using chrom.totalSeconds for
// the end of the record.
void parseTemperatureProgram(Program& p, const QString& tempLine);

}  // namespace ze6r
