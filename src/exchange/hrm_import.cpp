#include "exchange/hrm_import.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "passport/passport.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace ze6r {

namespace {

QString tr8(const char* text) { return QString::fromUtf8(text); }

constexpr int kBlock = kHrmBlockWords;
constexpr int kHeader = kHrmHeaderWords;
constexpr int kMaxComment = 80;
// Fewer raw words would leave the file under the 200 bytes the loader takes for an empty one.
constexpr std::int64_t kMinRawWords = 80;
constexpr int kMaxRangeExponent = 9;
constexpr int kSaturationRun = 5;
constexpr long double kCountMvAtGain1 = 10000.0L / 2097152.0L;

QString num(double x, int decimals) { return QString::number(x, 'f', decimals); }

QString rateText(long double hz)
{
    QString t = QString::number(static_cast<double>(hz), 'f', 3);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t + tr8(" Гц");
}

// Millivolts per unit of the source; nothing for a unit that is not a voltage.
std::optional<double> millivoltsPer(const QString& unit)
{
    const QString u = unit.trimmed().toLower().remove(QLatin1Char(' '));
    if (u.isEmpty() || u == QLatin1String("mv") || u == tr8("мв") || u.startsWith(QLatin1String("millivolt"))) return 1.0;
    if (u == QLatin1String("uv") || u == tr8("µv") || u == tr8("μv") || u == tr8("мкв") || u.startsWith(QLatin1String("microvolt")))
        return 1e-3;
    if (u == QLatin1String("nv") || u.startsWith(QLatin1String("nanovolt"))) return 1e-6;
    if (u == QLatin1String("v") || u == tr8("в") || u.startsWith(QLatin1String("volt"))) return 1e3;
    return std::nullopt;
}

// Points without a value take the straight line between their valid neighbours (the nearest one
// at either end). Returns how many there were.
std::int64_t fillGaps(std::vector<double>& v)
{
    std::int64_t missing = 0;
    std::int64_t last = -1;
    const auto n = static_cast<std::int64_t>(v.size());
    for (std::int64_t k = 0; k < n; ++k) {
        if (std::isfinite(v[static_cast<std::size_t>(k)])) {
            if (last < k - 1) {
                const double a = last >= 0 ? v[static_cast<std::size_t>(last)] : v[static_cast<std::size_t>(k)];
                const double b = v[static_cast<std::size_t>(k)];
                for (std::int64_t j = last + 1; j < k; ++j)
                    v[static_cast<std::size_t>(j)] = last >= 0 ? a + (b - a) * double(j - last) / double(k - last) : b;
            }
            last = k;
        } else {
            ++missing;
        }
    }
    for (std::int64_t j = last + 1; j < n; ++j) v[static_cast<std::size_t>(j)] = v[static_cast<std::size_t>(last)];
    return missing;
}

// The source as a function of time: its own points on an even grid taken as they are (nearest
// point) when no resampling is needed, else the straight line between neighbouring points.
struct SourceSignal {
    const std::vector<double>* values = nullptr;
    const std::vector<double>* times = nullptr;  // null: even grid
    double first = 0, interval = 1;
    bool interpolate = false;

