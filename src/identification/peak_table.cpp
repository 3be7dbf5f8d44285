#include "identification/peak_table.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/file_replace.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "groups/accumulation.h"
#include "identification/library.h"
#include "identification/possible_substances.h"
#include "identification/reference_peaks.h"
#include "marking/detection.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ze6r {

namespace {

const QString kUnnamed = QStringLiteral("?");

// Counts to millivolts at gain 1: the table file holds heights and areas without the range gain.
constexpr long double kMvPerCount = 10000.0L / 2097152.0L;

// A density the library leaves empty or zero would divide the volume share by zero; such a
// substance is counted like an unnamed peak, with density 1.
long double usableDensity(long double d)
{
    return d > 0 ? d : 1.0L;
}

// The library walked forward only, as every reader of the peak table does: a name is looked for
// from where the previous search stopped, so the names must follow library order.
struct ForwardLibrary {
    std::shared_ptr<const LibraryIndex> index;
    int pos = 0;
    bool russian = true;

    // The next substance called name, or null when the library ends first (pos then stays at
    // the end).
    const LibrarySubstance* find(const QString& name)
    {
        const int line = index->find(name, russian, pos);
        if (line < 0) {
            pos = std::max(pos, index->size());
            return nullptr;
        }
        pos = line + 1;
        return &index->at(line);
    }
};

ForwardLibrary openLibrary(const Program& p, const QStringList& lines)
{
    ForwardLibrary lib;
    lib.index = libraryIndex(lines);
    lib.pos = lib.index->firstSubstance();
    lib.russian = p.settings.russianNames;
    return lib;
}

// A value for a height or area field: fixed notation below 100000, else exponent notation.
QString heightField(long double v)
{
    return v < 100000.0L ? fmtF(v, 9, 3) : fmtE(v, 9);
}

// The same value for a row of tabl.txt, where it must stay within its nine characters: the
// exponent notation is ten wide with its sign place, which would move the weight and volume
// percentages and the name one place right of where the group composition and every other
// reader of the file take them. The sign place of a positive value is dropped instead.
void appendPeakTableFileField(TextBytes& out, long double v)
{
    const qsizetype at = out.size();
    if (v < 100000.0L) appendF(out, v, 9, 3);
    else appendE(out, v, 9);
    if (out.size() - at > 9 && out[at] == ' ') out.remove(at, 1);
}

long double percentOf(long double part, long double total)
{
    return total != 0 ? part / total * 100.0L : 0.0L;
}

// The part of fileName from the folder under DATA on: the folder and the file name.
QString folderAndFile(const Chromatogram& c)
{
    const QString path = QDir::fromNativeSeparators(c.fileName);
    qsizetype at = -1;
    if (!c.dataFolder.isEmpty()) {
        // dataFolder is the directory after the first DATA (its first 8 characters), so it is
        // looked for there first: a directory of the same name elsewhere in the path, or a
        // subfolder of the same name, then keeps its place in the text.
        const QStringList parts = path.split(QLatin1Char('/'));
        qsizetype offset = 0;
        for (qsizetype i = 0; i + 2 < parts.size() && at < 0; ++i) {
            if (equalsCi(parts[i], QStringLiteral("DATA"))) {
                if (parts[i + 1].startsWith(c.dataFolder, Qt::CaseInsensitive)) at = offset + parts[i].size() + 1;
                break;
            }
            offset += parts[i].size() + 1;
        }
        if (at < 0) {
            // Not under DATA: the folder is the file's own directory, found as a whole path
            // component, so that a short folder name cannot match inside an earlier directory.
            const QString component = QLatin1Char('/') + c.dataFolder + QLatin1Char('/');
            const qsizetype slash = path.lastIndexOf(component);
            at = slash >= 0 ? slash + 1 : path.indexOf(c.dataFolder);
        }
    }
    return QDir::toNativeSeparators(at >= 0 ? path.mid(at) : path);
}

// The slope of a base line: a rise in counts over a run in samples, kept as the two integers so
// that the line's value at every sample is an exact ratio. Formed as a binary fraction, a value
// lying exactly on a half count can land a hair beside it and round to the wrong neighbour.
struct BaseSlope {
    long long rise = 0;
    long long run = 1;
};

// The base line's rise over consecutive runs of samples, each rounded to the nearest count,
// halves to even: the quotient and remainder of rise × steps / run are carried from one step to
// the next instead of divided anew at every sample. They are kept for rise × steps plus half the
// run (rounded down), whose quotient is the rounded rise, but for a tie (an even run and no
// remainder) whose quotient is odd: that one is one above its even neighbour. A step then has no
// branch the samples decide, which the processor would mispredict at every other sample.
class RiseWalk {
public:
    RiseWalk(const BaseSlope& slope, long long steps) : run_(slope.run), tie_((slope.run & 1) == 0)
    {
        floorDivide(slope.rise * steps + slope.run / 2, &q_, &r_);
        floorDivide(slope.rise, &stepQ_, &stepR_);
    }
    long long rounded() const { return q_ - ((tie_ & (r_ == 0)) ? (q_ & 1) : 0); }
    void next()
    {
        r_ += stepR_;
        const bool carry = r_ >= run_;
        r_ -= carry ? run_ : 0;
        q_ += stepQ_ + (carry ? 1 : 0);
    }

private:
    void floorDivide(long long num, long long* q, long long* r) const
    {
        *q = num / run_;
        *r = num % run_;
        if (*r < 0) {
            *r += run_;
            --*q;
        }
    }
    long long run_;
    bool tie_;                         // an even run: a remainder of 0 may be a tie
    long long q_ = 0, r_ = 0;          // rise × steps + run / 2 = q × run + r, 0 <= r < run
    long long stepQ_ = 0, stepR_ = 0;  // rise = stepQ × run + stepR, 0 <= stepR < run
};

void storeName(PeakTable& t, int k, const QString& name)
{
    t.peakName[k] = cut(name, 32);
}

// Conditions the library does not hold are identified with its last standard, whose times may
// lie far from this column's: the analyst is told so once for the table, and its heading keeps
// saying which standard named the peaks.
void tellStandInStandard(Program& p, const QStringList& lines, const StandardColumn& column)
{
    p.state.tableStandardNote.clear();
    if (column.found) return;
    int standards = 0;
    while (standards < lines.size() && !isSeparatorLine(lines[standards])) ++standards;
    const QString conditions = describeStandardKey(buildStandardKey(p));
    QString used;
    if (standards > 0) {
        const QString number = QString::number(column.k + 1);
        used = QStringLiteral("вещества названы по последнему стандарту архива, № ") + number + QStringLiteral(" (") +
               describeStandardKey(lines[column.k]) + QLatin1Char(')');
        p.state.tableStandardNote = QStringLiteral(" по стандарту № ") + number +
                                    QStringLiteral(": условия хроматограммы не найдены в архиве стандартов");
    } else {
        used = QStringLiteral("в архиве нет ни одного стандарта, вещества названы по первому столбцу времён");
        p.state.tableStandardNote = QStringLiteral(" по первому столбцу времён: в архиве нет ни одного стандарта");
    }
    p.ui.inform(QStringLiteral("Условия хроматограммы (") + conditions +
                QStringLiteral(") не найдены в архиве стандартов ") + libraryPath(p) + QStringLiteral(": ") + used +
                QLatin1Char('.'));
}

}  // namespace

