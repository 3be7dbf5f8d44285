/*
 * Lays a finished fuel report out as rows of text for a CSV file, with a heading taken from the
 * current analysis. fuelReportCsv writes the heading, warnings, key figures, oxygenates and
 * limits, then the three composition tables, which share one range of carbon columns so that they
 * line up. It computes no composition of its own: the numbers come from the report, and only the
 * sums per carbon number are added up here.
 */
#include "report/report_output.h"

#include "app/program.h"
#include "common/file_replace.h"
#include "common/numbers.h"
#include "groups/group_composition.h"
#include "passport/passport.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace ze6r {

namespace {

QString tr8(const char* text) { return QString::fromUtf8(text); }

void basisRows(CsvTable& t, const QString& title, const FuelBasis& b, std::pair<int, int> range)
{
    // Zeros are written out in the CSV rather than left blank, and an empty row closes each table.
    for (const QStringList& row : basisTableRows(title, b, range, false)) t << row;
    t << QStringList();
}

}  // namespace

QString reportNumber(long double x, int decimals) { return fmtF(x, 1, decimals).trimmed(); }

// Each row has the same width: a label, one cell per carbon number of the range, and a total. The
// range must lie within 1 to 15, as it indexes the cells directly.
std::vector<QStringList> basisTableRows(const QString& title, const FuelBasis& b, std::pair<int, int> range,
                                        bool blankZeros)
{
    std::vector<QStringList> rows;
    QStringList head{title};
    for (int c = range.first; c <= range.second; ++c)
        head << (c == kReportMaxCarbon ? QStringLiteral("C15+") : QStringLiteral("C%1").arg(c));
    head << tr8("всего");
    rows.push_back(head);
    for (int k = 0; k < kFuelClassCount; ++k) {
        QStringList row{fuelClassLabel(static_cast<FuelClass>(k))};
        for (int c = range.first; c <= range.second; ++c)
            row << (blankZeros && !(b.cells[k][c] > 0) ? QString() : reportNumber(b.cells[k][c]));
        row << reportNumber(b.classTotal[k]);
        rows.push_back(row);
    }
    QStringList unid{tr8("неопознанные")};
    // Unidentified peaks have no carbon number, so their row is blank up to the last cell.
    for (int c = range.first; c <= range.second; ++c) unid << QString();
    unid << reportNumber(b.unidentified);
    rows.push_back(unid);
    QStringList total{tr8("всего")};
    for (int c = range.first; c <= range.second; ++c) {
        // The column sums cover the classes only, while the last cell also includes the
        // unidentified share. Columns adding up to 97 beside 3 unidentified end in a total of 100.
        long double s = 0;
        for (int k = 0; k < kFuelClassCount; ++k) s += b.cells[k][c];
        total << reportNumber(s);
    }
    total << reportNumber(b.total);
    rows.push_back(total);
    return rows;
}

// Starts from C4 to C12 and only widens: substances of C3 and C13 give 3 to 13. The mass table
// decides because it also holds substances that lack a volume or moles, so no filled column of the
// other two is cut off.
std::pair<int, int> reportCarbonRange(const FuelReport& r)
{
    int lo = 4, hi = 12;
    for (int k = 0; k < kFuelClassCount; ++k)
        for (int c = 1; c <= kReportMaxCarbon; ++c)
            if (r.mass.cells[k][c] > 0) {
                lo = std::min(lo, c);
                hi = std::max(hi, c);
            }
    return {lo, hi};
}

ReportHeading reportHeadingOf(Program& p)
{
    ReportHeading h;
    h.fileName = headingFileName(p.chrom.fileName, p.chrom.dataFolder);
    h.sample = p.chrom.comment.trimmed();
    // Without the file on disk the recording date stays empty and the rest of the heading is still
    // filled.
    if (fileExists(p.chrom.fileName))
        h.recorded = modificationTime(p.chrom.fileName).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    h.method = p.method.methodName;
    const QStringList labels = passportLabels(p);
    const QStringList values = passportValues(p);
    // Labels and values are paired by position, up to the shorter list. A colon is added only
    // where the label does not end in one already.
    for (int i = 0; i < labels.size() && i < values.size(); ++i)
        h.passport << labels[i].trimmed() + (labels[i].trimmed().endsWith(QLatin1Char(':')) ? QStringLiteral(" ") : QStringLiteral(": ")) +
                          values[i].trimmed();
    return h;
}

