/*
 * Carries out the user's import and export commands between dialogs, files and the program's
 * state. Import asks for files, converts each into the current data folder, reports on all of them
 * together and opens the first result. Each export first checks that its data has been computed,
 * then builds a table and hands it to one shared routine that writes, announces and opens it. A
 * refused export tells the user why and returns an empty path.
 */
#include "exchange/exchange_road.h"

#include "app/program.h"
#include "common/io_error.h"
#include "common/paths.h"
#include "exchange/csv_export.h"
#include "exchange/hrm_import.h"
#include "groups/boiling.h"
#include "marking/pipeline.h"

#include <QDir>
#include <QFileInfo>

namespace ze6r {

namespace {

QString tr8(const char* text) { return QString::fromUtf8(text); }

// With no data folder chosen, imports go into DATA itself.
QString currentDataFolder(const Program& p)
{
    QStringList parts{QStringLiteral("DATA")};
    if (!p.chrom.dataFolder.isEmpty()) parts << p.chrom.dataFolder;
    return joinCi(p.programDir, parts);
}

// The order matters: the directory must exist before writing, and the file is announced and opened
// only once writeCsv has returned without throwing. A file already there under the same name is
// replaced.
QString exportTo(Program& p, const QString& name, const CsvTable& table)
{
    if (!QDir().mkpath(p.documentsDir)) throwIoError(p.documentsDir, tr8("не удалось создать каталог документов"));
    const QString path = QDir(p.documentsDir).filePath(name);
    writeCsv(path, table);
    p.ui.inform(tr8("Таблица записана в файл ") + QDir::toNativeSeparators(path));
    p.ui.openDocument(path);
    return path;
}

}  // namespace

QStringList importChromatograms(Program& p)
{
    FileChoice choice;
    choice.title = tr8("Импорт хроматограмм других приборов");
    choice.filter = tr8("ANDI/AIA netCDF, таблицы время-сигнал |*.cdf *.CDF *.nc *.NC *.csv *.CSV *.tsv *.TSV *.txt *.TXT");
    choice.directory = p.documentsDir;
    choice.multiple = true;
    const QStringList chosen = p.ui.chooseFiles(choice);
    // No choice means a cancelled dialog: nothing is reported and nothing opened.
    if (chosen.isEmpty()) return {};

    const QString folder = currentDataFolder(p);
    const ImportSettings settings = importSettingsOf(p);
    QStringList made, told;
    for (const QString& source : chosen) {
        const QString name = QFileInfo(source).fileName();
        // Caught inside the loop, so one bad file adds its message and the rest are still
        // imported. With three files and the second damaged, two are made and three reports are
        // shown.
        try {
            const ImportOutcome o = importIntoFolder(source, folder, {}, settings);
            made << o.target;
            told << name + QStringLiteral(":\n") + o.report();
        } catch (const ImportError& e) {
            told << e.message();
        } catch (const IoError& e) {
            told << tr8("Файл ") + name + tr8(" не импортирован: ") + e.message();
        }
    }
    p.ui.inform(told.join(QStringLiteral("\n\n")));
    // Only the first file made is opened; the caller gets the paths of all of them.
    if (!made.isEmpty()) openChosenChromatogram(p, made.first());
    return made;
}

QString exportPeakTableCsv(Program& p)
{
    if (p.state.viewState != 4) {
        p.ui.inform(tr8("Таблица пиков ещё не построена: нажмите Enter (\"Далее: таблица пиков\")"));
        return QString();
    }
    return exportTo(p, csvBaseName(p) + tr8("-пики.csv"), peakTableCsv(p));
}

QString exportGroupCompositionCsv(Program& p)
{
    // Checked because the grids are exported as they stand, without computing them here.
    if (!p.composition.computed) {
        p.ui.inform(tr8("Групповой состав ещё не рассчитан: клавиша R в таблице пиков"));
        return QString();
    }
    return exportTo(p, csvBaseName(p) + tr8("-групповой.csv"), groupCompositionCsv(p.composition));
}

QString exportBoilingCurvesCsv(Program& p)
{
    if (p.state.viewState != 4) {
        p.ui.inform(tr8("Таблица пиков ещё не построена: нажмите Enter (\"Далее: таблица пиков\")"));
        return QString();
    }
    // The curves are computed anew at each export, which is why the peak table must be there
    // first.
    return exportTo(p, csvBaseName(p) + tr8("-выкипание.csv"), boilingCurvesCsv(computeBoilingCurves(p)));
}

QString exportThemeCsv(Program& p)
{
    if (p.theme.themeName.isEmpty()) {
        p.ui.inform(tr8("Тема не выбрана"));
        return QString();
    }
    return exportTo(p, tr8("тема-") + p.theme.themeName + QStringLiteral(".csv"), themeCsv(p.theme));
}

}  // namespace ze6r