long double peakTimeSec(const Program& p, int k)
{
    return sampleTimeSec(p.chrom, p.peaks.peakApex[k]);
}

QString peakTablePath(const Program& p)
{
    return findCi(p.programDir, QStringLiteral("tabl.txt"));
}

void buildPeakTable(Program& p)
{
    if (p.state.viewState != 1) return;
    if (!signalMaySave(p, QStringLiteral("Таблица пиков не построена"))) return;
    // piano.dat, pp and stt are looked up by several steps: each name is found once.
    const FoundNames names;
    // The marking, pp, stt and tabl.txt are replaced together once the table is complete: a
    // failure on the way leaves every one of them as it was, and tabl.txt another table's.
    ActionFiles action;
    p.state.tableIncomplete = true;
    PeakTable& t = p.peaks;
    for (int k = 1; k <= t.peakCount; ++k) {
        const char kind = t.peakKind[k];
        if (kind != 'B' && kind != 'E' && kind != 'G') t.peakKind[k] = 'M';
    }
    saveMarking(p);
    // References that could not be placed are neither archived nor used: the table would name
    // every peak between them from the wrong place, so it gets no row.
    if (!saveReferences(p)) p.refs.referenceCount = 0;
    p.state.viewState = 4;
    subtractBaseline(p);
    // The library does not change within one build: it is read once for all the steps.
    const QStringList library = readLibraryLines(libraryPath(p));
    identifyPeaks(p, library);
    cutAtLastReference(p);
    if (p.settings.refineEnabled) refineUnidentifiedPeaks(p, library);
    measureAreas(p);
    computeConcentrations(p, library);
    writePeakTableText(p, library);
    action.commit();
    p.state.tableIncomplete = false;
    p.helpTopic = 16;
}

