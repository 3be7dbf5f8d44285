#pragma once
// Themes of the results database: one text file per watched object in programDir/SPACE, one
// row per analysis, one column per quantity taken from the group composition (tablr.txt), and
// base.dat remembering the last theme. The operations behind the window "Накопление данных по
// результатам анализов"; they talk to the user only through p.ui.
#include <QString>
#include <QStringList>

namespace ze6r {

struct Program;

constexpr int kThemeHelpTopic = 22;
inline const QString kThemeRule = QStringLiteral("-------------------");
inline const QString kRowTime = QStringLiteral(" 12:00");
inline const QString kDeletedPrefix = QStringLiteral("DEL ");
inline const QString kSaveThemeQuestion = QStringLiteral("Файл темы изменен. Сохранить его?");
inline const QString kCandidatesPrompt = QStringLiteral("Отметьте двойным щелчком ненужные сторки");
inline const QString kNamePrompt = QStringLiteral("Назовите тему");
// The six group names of tablr.txt's lines 2-7, in group order.
const QStringList& themeGroupNames();

QString baseDatPath(const Program& p);
QString themePath(const Program& p, const QString& name);

// base.dat: kind, name, unit, reserve. read throws IoError when the file is missing.
void readBaseDat(Program& p);
void writeBaseDat(const Program& p);

// Reads themeName + ".db" into the theme state and the grid; the marks are cleared and the
// window returns to its table view. Throws IoError; the state is then unchanged.
void loadTheme(Program& p);
// Rewrites the theme file (crash-safe) without the rows marked for deletion.
void saveTheme(Program& p);
bool themeModified(const Program& p);

// Why a typed theme name cannot become a file name, or "" when it can.
QString themeNameProblem(const QString& name);

// The analysis number from the file text "folder/base name": the base name from its second
// character, cut before its first ".", without its last character, read as an integer (0 when
// that is not a whole number).
int analysisNumber(const QString& fileText);
// The first 22 characters of a new row: the number in 5 characters and a blank, today's date,
// " 12:00".
QString rowPrefix(const QString& fileText);

// The window's operations. Each throws IoError on a failed file operation; what was done before
// stays done.
void activateBaseWindow(Program& p);
void deactivateBaseWindow(Program& p);
void chooseTheme(Program& p);
void startNewTheme(Program& p);
void nameNewTheme(Program& p, const QString& typedName);
void addCurrentResult(Program& p);
// Marks or unmarks row r of the table or of the candidate list (r >= 1).
void toggleRowMark(Program& p, int r);

// Reads tabl.txt's first line and that chromatogram's comment into the current result. The
// comment becomes the program's comment when the file could be read; otherwise it is shown
// empty and the program's comment is kept.
void showCurrentResult(Program& p);

}  // namespace ze6r
