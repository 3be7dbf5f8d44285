/*
 * Turns the chromatogram's fields into the 17 texts of the passport grid and back, and parses the
 * temperature program line into points of time and temperature. Dictionary rows are held in
 * p.chrom as line numbers, and their texts are looked up in the dictionary files. A choice from a
 * list changes its code in p.chrom at once, so passportEdited compares codes as well as texts with
 * the snapshot from passportShown. passportFromGrid then takes the codes from p.chrom and the
 * other values from the cells. parseTemperatureProgram works apart from the grid and needs
 * p.chrom.totalSeconds set beforehand.
 */
#include "passport/passport.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/text_file.h"

namespace ze6r {

namespace {

QString dictionaryPath(const Program& p, const QString& dictionary)
{
    return joinCi(p.programDir, {QStringLiteral("SPACE"), dictionary});
}

// The dictionary rows of the grid and the files they choose from.
QString dictionaryOfRow(int row)
{
    switch (row) {
    case 0: return QStringLiteral("detect");
    case 2: return QStringLiteral("gas");
    case 3: return QStringLiteral("kolon");
    case 4: return QStringLiteral("temp");
    case 11: return QStringLiteral("sm");
    default: return QString();
    }
}

QString dictionaryLine(const Program& p, const QString& dictionary, int code)
{
    const int line = code & 0xFF;
    // Returning before the read means that a row with no choice does not need its dictionary file.
    if (line == 0) return QString();  // no line chosen: the row stays empty
    const QStringList lines = readTextLines(dictionaryPath(p, dictionary));
    return line <= lines.size() ? lines.at(line - 1) : QString();
}

// "Numbers are read from their leading digits": a field of at most 4 characters.
int leadingInt(const QString& text)
{
    return static_cast<int>(readInteger(cut(text, 4)));
}

// The text of a segment up to the first `stop` (the whole segment when there is none).
QString upTo(const QString& text, QChar stop)
{
    const qsizetype at = text.indexOf(stop);
    return at < 0 ? text : text.left(at);
}

}  // namespace

QString readDictionaryLine(Program& p, const QString& dictionary, int code)
{
    return dictionaryLine(p, dictionary, code);
}

QStringList readDictionary(Program& p, const QString& dictionary)
{
    QStringList lines = readTextLines(dictionaryPath(p, dictionary));
    // Cutting from the end keeps position + 1 equal to the line number, which choosePassportLine
    // relies on.
    if (lines.size() > kMaxDictionaryChoices) lines = lines.mid(0, kMaxDictionaryChoices);
    return lines;
}

// The order of the appends is the row order that passportFromGrid and passportRowIsText count on;
// a text added or removed here shifts the rows below it.
QStringList passportValues(const Program& p)
{
    const Chromatogram& c = p.chrom;
    QStringList v;
    v << dictionaryLine(p, QStringLiteral("detect"), c.detectorCode);
    v << fmtI(c.rangeExponent, 4);
    v << dictionaryLine(p, QStringLiteral("gas"), c.carrierGasCode);
    v << dictionaryLine(p, QStringLiteral("kolon"), c.columnCode);
    v << dictionaryLine(p, QStringLiteral("temp"), c.temperatureProgramCode);
    // The numbers are 1-based: passportNumbers[1] to [6] fill rows 5 to 10.
    for (int i = 1; i <= 6; ++i) v << c.passportNumbers[i];
    v << dictionaryLine(p, QStringLiteral("sm"), c.smCode);
    // Samples times decimation over the frequency gives seconds: 6000 samples with decimation 2 at
    // 10 per second are 1200 s, or 20 minutes. A frequency of 0 shows 0 and avoids the division.
    const long double minutes =
        c.adcFrequency > 0 ? static_cast<long double>(c.sampleCount) * c.decimation / c.adcFrequency / 60.0L : 0.0L;
    v << fmtF(minutes, 5, 2);
    v << fmtF(c.passportFactor, 5, 1);
    v << c.comment;
    v << fmtF(c.adcFrequency, 5, 2);
    v << fmtI(p.peaks.peakCount, 4);
    return v;
}

QStringList passportLabels(Program& p)
{
    const QStringList lines = readTextLines(findCi(p.programDir, QStringLiteral("regn.txt")));
    // A short regn.txt gives empty labels, so the list still has 17 entries and callers may index
    // it by row.
    auto line = [&](int n) { return n <= lines.size() ? lines.at(n - 1) : QString(); };
    QStringList labels;
    for (int n = 2; n <= 14; ++n) labels << line(n);  // rows 0..12
    labels << line(16) << line(17);                   // rows 13, 14
    labels << QStringLiteral("Частота АЦП") << QStringLiteral("Отмечено пиков");
    return labels;
}

QString passportDictionary(int row)
{
    return dictionaryOfRow(row);
}

bool passportRowMarksChange(int row)
{
    return row >= 0 && row <= 14 && row != 12;
}

bool passportRowIsText(int row)
{
    return row == 1 || (row >= 5 && row <= 10) || row == 13 || row == 14 || row == 15 || row == 16;
}

void choosePassportLine(Program& p, int row, int position)
{
    // Position 0 becomes code 1, because code 0 is kept for "no line chosen".
    const auto code = static_cast<std::uint8_t>((position + 1) & 0xFF);
    Chromatogram& c = p.chrom;
    switch (row) {
    case 0: c.detectorCode = code; break;
    case 2: c.carrierGasCode = code; break;
    case 3: c.columnCode = code; break;
    case 4: c.temperatureProgramCode = code; break;  // the text keeps the loaded number
    case 11: c.smCode = code; break;
    default: break;
    }
}

namespace {

// The snapshot and the later comparison both get their codes here, so the order matches on both
// sides.
std::array<int, 5> dictionaryCodes(const Chromatogram& c)
{
    return {c.detectorCode, c.carrierGasCode, c.columnCode, c.temperatureProgramCode, c.smCode};
}

}  // namespace

PassportShown passportShown(const Program& p, const QStringList& values)
{
    return {values, dictionaryCodes(p.chrom)};
}

bool passportEdited(const Program& p, const PassportShown& shown, const QStringList& cells)
{
    // Codes are compared first because two dictionary lines may read alike: the cell text would
    // then stay the same although the choice changed.
    if (dictionaryCodes(p.chrom) != shown.codes) return true;
    for (int r = 0; r < kPassportRows; ++r)
        if (passportRowMarksChange(r) && cells.value(r) != shown.values.value(r)) return true;
    return false;
}

bool passportFromGrid(Program& p, const QStringList& cells, PassportValues& v)
{
    auto cell = [&](int row) { return row < cells.size() ? cells.at(row) : QString(); };
    // The fraction is dropped before the check, so 10.7 passes as 10 while 0.5 becomes 0 and is
    // refused. The upper limit is the largest value the 16-bit frequencyWord can hold.
    const long double frequency = truncate(readReal(cell(15)));
    // Written as a negated comparison, the test also refuses a NaN. A refusal leaves v untouched.
    if (!(frequency > 0) || frequency > 32767) {
        p.ui.inform(QStringLiteral("Паспорт не сохранен: частота АЦП должна быть от 1 до 32767"));
        return false;
    }
    const Chromatogram& c = p.chrom;
    v.frequencyWord = static_cast<std::int16_t>(frequency);
    // The dictionary cells hold only looked-up texts, so the codes come from the chromatogram.
    v.detectorCode = c.detectorCode;
    v.carrierGasCode = c.carrierGasCode;
    v.columnCode = c.columnCode;
    v.temperatureProgramCode = c.temperatureProgramCode;
    v.smCode = c.smCode;
    // Number i stands in row 4 + i, the reverse of the order in passportValues.
    for (int i = 1; i <= 6; ++i) v.numbers[i] = clamp16(readInteger(cut(cell(4 + i), 4)));
    v.factor = readReal(cell(13));  // the save itself refuses a factor of 0 or below
    v.rangeExponent = clamp16(readInteger(cell(1)));
    v.comment = cut(cell(14), 80);
    return true;
}

void showPassport(Program& p)
{
    // Computed here first so that a missing dictionary ends the action with its message
    // before the window is touched.
    passportValues(p);
    p.ui.refresh(Window::Passport);
}

void writePassportText(Program& p)
{
    // Labels and values are gathered before the write, so a missing regn.txt or dictionary ends
    // the action with pasp.txt still as it was.
    const QStringList labels = passportLabels(p);
    const QStringList values = passportValues(p);
    QStringList lines;
    for (int r = 0; r < kPassportRows; ++r)
        lines << padRight(labels.at(r), kPassportLabelWidth) + values.at(r);
    writeTextLines(findCi(p.programDir, QStringLiteral("pasp.txt")), lines);
}

void parseTemperatureProgram(Program& p, const QString& tempLine)
{
    TemperatureProgram& t = p.temp;
    t = TemperatureProgram{};  // no point of an earlier chromatogram may survive
    // The end of the record in whole minutes, the unit of the point times: 1200 s gives 20.
    const int recordEnd = static_cast<int>(nearestInt(p.chrom.totalSeconds / 60.0L));

    const qsizetype colon = tempLine.indexOf(QLatin1Char(':'));
    const QString s = colon < 0 ? tempLine : tempLine.mid(colon + 1);

    // Reached when nothing follows the colon, or when the line itself is empty. Two points at one
    // temperature then span the record: "Iso 120 :" over 20 minutes gives 120 at 0 and 120 at 20.
    if (s.isEmpty()) {
        // Isothermal: the temperature is the line's second blank-separated word.
        const qsizetype blank = tempLine.indexOf(QLatin1Char(' '));
        QString word;
        if (blank >= 0) word = upTo(tempLine.mid(blank + 1), QLatin1Char(' '));
        const std::int16_t temp = clamp16(readInteger(word));
        t.tempProgramTime[0] = 0;
        t.tempProgramTemp[0] = temp;
        t.tempProgramTime[1] = clamp16(static_cast<std::int64_t>(recordEnd));
        t.tempProgramTemp[1] = temp;
        t.tempProgramLast = 1;
        t.tempProgramFinal = temp;
        return;
    }

    QStringList segments;
    for (const QString& seg : s.split(QLatin1Char(';')))
        if (!seg.trimmed().isEmpty()) segments << seg;  // a stray ";" adds no point at 0 degrees
    // Segment i sets points i and i+1, so 11 segments fill the 12 points; later ones are dropped.
    if (segments.size() > kMaxTempPoints - 1) segments = segments.mid(0, kMaxTempPoints - 1);

    // Example with a 20-minute record: "50g-5m;10g/m;100g-3m" holds 50 from 0 to 5, climbs 50
    // degrees at 10 per minute until 10, then holds 100. The last hold would end at 13 and is
    // stretched to 20.
    bool ratePending = false;
    int rate = 0;
    for (int i = 0; i < segments.size(); ++i) {
        const QString& seg = segments.at(i);
        // A rate segment sets no point but still uses up its index, so the next segment finds the
        // end of the previous hold at i - 1 and starts its own hold at i.
        if (seg.contains(QLatin1Char('/'))) {
            rate = leadingInt(upTo(seg, QLatin1Char('g')));
            ratePending = true;
            continue;
        }
        const int temp = leadingInt(upTo(seg, QLatin1Char('g')));
        const qsizetype dash = seg.indexOf(QLatin1Char('-'));
        const int hold = dash < 0 ? 0 : leadingInt(upTo(seg.mid(dash + 1), QLatin1Char('m')));
        t.tempProgramTemp[i] = clamp16(static_cast<std::int64_t>(temp));
        t.tempProgramTemp[i + 1] = clamp16(static_cast<std::int64_t>(temp));
        if (i > 0 && ratePending) {
            // A rate of 0 cannot be divided by: the step to the new temperature takes no time.
            const std::int64_t heating =
                rate == 0 ? 0
                          : nearestInt(static_cast<long double>(temp - t.tempProgramTemp[i - 1]) /
                                       static_cast<long double>(rate));
            t.tempProgramTime[i] = clamp16(t.tempProgramTime[i - 1] + heating);
        }
        // The hold is added to the start time of this segment. With no rate before it, that start
        // is the end time the previous segment left at index i.
        t.tempProgramTime[i + 1] = clamp16(static_cast<std::int64_t>(t.tempProgramTime[i]) + hold);
        ratePending = false;
    }

    const int n = static_cast<int>(segments.size());
    if (n == 0) return;
    // The last hold lasts to the end of the record, but a program longer than the record keeps its
    // own end.
    if (recordEnd > t.tempProgramTime[n]) t.tempProgramTime[n] = clamp16(static_cast<std::int64_t>(recordEnd));
    // Matters when the last segment is a rate: point n was not set by the loop and would otherwise
    // stay at 0 degrees.
    t.tempProgramTemp[n] = t.tempProgramTemp[n - 1];
    t.tempProgramLast = static_cast<std::uint8_t>(n);
    t.tempProgramFinal = t.tempProgramTemp[n];
}

}  // namespace ze6r