namespace {

// Samples from .. to, as far as the signal holds them (1 .. kMaxSamples; the others are neither
// read nor written), each replaced by value(sample, rise) limited to 16 bits, where rise is the
// base line's rounded rise, stepsAtFrom steps of the slope at sample from.
template <class Value>
void correctSamples(std::array<std::int16_t, kMaxSamples + 1>& s, int from, int to, const BaseSlope& slope,
                    long long stepsAtFrom, Value value)
{
    const int first = std::max(from, 1);
    const int last = std::min(to, kMaxSamples);
    if (first > last) return;
    RiseWalk rise(slope, stepsAtFrom + (first - from));
    std::int16_t* const d = s.data();
    for (int k = first; k <= last; ++k, rise.next()) d[k] = clamp16(static_cast<std::int64_t>(value(d[k], rise.rounded())));
}

}  // namespace

void subtractBaseline(Program& p)
{
    p.view.signalOffset = 0;
    PeakTable& t = p.peaks;
    auto& s = p.chrom.samples;
    const int n = t.peakCount;
    const int last = p.chrom.sampleCount;
    // Without a peak there is no base line to draw under anything: the signal stays as it is.
    if (n == 0) return;

    // Every value is a whole number of counts: the arithmetic is done on integers.
    auto at = [&](int i) -> long long { return i >= 0 && i <= kMaxSamples ? s[i] : 0; };
    // A zero-width span (a one-sample peak, a one-sample gap) has no slope: the base is level.
    auto slopeOf = [&](int from, int to) -> BaseSlope {
        return to > from ? BaseSlope{at(to) - at(from), to - from} : BaseSlope{};
    };

    for (int i = 2; i <= n; ++i) {
        if (t.peakKind[i] == 'G' || t.peakKind[i] == 'E') {
            t.peakStart[i] = t.peakEnd[i - 1];
            t.peakStartLevel[i] = std::int16_t(at(t.peakStart[i]));
        }
    }

    {
        // The leading base line runs from s[10] at index 0 to the first peak's start.
        const int first = t.peakStart[1];
        const long long base = at(10);
        const BaseSlope slope = first > 0 ? BaseSlope{at(first) - at(10), first} : BaseSlope{};
        correctSamples(s, 1, first - 1, slope, 1, [base](long long v, long long rise) { return v - base - rise; });
    }

    int e = 0;
    long long base = 0;
    BaseSlope slope;
    for (int i = 1; i <= n; ++i) {
        const char kind = t.peakKind[i];
        if (i > 1 && (kind == 'M' || kind == 'B')) {
            const int a = t.peakEnd[i - 1] + 1;
            const int b = t.peakStart[i] - 1;
            const long long gapBase = at(a);
            correctSamples(s, a, b, slopeOf(a, b), 0, [gapBase](long long v, long long rise) { return v - gapBase - rise; });
        }
        if (kind == 'B') {
            e = t.peakStart[i];
            base = t.peakStartLevel[i];
            int f = t.peakEnd[i];
            for (int j = i + 1; j <= n; ++j) {
                if (t.peakKind[j] == 'E') {
                    f = t.peakEnd[j];
                    break;
                }
            }
            slope = slopeOf(e, f);
        } else if (kind != 'G' && kind != 'E') {
            e = t.peakStart[i];
            base = t.peakStartLevel[i];
            slope = slopeOf(e, t.peakEnd[i]);
        }
        const int from = (kind == 'G' || kind == 'E') ? t.peakStart[i] + 1 : t.peakStart[i];
        correctSamples(s, from, t.peakEnd[i], slope, static_cast<long long>(from) - e, [base](long long v, long long rise) {
            const long long d = v - base - rise;
            return d < 0 ? -d : d;
        });
        t.peakStartLevel[i] = std::int16_t(at(t.peakStart[i]));
        t.peakEndLevel[i] = std::int16_t(at(t.peakEnd[i]));
    }

    const int a = t.peakEnd[n] + 1;
    const long long trailBase = at(a);
    correctSamples(s, a, last, BaseSlope{}, 0, [trailBase](long long v, long long) { return v - trailBase; });
}

void identifyPeaks(Program& p)
{
    identifyPeaks(p, readLibraryLines(libraryPath(p)));
}

