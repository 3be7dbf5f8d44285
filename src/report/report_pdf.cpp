/*
 * Draws a finished fuel report as a one-page PDF and writes it to disk next to its CSV table.
 * PageWriter keeps a cursor that moves down as text is drawn, and drawPage calls it block by
 * block, so the order of the calls is the order on paper. Lengths are given in millimetres and
 * turned into dots for the resolution fuelReportPdf sets. The page is built in memory before
 * replaceFile is called. exportFuelReport is the interactive entry: it checks the state, settles
 * the standard and hands over to writeFuelReportFiles, which makes both files.
 */
#include "report/report_pdf.h"

#include "common/file_replace.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace ze6r {

namespace {

QString tr8(const char* text) { return QString::fromUtf8(text); }

// Lays the page out from the top down in device dots.
class PageWriter {
public:
    PageWriter(QPainter& painter, int width, int height) : p_(painter), width_(width), height_(height) {}

    int width() const { return width_; }
    // The 300 must agree with the resolution set in fuelReportPdf. Adding 0.5 rounds to the
    // nearest dot: 1 mm is 11.81 dots and gives 12, 28 mm gives 331.
    int dots(double mm) const { return static_cast<int>(mm / 25.4 * 300 + 0.5); }

    // Sets the font and with it line_, the height by which line() and row() advance. line_ starts
    // at 0, so a font must be set before text is written, or the lines fall on each other.
    void font(int points, bool bold = false)
    {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        p_.setFont(f);
        // Measured against the painter's device, so the height comes out in page dots and not in
        // screen pixels.
        line_ = QFontMetrics(f, p_.device()).height();
    }
    void gap(double mm) { y_ += dots(mm); }
    // One line of text at x; the cursor moves down.
    void line(const QString& text, int x = 0, const QColor& colour = Qt::black)
    {
        p_.setPen(colour);
        p_.drawText(QRect(x, y_, width_ - x, line_), Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += line_;
    }
    // A text wrapped to the page's width, at most maxLines lines.
    void paragraph(const QString& text, int maxLines, const QColor& colour = Qt::black)
    {
        p_.setPen(colour);
        // The box caps the height at maxLines. boundingRect may report more for a long text; the
        // smaller of the two moves the cursor, so a short text takes just the lines it fills.
        const QRect box(0, y_, width_, line_ * maxLines);
        const QRect used = p_.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft, text);
        p_.drawText(box, Qt::TextWordWrap | Qt::AlignLeft, text);
        y_ += std::min(used.height(), box.height());
    }
    // A row of cells: the first left-aligned, the rest right-aligned in their columns (or all
    // left-aligned).
    void row(const QStringList& cells, const std::vector<int>& columns, const std::vector<QColor>& colours = {},
             bool allLeft = false)
    {
        int x = 0;
        // Stops at the shorter of cells and columns. A cell without a colour of its own is black.
        for (size_t i = 0; i < static_cast<size_t>(cells.size()) && i < columns.size(); ++i) {
            p_.setPen(i < colours.size() ? colours[i] : QColor(Qt::black));
            const int w = columns[i];
            const int pad = dots(1);
            p_.drawText(QRect(x + pad, y_, w - 2 * pad, line_),
                        (i == 0 || allLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[static_cast<qsizetype>(i)]);
            x += w;
        }
        y_ += line_;
    }
    // Draws at the cursor without moving it, so the line lies on the boundary between the row
    // above and the next one.
    void rule()
    {
        p_.setPen(QPen(Qt::gray, 2));
        p_.drawLine(0, y_, width_, y_);
    }
    int y() const { return y_; }

private:
    QPainter& p_;
    int width_, height_;
    int y_ = 0;
    int line_ = 0;
};

void basisTable(PageWriter& w, const QString& title, const FuelBasis& b, std::pair<int, int> range)
{
    const int cols = range.second - range.first + 1;
    const int label = w.dots(28);
    // There is one cell more than there are carbon numbers. For C4 to C12 cols is 9, so ten cells
    // share the width beside the label; the integer division may leave a few dots unused at the
    // right edge.
    const int cell = (w.width() - label) / (cols + 1);
    std::vector<int> widths{label};
    for (int i = 0; i <= cols; ++i) widths.push_back(cell);
    const std::vector<QStringList> rows = basisTableRows(title, b, range, true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // the heading and the total in bold, a rule under the heading
        const bool bold = i == 0 || i + 1 == rows.size();
        w.font(7, bold);
        w.row(rows[i], widths);
        if (i == 0) w.rule();
    }
    w.gap(2);
}

QColor markColour(const LimitCheck& c)
{
    // Tested before the mark, so a value that is not known is grey whatever its mark says.
    if (!c.known) return Qt::darkGray;
    return c.mark == LimitMark::Within ? QColor(0, 110, 0) : QColor(200, 0, 0);
}

void drawPage(QPainter& painter, int width, int height, const FuelReport& r, const ReportHeading& h)
{
    PageWriter w(painter, width, height);
    w.font(13, true);
    w.line(tr8("Отчёт о составе бензина по хроматограмме ") + h.fileName);
    w.font(8);
    w.line(tr8("Образец: ") + h.sample);
    w.line(tr8("Дата записи: ") + h.recorded + tr8("    Метод обработки: ") + h.method + tr8("    Стандарт: ") +
           (r.standard.isEmpty() ? tr8("не выбран") : r.standard));
    w.line(tr8("Пиков в расчёте: %1, опознано: %2").arg(r.peaks).arg(r.identifiedPeaks));
    w.gap(1.5);

    w.font(8, true);
    w.line(tr8("Паспорт"));
    w.font(7);
    const int half = (static_cast<int>(h.passport.size()) + 1) / 2;
    for (int i = 0; i < half; ++i) {
        QStringList pair{h.passport[i], i + half < h.passport.size() ? h.passport[i + half] : QString()};
        w.row(pair, {w.width() / 2, w.width() / 2}, {}, true);
    }
    w.gap(1.5);

    w.font(8, true);
    w.line(tr8("Предупреждения"));
    w.font(7);
    if (r.warnings.isEmpty()) w.line(tr8("нет"));
    for (const QString& text : r.warnings) w.paragraph(QStringLiteral("• ") + text, 3, QColor(160, 60, 0));
    w.gap(1.5);

    // The summary on the left, the oxygenates beside it.
    const int top = w.y();
    w.font(8, true);
    const std::vector<int> sum{w.dots(62), w.dots(20), w.dots(18)};
    w.row({tr8("Показатель"), tr8("значение"), tr8("единица")}, sum);
    w.font(7);
    w.row({tr8("Бензол"), reportNumber(r.benzeneVolumePct), tr8("% об.")}, sum);
    w.row({tr8("Ароматические"), reportNumber(r.aromaticsVolumePct), tr8("% об.")}, sum);
    w.row({tr8("Олефины"), reportNumber(r.olefinsVolumePct), tr8("% об.")}, sum);
    w.row({tr8("Кислород"), reportNumber(r.oxygenMassPct), tr8("% масс.")}, sum);
    w.row({tr8("Плотность при 15 °C (расчётная)"), reportNumber(r.density15, 1), tr8("кг/м³")}, sum);
    w.row({tr8("Средняя молекулярная масса"), reportNumber(r.meanMolecularWeight), tr8("г/моль")}, sum);
    w.row({tr8("Октановое число (ИМ), расчётная оценка"), reportNumber(r.researchOctane), QString()}, sum);
    w.row({tr8("Неопознанные"), reportNumber(r.mass.unidentified), tr8("% масс.")}, sum);
    const int leftEnd = w.y();

    {
        // The oxygenates' column starts at the summary's top, right of it.
        painter.save();
        // The inner PageWriter starts at 0 in the moved coordinates, so top is added to its height
        // before the comparison with leftEnd. The summary takes 100 mm, which leaves a gap of 10
        // mm; the 76 mm of columns here end at the 186 mm between the margins.
        painter.translate(w.dots(110), top);
        PageWriter o(painter, width - w.dots(110), height);
        o.font(8, true);
        const std::vector<int> ox{w.dots(40), w.dots(18), w.dots(18)};
        o.row({tr8("Оксигенаты"), tr8("% об."), tr8("% масс.")}, ox);
        o.font(7);
        if (r.oxygenates.empty()) o.line(tr8("нет"));
        for (const OxygenateShare& x : r.oxygenates)
            o.row({x.name + QStringLiteral(" (") + fuelClassLabel(x.fuelClass) + QStringLiteral(")"), reportNumber(x.volumePct),
                   reportNumber(x.massPct)},
                  ox);
        // Brings back the origin and also the font and pen, which the inner writer changed on the
        // shared painter.
        painter.restore();
        const int oxEnd = top + o.y();
        // The cursor of w knows nothing of the right column, so a longer list there has to push it
        // down. gap() takes millimetres, hence the way back from dots: 59 dots become 4.995 mm and
        // round to 59 again.
        if (oxEnd > leftEnd) w.gap((oxEnd - leftEnd) * 25.4 / 300);
    }
    w.gap(1.5);

    if (!r.checks.empty()) {
        w.font(8, true);
        const std::vector<int> lim{w.dots(62), w.dots(20), w.dots(18), w.dots(20), w.dots(20), w.dots(30)};
        w.row({tr8("Нормы: ") + r.standard, tr8("значение"), tr8("единица"), tr8("не менее"), tr8("не более"), tr8("оценка")},
              lim);
        w.font(7);
        for (const LimitCheck& c : r.checks) {
            // This colour serves the value and the verdict; the other cells stay black. An unknown
            // value or an absent limit leaves its cell empty.
            const QColor m = markColour(c);
            w.row({c.limit.label, c.known ? reportNumber(c.rounded, c.limit.decimals) : QString(), c.limit.unit,
                   c.limit.min ? reportNumber(*c.limit.min, c.limit.decimals) : QString(),
                   c.limit.max ? reportNumber(*c.limit.max, c.limit.decimals) : QString(), limitMarkText(c)},
                  lim, {Qt::black, m, Qt::black, Qt::black, Qt::black, m});
        }
        w.gap(1.5);
    }

    // One range serves the three tables, so a carbon number stands in the same column in each.
    const auto range = reportCarbonRange(r);
    basisTable(w, tr8("% масс."), r.mass, range);
    basisTable(w, tr8("% об."), r.volume, range);
    basisTable(w, tr8("% мол."), r.mole, range);
    w.font(6);
    w.paragraph(tr8("Состав рассчитан по таблице пиков; % об. и плотность — по плотностям веществ при 15 °C, "
                    "неопознанным пикам дана средняя плотность опознанных соседей. Октановое число — расчётная оценка, "
                    "не результат моторного метода."),
                3, Qt::darkGray);
}

}  // namespace

QByteArray fuelReportPdf(const FuelReport& r, const ReportHeading& h)
{
    // bytes is declared before buffer and outlives it. The inner block ends the painter and
    // destroys the writer, which closes the document before its bytes are returned.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                         QPageLayout::Millimeter));
        writer.setTitle(tr8("Отчёт о составе бензина ") + h.fileName);
        writer.setCreator(QStringLiteral("ZE-6r"));
        QPainter painter(&writer);
        const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
        drawPage(painter, page.width(), page.height(), r, h);
        painter.end();
    }
    return bytes;
}