    double at(double t) const
    {
        const auto n = static_cast<std::int64_t>(values->size());
        const auto& v = *values;
        if (!times) {
            const double x = (t - first) / interval;
            if (x <= 0) return v.front();
            if (x >= double(n - 1)) return v.back();
            // A point halfway between two source points takes the later one, whatever the
            // rounding of the interval, so that all words of a group decide alike.
            if (!interpolate) return v[std::min(static_cast<std::size_t>(std::floor(x + 0.5 + 1e-6)), v.size() - 1)];
            const auto k = static_cast<std::size_t>(std::floor(x));
            const double f = x - double(k);
            return v[k] + (v[k + 1] - v[k]) * f;
        }
        const auto& ts = *times;
        if (t <= ts.front()) return v.front();
        if (t >= ts.back()) return v.back();
        const auto hi = static_cast<std::size_t>(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin());
        const std::size_t lo = hi - 1;
        return v[lo] + (v[hi] - v[lo]) * (t - ts[lo]) / (ts[hi] - ts[lo]);
    }
};

// The loader groups the words of each 4096-byte block into 2048 div w groups and passes over the
// 2048 mod w words at the block's end; groups are counted from the file's start, the header's
// included. Logical raw word r (time (r + 1) / f) is placed in the group of the signal sample it
// belongs to, so that sample i holds the source between (i - 1) w / f and i w / f whatever the
// block structure; the words the loader passes over repeat the word before them.
struct Layout {
    std::int64_t w = 1;
    std::int64_t perBlock() const { return kBlock / w; }
    std::int64_t skipped() const { return kBlock % w; }
    // The logical word a file word holds, or -1 for a word the loader passes over.
    std::int64_t logicalOf(std::int64_t q) const
    {
        const std::int64_t b = q / kBlock, pos = q % kBlock;
        if (pos >= perBlock() * w) return -1;
        return b * perBlock() * w + pos - (kHeader / w) * w;
    }
    // The raw words needed for logical words 0 .. n-1, the last group filled up.
    std::int64_t rawWordsFor(std::int64_t n, std::int64_t commentLength) const
    {
        const std::int64_t sample = (n - 1) / w + 1;
        const std::int64_t g = sample - 1 + kHeader / w;
        const std::int64_t lastWord = (g / perBlock()) * kBlock + (g % perBlock()) * w + w - 1;
        std::int64_t R = lastWord + 1 - kHeader;
        if (skipped() > 0) {
            // The loader counts R div w samples, more than the groups the raw words fill; the
            // rest come from the comment and from beyond the file's end. Ending the file on a
            // block's end leaves those beyond it 0 rather than copies of the previous block.
            const std::int64_t W = kHeader + R + commentLength + 1;
            R += (kBlock - W % kBlock) % kBlock;
        }
        return R;
    }
};

int detectorCodeOf(const QString& name, const QStringList& detectors)
{
    if (name.isEmpty()) return 0;
    QString wanted = name.toUpper();
    // The usual English abbreviations and their Russian ones, which the dictionary holds.
    if (wanted.contains(QLatin1String("FID"))) wanted = tr8("ПИД");
    else if (wanted.contains(QLatin1String("TCD"))) wanted = tr8("ДТП");
    for (int k = 0; k < detectors.size(); ++k) {
        const QString first = detectors[k].section(QLatin1Char(' '), 0, 0).toUpper();
        if (!first.isEmpty() && first == wanted.section(QLatin1Char(' '), 0, 0)) return k + 1;
    }
    return 0;
}

QString commentOf(const ImportedTrace& t)
{
    QString name = t.sampleName;
    if (name.isEmpty()) name = t.sampleId;
    if (name.isEmpty()) name = t.title;
    if (name.isEmpty()) name = QFileInfo(t.source).completeBaseName();
    if (!t.sampleId.isEmpty() && t.sampleId != name) name += QStringLiteral(" (") + t.sampleId + QLatin1Char(')');
    if (t.injectionTime.isValid()) name += QLatin1Char(' ') + t.injectionTime.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    name = name.simplified();
    // The comment is held in code page 1251; what it cannot hold becomes '?'.
    return fromCp1251(toCp1251(name)).left(kMaxComment);
}

void putWord(QByteArray& out, std::int64_t index, std::int16_t value)
{
    qToLittleEndian<std::int16_t>(value, out.data() + 2 * index);
}

}  // namespace

std::optional<StorableRate> storableRateFor(double hz, double tolerance)
{
    if (!(hz > 0) || !std::isfinite(hz)) return std::nullopt;
    // A rate within the tolerance of a storable one is that rate.
    const long double least = static_cast<long double>(hz) * (1 - tolerance);
    const StorableRate low[] = {{1, 1}, {2, 2}, {3, 3.125L}, {4, 4}, {5, 5}, {6, 6.25L},
                                {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12.5L}};
    for (const StorableRate& r : low)
        if (r.hz >= least) return r;
    const long double up = std::ceil(least);
    if (up > 32767) return std::nullopt;
    return StorableRate{static_cast<std::int16_t>(up), up};
}

