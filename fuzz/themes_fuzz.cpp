// The results database: base.dat (the current theme) and a theme file, loaded as the window
// does. A theme that loads is saved and loaded again unchanged.
#include "fuzz_support.h"

#include "common/io_error.h"
#include "results/themes.h"

using namespace ze6r;
using namespace ze6r::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    auto p = freshProgram();
    if (data[0] & 1) {
        putFile(QStringLiteral("SPACE/base.dat"), data + 1, size - 1);
        try {
            readBaseDat(*p);
        } catch (const IoError& e) {
            check(e.message().contains(QStringLiteral("base.dat")), "a base.dat failure that does not name it", e.message());
        }
        check(p->theme.themeName.size() <= 16 && p->theme.themeUnit.size() <= 16, "a theme text longer than 16");
        restoreFile(QStringLiteral("SPACE/base.dat"));
        return 0;
    }
    putFile(QStringLiteral("SPACE/FUZZ.db"), data + 1, size - 1);
    p->theme.themeName = QStringLiteral("FUZZ");
    try {
        loadTheme(*p);
    } catch (const IoError& e) {
        check(p->theme.rowCount == 0, "a failed theme left rows on show", e.message());
        return 0;
    }
    ThemeState first = p->theme;
    p->theme.themeName = QStringLiteral("FUZZ2");
    saveTheme(*p);
    loadTheme(*p);
    // A row whose fields are all blank (its text lay beyond the theme's columns) is written as a
    // blank line, which holds no analysis: it is the one row that does not come back.
    auto blankRow = [&first](int r) {
        if (!first.rows[r].rowNumber.trimmed().isEmpty() || !first.rows[r].rowTime.trimmed().isEmpty()) return false;
        for (const QString& c : first.grid[r])
            if (!c.trimmed().isEmpty()) return false;
        return true;
    };
    for (int r = first.rowCount; r >= 1; --r) {
        if (!blankRow(r)) continue;
        first.rows.erase(first.rows.begin() + r);
        first.grid.eraseRow(static_cast<std::size_t>(r));
        --first.rowCount;
    }
    check(p->theme.rowCount == first.rowCount && p->theme.columnCount == first.columnCount,
          "a theme saved and loaded again has other rows or columns",
          QStringLiteral("%1x%2 -> %3x%4").arg(first.rowCount).arg(first.columnCount).arg(p->theme.rowCount).arg(p->theme.columnCount));
    // a cell is written in its full width: blanks after its text are the only difference
    auto trimmed = [](const QStringList& cells) {
        QStringList out;
        for (const QString& c : cells) out << c.trimmed();
        return out;
    };
    for (int r = 1; r <= first.rowCount; ++r)
        check(trimmed(p->theme.grid[r]) == trimmed(first.grid[r]), "a theme row changed by saving and loading",
              first.grid[r].join(QLatin1Char('|')) + QStringLiteral(" -> ") + p->theme.grid[r].join(QLatin1Char('|')));
    return 0;
}