void writeFuelReportPdf(const QString& path, const FuelReport& r, const ReportHeading& h)
{
    replaceFile(path, fuelReportPdf(r, h));
}

}  // namespace ze6r

#include "app/program.h"
#include "common/io_error.h"

#include <QDir>

namespace ze6r {

QStringList writeFuelReportFiles(Program& p, const QString& dir, const FuelStandard* standard)
{
    // Report and heading are made before the folder and the files, so an error in either leaves
    // nothing written.
    const FuelReport r = fuelReportOf(p, standard);
    const ReportHeading h = reportHeadingOf(p);
    makeFolders(dir, QString::fromUtf8("не удалось создать папку"));
    const QString base = QDir(dir).filePath(reportBaseName(p, standard ? standard->name : QString::fromUtf8("без-норм")));
    const QStringList paths{base + QStringLiteral(".pdf"), base + QStringLiteral(".csv")};
    // Set up before the first write and committed after the second; if either write throws,
    // commit() is not reached.
    ActionFiles files;
    writeFuelReportPdf(paths[0], r, h);
    writeCsv(paths[1], fuelReportCsv(r, h));
    files.commit();
    return paths;
}

QStringList exportFuelReport(Program& p, const std::function<int(const QStringList&)>& choose)
{
    if (p.state.viewState != 4) {
        p.ui.inform(QString::fromUtf8("Таблица пиков ещё не построена: нажмите Enter (\"Далее: таблица пиков\")"));
        return {};
    }
    const std::vector<FuelStandard> standards = readFuelStandards(limitsPath(p.programDir));
    // With one standard chosen stays 0 and no question is asked. An index outside the list, -1
    // included, ends the export before a file is written.
    int chosen = 0;
    if (standards.size() > 1) {
        QStringList names;
        for (const FuelStandard& s : standards) names << s.name;
        chosen = choose(names);
        if (chosen < 0 || chosen >= static_cast<int>(standards.size())) return {};
    }
    const QStringList paths = writeFuelReportFiles(p, p.documentsDir, &standards[static_cast<size_t>(chosen)]);
    p.ui.inform(QString::fromUtf8("Отчёт записан в файлы ") + QDir::toNativeSeparators(paths[0]) + QString::fromUtf8(" и ") +
                QDir::toNativeSeparators(paths[1]));
    p.ui.openDocument(paths[0]);
    return paths;
}

}  // namespace ze6r