ImportedHrm buildImportedHrm(const ImportedTrace& trace, const ImportSettings& settings)
{
    const QString& src = trace.source;
    ImportedHrm out;
    out.sourcePoints = static_cast<std::int64_t>(trace.values.size());
    if (trace.values.empty()) throw ImportError(src, tr8("сигнал пуст: нет ни одной точки"));

    std::vector<double> values = trace.values;
    const bool anyValue = std::any_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    if (!anyValue)
        throw ImportError(src, tr8("ни одна из ") + QString::number(values.size()) + tr8(" точек не имеет значения"));
    const std::int64_t gaps = fillGaps(values);
    if (gaps > 0)
        out.said << QString::number(gaps) + tr8(" точек без значения (NaN) заменены прямой между соседними");

    // Millivolts, the unit of the program's scale.
    const auto perUnit = millivoltsPer(trace.unit);
    if (trace.unit.isEmpty()) out.said << tr8("единица сигнала не названа: значения взяты в мВ");
    else if (!perUnit)
        out.said << tr8("единица сигнала «") + trace.unit + tr8("» не напряжение: значения взяты как мВ");
    const double k = perUnit.value_or(1.0);
    for (double& v : values) v *= k;

    // The source's saturation: a run of equal samples at the largest value, or samples at the
    // detector's own upper limit.
    {
        const double top = *std::max_element(values.begin(), values.end());
        const double bottom = *std::min_element(values.begin(), values.end());
        std::int64_t run = 0, longest = 0, at = -1, runStart = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i] == top) {
                if (run == 0) runStart = static_cast<std::int64_t>(i);
                ++run;
                if (run > longest) {
                    longest = run;
                    at = runStart;
                }
            } else {
                run = 0;
            }
        }
        const bool atLimit = trace.sourceMaximum && top >= *trace.sourceMaximum * k;
        if (top > bottom && (longest >= kSaturationRun || atLimit)) {
            const double t = trace.times.empty() ? trace.firstTimeSec + double(at) * trace.intervalSec
                                                 : trace.times[static_cast<std::size_t>(at)];
            out.said << tr8("сигнал источника насыщен: ") + QString::number(longest) + tr8(" точек подряд на максимуме ") +
                            num(top, 3) + tr8(" мВ с ") + num(t / 60, 2) + tr8(" мин; площади таких пиков занижены");
        }
    }

    // The rate.
    double interval = trace.intervalSec;
    if (!trace.times.empty()) {
        if (trace.times.size() < 2) throw ImportError(src, tr8("одна точка: нужен хотя бы интервал между двумя"));
        interval = (trace.times.back() - trace.times.front()) / double(trace.times.size() - 1);
    }
    if (!(interval > 0)) throw ImportError(src, tr8("интервал между точками ") + QString::number(interval) + tr8(" с"));
    out.sourceRate = 1.0 / interval;
    // The mean rate of uneven times is known to the spread of their times only.
    const auto rate = storableRateFor(out.sourceRate, trace.times.empty() ? trace.intervalTolerance : 1e-4);
    if (!rate)
        throw ImportError(src, tr8("частота ") + num(out.sourceRate, 3) + tr8(" Гц выше 32767 Гц, которые хранит файл"));
    out.rate = *rate;
    const long double f = rate->hz;
    const bool sameRate = trace.times.empty() &&
                          std::fabs(out.sourceRate - static_cast<double>(f)) <= trace.intervalTolerance * static_cast<double>(f);
    out.resampled = !sameRate;
    if (!trace.times.empty())
        out.said << tr8("точки неравномерны по времени: пересчитаны на ") + rateText(f) + tr8(" (в среднем ") +
                        rateText(out.sourceRate) + QLatin1Char(')');
    else if (!sameRate)
        out.said << tr8("частота ") + rateText(out.sourceRate) + tr8(" не хранится в файле: пересчитано на ") + rateText(f);

    SourceSignal s;
    s.values = &values;
    s.times = trace.times.empty() ? nullptr : &trace.times;
    s.first = trace.times.empty() ? trace.firstTimeSec : trace.times.front();
    s.interval = interval;
    s.interpolate = out.resampled;
    const double lastTime = trace.times.empty() ? trace.firstTimeSec + double(values.size() - 1) * interval : trace.times.back();
    // Logical raw word r lies at (r + 1) / f seconds from the injection; before the first point
    // the signal is the first point's.
    const auto logicalCount = static_cast<std::int64_t>(std::floor(lastTime * static_cast<double>(f) + 1e-6));
    if (logicalCount < kMinRawWords)
        throw ImportError(src, tr8("запись слишком коротка: ") + QString::number(std::max<std::int64_t>(logicalCount, 0)) +
                                   tr8(" точек при ") + rateText(f) + tr8(", нужно не меньше ") + QString::number(kMinRawWords));
    const std::int64_t maxLogical = std::int64_t(kMaxDecimation) * 32768 + 32767;
    if (logicalCount > maxLogical + kBlock)
        throw ImportError(src, tr8("запись велика для файла: ") + QString::number(out.sourcePoints) + tr8(" точек при ") +
                                   rateText(f) + tr8(", файл хранит не больше ") + QString::number(maxLogical) +
                                   tr8(" (прореживание до 255)"));
    std::vector<double> logical(static_cast<std::size_t>(logicalCount));
    for (std::int64_t r = 0; r < logicalCount; ++r) logical[static_cast<std::size_t>(r)] = s.at(double(r + 1) / double(f));

    // The range: the floor of the signal near 0 counts, the largest peak within 32767.
    {
        std::vector<double> sorted = logical;
        const auto low = static_cast<std::ptrdiff_t>(sorted.size() / 200);
        std::nth_element(sorted.begin(), sorted.begin() + low, sorted.end());
        out.floorMv = sorted[static_cast<std::size_t>(low)];
    }
    const double top = *std::max_element(logical.begin(), logical.end());
    const double bottom = *std::min_element(logical.begin(), logical.end());
    int e = 0;
    for (; e <= kMaxRangeExponent; ++e) {
        const double step = static_cast<double>(std::pow(10.0L, e) * kCountMvAtGain1);
        if ((top - out.floorMv) / step <= 32767.0 && (bottom - out.floorMv) / step >= -32768.0) break;
    }
    if (e > kMaxRangeExponent)
        throw ImportError(src, tr8("размах сигнала ") + num(top - bottom, 3) + tr8(" мВ не помещается и в диапазон 10^9"));
    out.rangeExponent = e;
    out.countMv = static_cast<double>(std::pow(10.0L, e) * kCountMvAtGain1);

    // The comment and the words the loader will take.
    out.comment = commentOf(trace);
    const std::int64_t L = out.comment.size();
    const std::int64_t tf = std::clamp<std::int64_t>(settings.filterTimeMs, 1, 32767);
    Layout layout;
    std::int64_t R = logicalCount;
    SignalReduction red;
    for (int pass = 0; pass < 8; ++pass) {
        red = signalReduction(R, f, tf);
        layout.w = red.decimation;
        const std::int64_t next = layout.rawWordsFor(logicalCount, L);
        if (next == R) break;
        R = next;
    }
    red = signalReduction(R, f, tf);
    if (!red.loadable || red.decimation != layout.w || layout.rawWordsFor(logicalCount, L) != R)
        throw ImportError(src, tr8("запись велика для файла: ") + QString::number(out.sourcePoints) + tr8(" точек при ") +
                                   rateText(f) + tr8(" требуют прореживания ") + QString::number(red.decimation) +
                                   tr8(" (Тф ") + QString::number(red.filterTimeMs) +
                                   tr8(" мс), а файл допускает прореживание не больше 255 и Тф не больше 32767 мс"));
    out.rawWords = R;
    out.decimation = red.decimation;
    out.filterTimeMs = red.filterTimeMs;
    out.tooLong = red.tooLong;

    const std::int64_t W = kHeader + R + L + 1;
    QByteArray bytes(static_cast<qsizetype>(2 * W), '\0');
    std::int16_t previous = 0;
    for (std::int64_t q = kHeader; q < kHeader + R; ++q) {
        const std::int64_t r = layout.logicalOf(q);
        if (r >= 0) {
            const double v = logical[static_cast<std::size_t>(std::min(r, logicalCount - 1))];
            previous = clamp16(static_cast<std::int64_t>(std::llround((v - out.floorMv) / out.countMv)));
        }
        putWord(bytes, q, previous);
    }

    const int detector = detectorCodeOf(trace.detectorName, settings.detectors);
    putWord(bytes, 0, rate->word);
    putWord(bytes, 1, static_cast<std::int16_t>(detector));
    if (trace.injectionVolume && *trace.injectionVolume >= 1 && *trace.injectionVolume <= 9999 &&
        std::fabs(*trace.injectionVolume - std::round(*trace.injectionVolume)) < 1e-9)
        putWord(bytes, 8, static_cast<std::int16_t>(std::llround(*trace.injectionVolume)));
    putWord(bytes, 13, 4);
    putWord(bytes, 14, static_cast<std::int16_t>(L));
    putWord(bytes, 17, static_cast<std::int16_t>(e));
    putWord(bytes, 18, 0);
    putWord(bytes, 19, 1);
    for (std::int64_t c = 0; c < L; ++c)
        putWord(bytes, kHeader + R + c, static_cast<std::int16_t>(unicodeToCp1251(out.comment[c].unicode())));
    putWord(bytes, W - 1, static_cast<std::int16_t>(tf));
    out.bytes = bytes;
    out.analysisTime = trace.injectionTime;

    if (detector == 0)
        out.unfilled << (trace.detectorName.isEmpty() ? tr8("детектор")
                                                      : tr8("детектор («") + trace.detectorName + tr8("» нет в словаре)"));
    out.unfilled << tr8("газ-носитель") << tr8("колонка") << tr8("программа температуры") << tr8("температура испарителя")
                 << tr8("температура детектора") << tr8("расход газа-носителя") << tr8("давление на входе")
                 << tr8("деление потока");
    if (!trace.injectionVolume) out.unfilled << tr8("объем пробы");
    else if (std::fabs(*trace.injectionVolume - std::round(*trace.injectionVolume)) >= 1e-9 || *trace.injectionVolume < 1)
        out.unfilled << tr8("объем пробы (") + QString::number(*trace.injectionVolume) + tr8(" мкл не целое число)");
    out.unfilled << tr8("стандартная смесь") << tr8("множитель (оставлен 1.0)");
    if (trace.sampleName.isEmpty() && trace.sampleId.isEmpty()) out.unfilled << tr8("имя пробы (взято имя файла)");
    if (!trace.injectionTime.isValid()) out.unfilled << tr8("дата анализа");
    return out;
}