void identifyPeaks(Program& p, const QStringList& lines)
{
    PeakTable& t = p.peaks;
    const ReferenceList& refs = p.refs;
    const bool russian = p.settings.russianNames;
    int pos = 0;
    const StandardColumn column = findStandardColumn(lines, p, &pos);
    tellStandInStandard(p, lines, column);

    const std::shared_ptr<const LibraryIndex> library = libraryIndex(lines);
    struct Candidate {
        long double time;
        QChar group;
        const QString* name;
    };
    auto candidateOf = [&](int line) {
        const LibrarySubstance& s = library->at(line);
        return Candidate{s.time(column.k), s.group, &s.name[russian ? 1 : 0]};
    };
    // Which peaks are unnamed, kept beside the names as they are given: the walks to the named
    // neighbours of every peak test a flag instead of comparing a name.
    std::vector<char> unnamed(std::size_t(t.peakCount) + 2, 0);
    for (int k = 1; k <= t.peakCount; ++k) unnamed[std::size_t(k)] = t.peakName[k] == kUnnamed;

    std::vector<Candidate> window;
    // The window's times side by side, for the search of the nearest.
    std::vector<long double> windowTimes;
    for (int r = 1; r <= refs.referenceCount; ++r) {
        // The window of reference r: the substances from the previous window's last line up to
        // and including the first one named as the reference.
        if (r == 1) {
            window.clear();
        } else if (!window.empty()) {
            const Candidate lastOfPrevious = window.back();
            window.assign(1, lastOfPrevious);
        }
        while (pos < lines.size()) {
            window.push_back(candidateOf(pos++));
            if (*window.back().name == refs.referenceName[r]) break;
        }
        windowTimes.clear();
        for (const Candidate& c : window) windowTimes.push_back(c.time);
        // Times in library order rising (as a library is kept) make the distances to any time fall
        // and then rise, as computed too (a rounded difference keeps the order of the exact ones):
        // the search may stop at the first distance above the nearest so far.
        bool rising = true;
        for (std::size_t c = 0; c < windowTimes.size() && rising; ++c)
            rising = windowTimes[c] == windowTimes[c] && (c == 0 || windowTimes[c - 1] <= windowTimes[c]);

        const int segmentEnd = refs.referencePeakNo[r];
        const int segmentStart = r == 1 ? 1 : refs.referencePeakNo[r - 1];
        if (window.empty()) {
            for (int j = segmentStart; j <= segmentEnd && j <= t.peakCount; ++j) t.peakNameSource[j] = 0;
            continue;
        }
        const long double A = r == 1 ? kQuantitationStartSec : window.front().time;
        const long double D = r == 1 ? kQuantitationStartSec : refs.referenceTime[r - 1];
        const long double B = window.back().time;
        const long double C = refs.referenceTime[r];

        for (int j = segmentStart; j <= segmentEnd && j <= t.peakCount; ++j) {
            t.peakNameSource[j] = 0;
            if (t.peakName[j] != kUnnamed) continue;
            const long double time = peakTimeSec(p, j);
            // Two references at one time give no scale: library times are then taken to run
            // with the measured ones from the earlier anchor.
            const long double expected = C != D ? A + (time - D) * (B - A) / (C - D) : A + (time - D);

            long double best = 99999.0L;
            int chosen = -1;
            for (int c = 0; c < int(windowTimes.size()); ++c) {
                const long double d = std::fabs(windowTimes[std::size_t(c)] - expected);
                if (d < best) {
                    best = d;
                    chosen = c;
                } else if (rising && chosen >= 0 && d > best) {
                    break;
                }
            }
            if (chosen < 0) continue;  // nothing within reach: the peak stays "?"
            const Candidate& cand = window[chosen];
            if (time <= 0 || best / time * 100.0L > p.method.retentionTolerancePct) t.peakNameSource[j] |= 1;
            if (cand.group == QLatin1Char('O')) t.peakNameSource[j] += 2;

            int before = j - 1;
            while (before >= 1 && unnamed[std::size_t(before)]) --before;
            if (before >= 1 && t.peakName[before] == *cand.name) continue;
            // Nor may it take the name of the named peak after it (the segment's reference, whose
            // line ends the window): the library is walked forward only, and a name given twice
            // would stop the quantitation at the second one.
            int after = j + 1;
            while (after <= t.peakCount && unnamed[std::size_t(after)]) ++after;
            if (after <= t.peakCount && t.peakName[after] == *cand.name) {
                t.peakNameSource[j] = 0;
                continue;
            }
            if (t.peakNameSource[j] & 1) {
                t.peakNameSource[j] = 0;
                continue;
            }
            storeName(t, j, *cand.name);
            unnamed[std::size_t(j)] = t.peakName[j] == kUnnamed;
        }
    }
}