CsvTable fuelReportCsv(const FuelReport& r, const ReportHeading& h)
{
    CsvTable t;
    t << QStringList{tr8("Отчёт о составе бензина")};
    t << QStringList{tr8("Хроматограмма"), h.fileName};
    t << QStringList{tr8("Образец"), h.sample};
    t << QStringList{tr8("Дата записи"), h.recorded};
    t << QStringList{tr8("Метод обработки"), h.method};
    t << QStringList{tr8("Стандарт"), r.standard};
    t << QStringList{tr8("Пиков в расчёте"), QString::number(r.peaks), tr8("опознано"), QString::number(r.identifiedPeaks)};
    t << QStringList();
    t << QStringList{tr8("Паспорт")};
    for (const QString& line : h.passport) t << QStringList{line};
    t << QStringList();
    t << QStringList{tr8("Предупреждения")};
    for (const QString& w : r.warnings) t << QStringList{w};
    if (r.warnings.isEmpty()) t << QStringList{tr8("нет")};
    t << QStringList();
    t << QStringList{tr8("Показатель"), tr8("значение"), tr8("единица")};
    t << QStringList{tr8("Бензол"), reportNumber(r.benzeneVolumePct), tr8("% об.")};
    t << QStringList{tr8("Ароматические"), reportNumber(r.aromaticsVolumePct), tr8("% об.")};
    t << QStringList{tr8("Олефины"), reportNumber(r.olefinsVolumePct), tr8("% об.")};
    t << QStringList{tr8("Кислород"), reportNumber(r.oxygenMassPct), tr8("% масс.")};
    t << QStringList{tr8("Плотность при 15 °C (расчётная)"), reportNumber(r.density15, 1), tr8("кг/м3")};
    t << QStringList{tr8("Средняя молекулярная масса"), reportNumber(r.meanMolecularWeight), tr8("г/моль")};
    t << QStringList{tr8("Октановое число (ИМ), расчётная оценка"), reportNumber(r.researchOctane)};
    t << QStringList{tr8("Неопознанные"), reportNumber(r.mass.unidentified), tr8("% масс.")};
    t << QStringList();
    t << QStringList{tr8("Оксигенаты"), tr8("% об."), tr8("% масс.")};
    for (const OxygenateShare& o : r.oxygenates)
        t << QStringList{o.name, reportNumber(o.volumePct), reportNumber(o.massPct)};
    if (r.oxygenates.empty()) t << QStringList{tr8("нет")};
    t << QStringList();
    // A report made without a standard has no checks, and the whole block is then left out.
    if (!r.checks.empty()) {
        t << QStringList{tr8("Нормы: ") + r.standard, tr8("значение"), tr8("единица"), tr8("не менее"), tr8("не более"), tr8("оценка")};
        for (const LimitCheck& c : r.checks) {
            // The rounded value is printed, the one the mark was decided on, so a figure never
            // contradicts its verdict. An unknown quantity and an absent bound leave their cells
            // empty.
            t << QStringList{c.limit.label, c.known ? reportNumber(c.rounded, c.limit.decimals) : QString(), c.limit.unit,
                             c.limit.min ? reportNumber(*c.limit.min, c.limit.decimals) : QString(),
                             c.limit.max ? reportNumber(*c.limit.max, c.limit.decimals) : QString(), limitMarkText(c)};
        }
        t << QStringList();
    }
    const auto range = reportCarbonRange(r);
    basisRows(t, tr8("% масс."), r.mass, range);
    basisRows(t, tr8("% об."), r.volume, range);
    basisRows(t, tr8("% мол."), r.mole, range);
    return t;
}

QString reportBaseName(const Program& p, const QString& standard)
{
    QString s = standard;
    // Runs of characters other than letters, digits, underscore, dot, plus and hyphen become one
    // underscore, and trailing ones are cut: "A 95 (K5)" gives "A_95_K5". The Unicode option makes
    // Cyrillic letters count as letters; without it they would be replaced too.
    s.replace(QRegularExpression(QStringLiteral("[^\\w.+-]+"), QRegularExpression::UseUnicodePropertiesOption),
              QStringLiteral("_"));
    while (s.endsWith(QLatin1Char('_'))) s.chop(1);
    return csvBaseName(p) + tr8("-отчёт-") + s;
}

}  // namespace ze6r
