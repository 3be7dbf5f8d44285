#pragma once
// The substance library piano.dat: its standards section (one standard key per line), the
// separator line beginning with "-", and the substance lines in order of increasing retention.
// Every reader of the library takes a substance's fields through the functions below, so that
// the character positions live in one place.
//
// Substance line (file positions, 1-based):
//   1-32 English name, 33-64 Russian name, 65 group letter, 66-67 carbon number,
//   68-77 retention index F(10,2), 78-83 response factor F(6,3), 84-93 molecular weight F(10,3),
//   94-101 density F(8,4), 102-110 boiling point F(9,2), 111-115 octane number F(5,0),
//   116+8k marker ("*" measured, blank interpolated), 117+8k..123+8k time of standard k F(7,1).
// A reduced line is the line in the chosen language: its name field is 1-32 and every later field
// sits 32 characters to the left of its file position.
#include <QString>
#include <QList>
#include <QStringList>

#include <QHash>

#include <array>
#include <memory>
#include <vector>

namespace ze6r {

struct Program;

// Length of a standard key and the part of it that tells two standards apart.
constexpr int kStandardKeyLength = 62;
constexpr int kStandardKeyCompared = 48;
// First file position of the standard fields, and the width of one field.
constexpr int kStandardFieldStart = 116;
constexpr int kStandardFieldWidth = 8;
// The standard fields carried by the library window (128 characters).
constexpr int kMaxStandardFields = 16;

// The 62-character key of the loaded chromatogram's conditions:
// "#", I(detector,2), I(carrier gas,2), I(column,3), temperature program text (4),
// the six passport numbers (4 each), "   0", "   0", I(sm code,4), E(passport factor,10),
// " 4", I(range exponent,2).
QString buildStandardKey(const Program& p);
// Two keys (or a key and a pp/piano.dat line) denote the same standard when their first 48
// characters are equal.
bool sameStandard(const QString& a, const QString& b);
// A line beginning with "-" ends the standards section.
bool isSeparatorLine(const QString& line);

struct StandardColumn {
    int k = 0;           // column number of the standard whose times are used
    bool found = false;  // the conditions are in the archive
};

// Looks the key up among the standard lines at the top of lines (the library as read with
// readTextLines). A match gives (its position, found). Otherwise the last standard is used:
// (number of standard lines - 1, not found), or (0, not found) when there is none. When the
// lines end before a separator, their end acts as one. *firstSubstanceLine, when given, receives
// the index of the first substance line (lines.size() when there is none): a reader goes on from
// there and meets substance lines only.
StandardColumn findStandardColumn(const QStringList& lines, const QString& key,
                                  int* firstSubstanceLine = nullptr);
StandardColumn findStandardColumn(const QStringList& lines, const Program& p,
                                  int* firstSubstanceLine = nullptr);
// The index of the first substance line (after the separator); lines.size() when there is none.
int firstSubstanceLine(const QStringList& lines);
// The conditions a standard key stands for, as the analyst reads them: "детектор 1, газ 1,
// колонка 1, программа 1, паспорт 250 300 2 310 150 1, смесь 1".
QString describeStandardKey(const QString& key);

// The library name: the name field of the chosen language (33-64 Russian, 1-32 English) up to,
// not including, its first blank. A name therefore never holds a blank.
QString libraryName(const QString& line, bool russian);
// The line reduced to the chosen language: Russian drops the first 32 characters; English keeps
// 1-32 and continues from file position 65.
QString reduceLine(const QString& line, bool russian);

// Readers of a reduced line.
QChar groupLetter(const QString& reduced);          // position 33 (P I A N O X); blank when short
int carbonNumber(const QString& reduced);           // 3 characters from 34, cut at the first blank
long double retentionIndex(const QString& reduced); // positions 38-45
long double responseFactor(const QString& reduced); // 46-51
long double molecularWeight(const QString& reduced);// 52-61
long double density(const QString& reduced);        // 62-69
long double boilingPoint(const QString& reduced);   // 71-78, the field 70-78 without its first character
int octaneNumber(const QString& reduced);           // 79-83, an integer
// Time in seconds of standard column k (positions 85+8k to 91+8k); 0 when the line ends earlier.
long double standardTime(const QString& reduced, int k);
// The marker of standard column k (position 84+8k): true for "*", a measured time.
bool standardTimeMeasured(const QString& reduced, int k);

// Time of standard column k read from a file line (positions 117+8k to 123+8k).
long double fileStandardTime(const QString& line, int k);
// Retention index read from a file line (positions 70-77).
long double fileRetentionIndex(const QString& line);

// The lines of the library file at path, for every reader of it. A number field of a substance
// line that no real can hold (2^127 and more, such as a factor of 1e308) is refused here with
// IoError naming the file, the line and the number, before any reader computes with it.
// Throws IoError also when the file cannot be read.
QStringList readLibraryLines(const QString& path);

// One substance line with its fields read once, each as the reader of the same name above reads
// it (the numbers sit at the same places in both languages' reduced lines).
struct LibrarySubstance {
    QString name[2];     // libraryName: [0] English, [1] Russian
    QString reduced[2];  // reduceLine: [0] English, [1] Russian
    QChar group;
    long double factor = 0;   // responseFactor
    long double dens = 0;     // density
    std::vector<long double> times;  // standardTime of every column the line has
    long double time(int k) const { return k >= 0 && k < int(times.size()) ? times[std::size_t(k)] : 0.0L; }
};

// The library lines decoded once, and every name found through a hash. Each action reads
// piano.dat through readLibraryLines and gets the same lines while the file is unchanged; their
// decoding is kept with them, so the library is decoded once while the file stays as it is.
class LibraryIndex {
public:
    explicit LibraryIndex(const QStringList& lines);
    const QStringList& lines() const { return lines_; }
    int firstSubstance() const { return first_; }
    int size() const { return int(lines_.size()); }
    // The substance of line i (first substance line <= i < size()).
    const LibrarySubstance& at(int i) const { return substances_[std::size_t(i - first_)]; }
    // The first substance line at or after from whose name in the language is name; -1 when
    // the library ends first.
    int find(const QString& name, bool russian, int from) const;

private:
    QStringList lines_;
    int first_ = 0;
    std::vector<LibrarySubstance> substances_;
    QHash<QString, int> firstOfName_[2];
    std::vector<int> nextOfName_[2];  // per substance: the next line of the same name, or -1
};
// The decoded form of these lines: kept for the last few libraries, so lines read again from an
// unchanged file are not decoded again.
std::shared_ptr<const LibraryIndex> libraryIndex(const QStringList& lines);

// Full path of piano.dat, piano.bak and stt in the program directory.
QString libraryPath(const Program& p);
QString libraryBackupPath(const Program& p);
QString activeStandardPath(const Program& p);

// Rewrites piano.dat with lines and keeps its former content as piano.bak. The new content goes
// into the temporary "z" first and is renamed over piano.dat; piano.bak is replaced by a copy of
// the old piano.dat before that, so a complete piano.dat exists at every moment and a library
// that never had a piano.bak is saved like any other. Throws IoError naming the file.
void replaceLibrary(const Program& p, const QStringList& lines);

// The library as the library window edits it. Substance cells: 0 name in the chosen language
// (32 characters), 1 group field (65-67), 2 index (68-77), 3 response factor (78-83),
// 4 molecular weight (84-93), 5 density (94-101), 6 boiling point (102-110), 7 octane (111-115).
struct LibrarySubstanceRow {
    std::array<QString, 8> cells;
    QString otherName;  // the name field of the other language, written back unchanged
    QString tail;       // characters 116-243: the standard fields, written back unchanged
};
struct LibraryStandardRow {
    QString name;    // the sm dictionary name of the standard mixture (characters 45-48)
    QString status;  // "Акт" for the active standard, "Del" when marked for deletion, else empty
};
struct LibraryTable {
    QList<LibraryStandardRow> standards;
    QList<LibrarySubstanceRow> substances;
};
inline const QString kStandardDeleted = QStringLiteral("Del");
inline const QString kStandardActive = QStringLiteral("Акт");

// Reads piano.dat, the active standard of stt and the standard-mixture names of SPACE/sm (at most
// 64 lines, each cut to 32). A missing stt or sm only leaves the status or names empty; a missing
// piano.dat throws IoError.
LibraryTable loadLibraryTable(const Program& p);
// The new library: the standard lines of old not marked "Del", the separator, and one line per
// row with the numbers in their field formats and the standard fields of the kept standards
// (at most 16).
QStringList composeLibrary(const QStringList& old, const LibraryTable& table, bool russian);
// composeLibrary over the current piano.dat, written through replaceLibrary.
void saveLibraryTable(const Program& p, const LibraryTable& table);

}  // namespace ze6r