QString ImportOutcome::summary() const
{
    const ImportedHrm& h = hrm;
    QString line = QFileInfo(target).fileName() + QStringLiteral(": ") + QString::number(h.sourcePoints) +
                   tr8(" точек, ") + rateText(h.rate.hz) + tr8(", диапазон 10^") + QString::number(h.rangeExponent) +
                   tr8(" (1 отсчёт = ") + num(h.countMv * 1000, 3) + tr8(" мкВ), прореживание ") +
                   QString::number(h.decimation) + tr8(", комментарий «") + h.comment + tr8("»");
    if (h.tooLong) line += tr8("; при открытии Тф станет ") + QString::number(h.filterTimeMs) + tr8(" мс");
    for (const QString& s : h.said) line += QStringLiteral("; ") + s;
    if (!h.unfilled.isEmpty()) line += tr8("; не заполнено: ") + h.unfilled.join(QStringLiteral(", "));
    return line;
}

QString ImportOutcome::report() const
{
    const ImportedHrm& h = hrm;
    QStringList lines;
    lines << tr8("Файл ") + QFileInfo(target).fileName() + tr8(" записан");
    lines << QString::number(h.sourcePoints) + tr8(" точек, ") + rateText(h.rate.hz) + tr8(", диапазон 10^") +
                 QString::number(h.rangeExponent) + tr8(" (1 отсчёт = ") + num(h.countMv * 1000, 3) + tr8(" мкВ)");
    lines << tr8("Комментарий: ") + h.comment;
    if (h.tooLong)
        lines << tr8("Запись длиннее 32768 точек сигнала: при открытии Тф станет ") + QString::number(h.filterTimeMs) +
                     tr8(" мс");
    for (const QString& s : h.said) lines << s.left(1).toUpper() + s.mid(1);
    if (!h.unfilled.isEmpty()) lines << tr8("Не заполнено: ") + h.unfilled.join(QStringLiteral(", "));
    return lines.join(QLatin1Char('\n'));
}

ImportOutcome importIntoFolder(const QString& source, const QString& folder, const ImportOptions& options,
                               const ImportSettings& settings)
{
    const ImportedTrace trace = readTrace(source, options);
    ImportOutcome o;
    o.hrm = buildImportedHrm(trace, settings);
    o.hrm.said = trace.notes + o.hrm.said;
    makeFolders(folder, tr8("не удалось создать папку"));
    const QString name = QStringLiteral("H") + QString::number(highestFileNumberIn(folder) + 1) + QStringLiteral("a.hrm");
    o.target = findCi(folder, name);
    if (QFileInfo::exists(o.target)) throwIoError(o.target, tr8("файл уже есть"));
    const QDateTime when = o.hrm.analysisTime.isValid() ? o.hrm.analysisTime : QDateTime::currentDateTime();
    replaceFileKeepingTime(o.target, o.hrm.bytes, when);
    return o;
}

ImportSettings importSettingsOf(Program& p)
{
    ImportSettings s;
    s.filterTimeMs = p.method.filterTimeMs;
    try {
        s.detectors = readDictionary(p, QStringLiteral("detect"));
    } catch (const IoError&) {
        // Without the dictionary the detector stays unnamed and is listed as not filled.
    }
    return s;
}

}  // namespace ze6r