void cutAtLastReference(Program& p)
{
    const ReferenceList& refs = p.refs;
    // The cut only ever shortens the list: past the marking the arrays still hold the peaks of an
    // earlier chromatogram.
    const int last = refs.referenceCount > 0 ? refs.referencePeakNo[refs.referenceCount] : 0;
    p.peaks.peakCount = std::uint8_t(std::min<int>(last, p.peaks.peakCount));
}

void measureAreas(Program& p)
{
    recomputePeakLevels(p);
    PeakTable& t = p.peaks;
    for (int k = 1; k <= t.peakCount; ++k) {
        long long sum = 0;
        const int last = std::min<int>(t.peakEnd[k], kMaxSamples);
        for (int i = t.peakStart[k]; i <= last; ++i) sum += p.chrom.samples[i];
        t.peakArea[k] = toReal6(sum < 0 ? 0.0L : static_cast<long double>(sum));
    }
}

int computeConcentrations(Program& p)
{
    return computeConcentrations(p, readLibraryLines(libraryPath(p)));
}

int computeConcentrations(Program& p, const QStringList& library)
{
    PeakTable& t = p.peaks;
    GroupSums& g = p.groups;
    g.weightTotal = 0;
    g.volumeTotal = 0;
    ForwardLibrary lib = openLibrary(p, library);
    for (int k = 1; k <= t.peakCount; ++k) {
        if (peakTimeSec(p, k) < kQuantitationStartSec) {
            t.peakWeightedArea[k] = 0;
            continue;
        }
        long double factor = 1, dens = 1;
        if (t.peakName[k] != kUnnamed) {
            const LibrarySubstance* substance = lib.find(t.peakName[k]);
            if (!substance) {
                // The walk stops here: this peak and the later ones stay out of the totals, and
                // they carry no weight that another window could take for a computed one.
                for (int j = k; j <= t.peakCount; ++j) t.peakWeightedArea[j] = 0;
                p.ui.inform(QStringLiteral("Вещество ") + t.peakName[k] + QStringLiteral(" (пик ")
                            + QString::number(k)
                            + QStringLiteral(") не найдено далее в библиотеке: концентрации пиков с ")
                            + QString::number(k) + QStringLiteral(" не рассчитаны: ") + libraryPath(p));
                return k - 1;
            }
            factor = substance->factor;
            dens = usableDensity(substance->dens);
        }
        if (t.peakArea[k] < 0) t.peakArea[k] = 0;
        t.peakWeightedArea[k] = toReal6(factor * t.peakArea[k]);
        g.weightTotal = toReal6(g.weightTotal + t.peakWeightedArea[k]);
        g.volumeTotal = toReal6(g.volumeTotal + t.peakWeightedArea[k] / dens);
    }
    return t.peakCount;
}

int writePeakTableText(Program& p)
{
    return writePeakTableText(p, readLibraryLines(libraryPath(p)));
}

int writePeakTableText(Program& p, const QStringList& library)
{
    const PeakTable& t = p.peaks;
    GroupSums& g = p.groups;
    resetGroupAccumulation(p);
    ForwardLibrary lib = openLibrary(p, library);

    // The file's bytes are built as they go to disk: a string per number and per line was most of
    // the time of the table.
    TextBytes out(qsizetype(96) * (t.peakCount + 4));
    const QString rule(87, QLatin1Char('-'));
    appendTextLine(out, cut(QStringLiteral("Пики хроматограммы ") + cut(folderAndFile(p.chrom), 32), kMaxLineLength));
    appendTextLine(out, rule);
    appendTextLine(out, QStringLiteral(" N    t,min     h,mV     S,mV.s    C, %wt    C, %vol   Вещество"));
    appendTextLine(out, rule);

    const long double areaScale = static_cast<long double>(p.chrom.decimation) / p.chrom.adcFrequency * kMvPerCount;
    int written = 0;
    for (int k = 1; k <= t.peakCount; ++k) {
        const LibrarySubstance* substance = nullptr;
        if (t.peakName[k] != kUnnamed) {
            substance = lib.find(t.peakName[k]);
            if (!substance) break;
            g.substanceDensity = toReal6(usableDensity(substance->dens));
        } else {
            g.substanceDensity = 1;
        }
        accumulatePeakByWeight(p, k, substance ? &substance->reduced[lib.russian ? 1 : 0] : nullptr);

        const long double h = t.peakApexLevel[k] * kMvPerCount;
        const long double area = t.peakArea[k] * areaScale;
        const qsizetype row = out.size();
        appendI(out, k, 3);
        appendF(out, peakTimeSec(p, k) / 60.0L, 8, 2);
        out.append(' ');
        appendPeakTableFileField(out, h);
        out.append(' ');
        appendPeakTableFileField(out, area);
        out.append(' ');
        appendF(out, percentOf(t.peakWeightedArea[k], g.weightTotal), 9, 3);
        out.append(' ');
        appendF(out, percentOf(t.peakWeightedArea[k] / g.substanceDensity, g.volumeTotal), 9, 3);
        out.append("    ", 4);
        appendEncoded(out, t.peakName[k]);
        endTextLine(out, row);
        ++written;
    }
    replaceTextFile(peakTablePath(p), out.take());
    return written;
}

PeakTableView fillPeakTableGrid(Program& p)
{
    PeakTable& t = p.peaks;
    const Chromatogram& c = p.chrom;
    PeakTableView v;
    v.caption = QStringLiteral("Таблица пиков хроматограммы") + p.state.tableStandardNote;

    const QFileInfo info(c.fileName);
    QString base = info.fileName();
    const qsizetype dot = base.indexOf(QLatin1Char('.'));
    if (dot >= 0) base = base.left(dot);
    v.fileLabel = c.dataFolder + QDir::separator() + cut(base, 12);
    const QDateTime mtime = info.lastModified();
    if (mtime.isValid()) v.fileLabel += QLatin1Char(' ') + QLocale::system().toString(mtime.time(), QLocale::ShortFormat);

    v.headings = {QStringLiteral("N"),      QStringLiteral("t, min"), QStringLiteral("h, mV"),
                  QStringLiteral("S,mV.s"), QStringLiteral("C, %wt"), QStringLiteral("C, %vol"),
                  QStringLiteral("Вещество"), QStringLiteral("Примечание")};

    // The percentages are taken from the rows just written, so the grid shows what the other
    // windows read from tabl.txt.
    QStringList file;
    if (fileExists(peakTablePath(p))) file = readTextLines(peakTablePath(p));

    const long double gain = signalGain(c);
    const long double areaScale = static_cast<long double>(c.decimation) / c.adcFrequency * kMvPerCount;
    v.rows.resize(t.peakCount);
    for (int k = 1; k <= t.peakCount; ++k) {
        auto& row = v.rows[k - 1];
        row[0] = fmtI(k, 4);
        row[1] = fmtF(peakTimeSec(p, k) / 60.0L, 8, 2);
        row[2] = heightField(t.peakApexLevel[k] * kMvPerCount * gain);
        row[3] = heightField(t.peakArea[k] * areaScale * gain);
        const int line = 4 + k - 1;
        if (line < file.size()) {
            // Taken as the row's fifth and sixth words rather than at fixed places: a height or
            // area in exponent notation is wider than its field and moves the later ones.
            const QStringList words = file[line].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() >= 6) {
                row[4] = words[4].rightJustified(9, QLatin1Char(' '));
                row[5] = words[5].rightJustified(9, QLatin1Char(' '));
            }
        }
        row[6] = t.peakName[k];

        if (t.peakName[k] == kUnnamed) t.peakNameSource[k] = 0;
        QString note;
        for (int r = 1; r <= p.refs.referenceCount; ++r)
            if (t.peakName[k] == p.refs.referenceName[r]) note = QStringLiteral("Репер");
        if (t.peakName[k] == p.method.mainReferenceName) note = QStringLiteral("Гл. репер");
        if (t.peakNameSource[k] & 1) note = QStringLiteral("!! ");
        if (t.peakNameSource[k] & 2) note += QStringLiteral("Олефин");
        row[7] = note;
    }
    return v;
}

void recomputeAfterNameChange(Program& p)
{
    computeConcentrations(p);
    writePeakTableText(p);
    p.ui.redraw();
    p.ui.refresh(Window::Main);
}

void clearPeakName(Program& p, int k)
{
    if (k < 1 || k > p.peaks.peakCount) return;
    p.peaks.peakName[k] = kUnnamed;
    p.peaks.peakNameSource[k] = 0;
    recomputeAfterNameChange(p);
}

}  // namespace ze6r
