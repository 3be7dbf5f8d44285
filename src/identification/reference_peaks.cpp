#include "identification/reference_peaks.h"

#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/real6.h"
#include "common/text_file.h"
#include "identification/library.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace ze6r {

namespace {

constexpr long double kNoDistance = 9e9L;
const QString kUnnamed = QStringLiteral("?");

bool isKeyLine(const QString& line) { return line.startsWith(QLatin1Char('#')); }

// pp's lines. An archive that does not exist yet, or an empty file, is an empty archive: the
// first chromatogram of a new installation then starts it instead of failing. Anything else
// must read as an archive: text lines, the first one that is not blank a section's key line.
// A damaged or foreign file is refused with its name and line, never taken for an empty
// archive, which the new section would then replace.
QStringList readReferenceArchive(const QString& path)
{
    if (!fileExists(path)) return {};
    // Read and decoded as the other text files: once, and again only when it changed.
    const TextFileContent archive = readTextFile(path);
    const QByteArray& bytes = archive.bytes;
    if (bytes.isEmpty()) return {};
    const QString notAnArchive = QStringLiteral("это не архив реперов: ");
    if (const int bad = firstBinaryLine(bytes))
        throw IoError(path, notAnArchive + QStringLiteral("строка %1 содержит двоичные данные").arg(bad));
    const QStringList& lines = archive.lines;
    int first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty()) ++first;
    if (first == lines.size()) throw IoError(path, notAnArchive + QStringLiteral("нет строки ключа стандарта"));
    if (!isKeyLine(lines[first]))
        throw IoError(path, notAnArchive + QStringLiteral("строка %1 не начинается с \"#\" ключа стандарта").arg(first + 1));
    // An entry's time is stored as a real: one that no real holds is told here, with its line.
    for (int i = first + 1; i < lines.size(); ++i) {
        if (isKeyLine(lines[i])) continue;
        readStoredReal(field(lines[i], 5, 7), path, i + 1);
    }
    return lines;
}

// The index after the last entry line of the section whose key line is at keyLine.
int sectionEnd(const QStringList& lines, int keyLine)
{
    int i = keyLine + 1;
    while (i < lines.size() && !isKeyLine(lines[i])) ++i;
    return i;
}

QString firstWord(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

// A peak whose apex level is not below either neighbour's (a missing neighbour takes no part).
bool isLocalMaximum(const PeakTable& t, int k)
{
    const int n = t.peakCount;
    if (k > 1 && t.peakApexLevel[k] < t.peakApexLevel[k - 1]) return false;
    if (k < n && t.peakApexLevel[k] < t.peakApexLevel[k + 1]) return false;
    return true;
}

// Height for pp in millivolts: the larger rise of the apex over the peak's ends, without gain.
long double ppHeight(const Program& p, int k)
{
    const PeakTable& t = p.peaks;
    const auto& s = p.chrom.samples;
    const int apex = s[t.peakApex[k]];
    const int counts = std::max(apex - s[t.peakStart[k]], apex - s[t.peakEnd[k]]);
    return counts * 10000.0L / 2097152.0L;
}

void writeActiveStandard(const Program& p, const QString& key)
{
    writeTextLines(activeStandardPath(p), {key});
}

void setReferenceEntries(ReferenceList& refs, const ReferenceList& read)
{
    refs.referenceCount = read.referenceCount;
    refs.referenceName = read.referenceName;
    refs.referencePeakNo = read.referencePeakNo;
    refs.referenceTime = read.referenceTime;
    refs.referenceExpectedPastMarking = read.referenceExpectedPastMarking;
}

void moveEntry(ReferenceList& refs, int to, int from)
{
    refs.referenceName[to] = refs.referenceName[from];
    refs.referencePeakNo[to] = refs.referencePeakNo[from];
    refs.referenceTime[to] = refs.referenceTime[from];
    refs.referenceExpectedPastMarking[to] = refs.referenceExpectedPastMarking[from];
}

QString minutesText(long double seconds)
{
    return fmtF(seconds / 60.0L, 0, 2).trimmed() + QStringLiteral(" мин");
}

// The peak that carries reference r: its own peak when that still bears its name, else the first
// peak of that name; 0 when no peak does (a list left by an earlier chromatogram).
int peakOfReference(const Program& p, int r)
{
    const PeakTable& t = p.peaks;
    const QString& name = p.refs.referenceName[r];
    const int own = p.refs.referencePeakNo[r];
    if (own >= 1 && own <= t.peakCount && t.peakName[own] == name) return own;
    for (int k = 1; k <= t.peakCount; ++k)
        if (t.peakName[k] == name) return k;
    return 0;
}

// Why the named peaks cannot stand as the standard's references, or an empty text. A reference
// expected past the last marked peak sits on whatever peak was nearest, and references whose
// peaks do not follow the list's order have been put on each other's places: archiving either
// would carry the misplacement to every later chromatogram of the standard.
QString placementProblem(const Program& p)
{
    const ReferenceList& refs = p.refs;
    const PeakTable& t = p.peaks;
    const QString kept = QStringLiteral(". Реперы в архиве pp не изменены; таблица пиков без реперов не строится.");
    int previous = 0, previousRef = 0;
    for (int r = 1; r <= refs.referenceCount; ++r) {
        const int k = peakOfReference(p, r);
        if (refs.referenceExpectedPastMarking[r] > 0 && k != 0) {
            const long double lastSec = t.peakCount > 0 ? sampleTimeSec(p.chrom, t.peakApex[t.peakCount]) : 0;
            return QStringLiteral("Репер ") + refs.referenceName[r] + QStringLiteral(" не размещён: он ожидался на ") +
                   minutesText(refs.referenceExpectedPastMarking[r]) +
                   QStringLiteral(", за последним отмеченным пиком (") + minutesText(lastSec) + QLatin1Char(')') + kept;
        }
        if (k == 0) continue;
        if (previous != 0 && k <= previous) {
            return QStringLiteral("Репер ") + refs.referenceName[r] + QStringLiteral(" не размещён: его пик ") +
                   QString::number(k) + QStringLiteral(" (") + minutesText(sampleTimeSec(p.chrom, t.peakApex[k])) +
                   QStringLiteral(") не позже пика ") + QString::number(previous) + QStringLiteral(" (") +
                   minutesText(sampleTimeSec(p.chrom, t.peakApex[previous])) + QStringLiteral(") репера ") +
                   refs.referenceName[previousRef] + QStringLiteral(", стоящего в списке раньше") + kept;
        }
        previous = k;
        previousRef = r;
    }
    return QString();
}

bool validPeak(const Program& p, int k) { return k >= 1 && k <= p.peaks.peakCount; }

}  // namespace

QString referenceArchivePath(const Program& p)
{
    return joinCi(p.programDir, {QStringLiteral("SPACE"), QStringLiteral("pp")});
}

int findReferenceSection(const QStringList& ppLines, const QString& key)
{
    for (int i = 0; i < ppLines.size(); ++i)
        if (sameStandard(ppLines[i], key)) return i;
    return -1;
}

ReferenceList readReferenceSection(const QStringList& ppLines, int keyLine, bool russian)
{
    ReferenceList list;
    const int end = sectionEnd(ppLines, keyLine);
    for (int i = keyLine + 1; i < end && list.referenceCount < kMaxReferences; ++i) {
        const QString& line = ppLines[i];
        if (line.trimmed().isEmpty()) continue;
        const int n = ++list.referenceCount;
        list.referencePeakNo[n] = std::uint8_t(std::clamp<std::int64_t>(readInteger(field(line, 1, 4)), 0, 255));
        list.referenceTime[n] = toReal6(readReal(field(line, 5, 7)));
        const QString names = fieldFrom(line, 47);
        const qsizetype blank = names.indexOf(QLatin1Char(' '));
        if (!russian) list.referenceName[n] = cut(firstWord(names), 32);
        else list.referenceName[n] = blank < 0 ? QString() : cut(firstWord(names.mid(blank + 1)), 32);
    }
    return list;
}

QString referenceEntryLine(const Program& p, int k, const QString& englishName, const QString& russianName)
{
    const PeakTable& t = p.peaks;
    const int n = t.peakCount;
    const long double h = ppHeight(p, k);
    // The informational numbers are written as Latin-1 bytes and become characters once.
    TextBytes info(64);
    appendI(info, k, 4);
    appendF(info, sampleTimeSec(p.chrom, t.peakApex[k]), 7, 1);
    info.append(' ');
    info.append(t.peakKind[k] ? t.peakKind[k] : ' ');
    info.append(' ');
    if (h <= 1000) appendF(info, h, 7, 3);
    else appendE(info, h, 7);
    // A ratio without a neighbour, or with a divisor of zero, is left blank.
    const long double hPrev = k > 1 ? ppHeight(p, k - 1) : 0;
    const long double hNext = k < n ? ppHeight(p, k + 1) : 0;
    if (hPrev != 0) appendF(info, h / hPrev, 9, 3);
    else info.append("         ", 9);
    if (hNext != 0) appendF(info, h / hNext, 9, 3);
    else info.append("         ", 9);
    using Real = long double;
    const Real span = (k > 1 && k < n) ? Real(t.peakApex[k + 1]) - Real(t.peakApex[k - 1]) : 0;
    if (span != 0) appendF(info, (Real(t.peakApex[k]) - Real(t.peakApex[k - 1])) / span, 6, 3);
    else info.append("      ", 6);
    // The names always begin at character 47, whatever width an informational number took.
    constexpr qsizetype kNamesAt = 46;
    const QByteArray numbers = info.take();
    QString line;
    line.reserve(kNamesAt + englishName.size() + 1 + russianName.size());
    line += QLatin1StringView(numbers.constData(), std::min(numbers.size(), kNamesAt));
    if (line.size() < kNamesAt) line += QString(kNamesAt - line.size(), QLatin1Char(' '));
    line += englishName;
    line += QLatin1Char(' ');
    line += russianName;
    return line;
}

void identifyReferences(Program& p)
{
    PeakTable& t = p.peaks;
    ReferenceList& refs = p.refs;
    refs.referenceExpectedPastMarking.fill(0);
    if (t.peakCount < kMinPeaksForReferences) return;
    const bool russian = p.settings.russianNames;
    const QString key = buildStandardKey(p);

    p.state.processingBlocked = 0;
    writeActiveStandard(p, key);
    const QString archive = referenceArchivePath(p);
    QStringList pp;
    try {
        pp = readReferenceArchive(archive);
    } catch (const IoError& e) {
        // No references can be placed from an archive that cannot be read; it stays as it is.
        setReferenceEntries(refs, ReferenceList{});
        p.state.processingBlocked = 2;
        p.ui.redraw();
        p.ui.inform(QStringLiteral("Невозможно найти реперы: ") + e.cause() + QStringLiteral(": ") + e.file() +
                    QStringLiteral(" (файл оставлен без изменений)"));
        return;
    }
    int section = findReferenceSection(pp, key);
    if (section < 0) {
        p.state.processingBlocked = 1;
        p.ui.inform(QStringLiteral("Новая методика"));
        // The new conditions start from the references of the standard processed last.
        QStringList out{key};
        if (!pp.isEmpty()) out += pp.mid(1, sectionEnd(pp, 0) - 1);
        out += pp;
        writeTextLines(archive, out);
        p.state.processingBlocked = 0;
        writeActiveStandard(p, key);
        pp = out;
        section = 0;
    }
    setReferenceEntries(refs, readReferenceSection(pp, section, russian));
    if (refs.referenceCount == 0) {
        // An archive with nothing for these conditions (an empty pp starts one so): no name can
        // be wrong, so the language is not the cause.
        p.state.processingBlocked = 2;
        p.ui.inform(QStringLiteral("Невозможно найти реперы: в архиве реперов ") + archive +
                    QStringLiteral(" для условий этой хроматограммы нет ни одного репера"));
        return;
    }

    int m = 0;
    for (int i = 1; i <= refs.referenceCount && m == 0; ++i)
        if (refs.referenceName[i] == p.method.mainReferenceName) m = i;
    if (m == 0) {
        p.state.processingBlocked = 2;
        p.ui.inform(QStringLiteral("Уточните имя главного репера: несоответствие языка"));
        return;
    }

    const long double samplesPerSecond = p.chrom.adcFrequency / p.chrom.decimation;
    refs.mainReferencePoint = toReal6(refs.referenceTime[m] * samplesPerSecond);
    long double best = kNoDistance;
    int chosen = 0;
    for (int k = 1; k <= t.peakCount; ++k) {
        if (!isLocalMaximum(t, k)) continue;
        const long double d = std::fabs(t.peakApex[k] - refs.mainReferencePoint);
        if (d < best) {
            best = d;
            chosen = k;
        }
    }
    // A main reference stored at time 0 gives no scale; the stored times are then used as they are.
    refs.referenceTimeScale =
        refs.mainReferencePoint != 0 ? toReal6(t.peakApex[chosen] / refs.mainReferencePoint) : 1.0L;

    const int markingEnd = t.peakEnd[t.peakCount];
    for (int r = 1; r <= refs.referenceCount; ++r) {
        const long double expected = refs.referenceTime[r] * samplesPerSecond * refs.referenceTimeScale;
        if (expected > markingEnd) refs.referenceExpectedPastMarking[r] = expected / samplesPerSecond;
        best = kNoDistance;
        chosen = 0;
        for (int k = 1; k <= t.peakCount; ++k) {
            if (t.peakName[k] != kUnnamed) continue;
            if (k != t.peakCount && !isLocalMaximum(t, k)) continue;
            const long double d = std::fabs(t.peakApex[k] - expected);
            if (d < best) {
                best = d;
                chosen = k;
            }
        }
        // With every eligible peak taken the reference stays unplaced (peak 0).
        refs.referencePeakNo[r] = std::uint8_t(chosen);
        if (chosen) t.peakName[chosen] = cut(refs.referenceName[r], 32);
    }

    for (int k = t.peakCount; k >= 1; --k) {
        if (t.peakName[k] == p.method.mainReferenceName) {
            p.method.mainReferencePeak = std::uint8_t(k);
            break;
        }
    }
    if (p.method.mainReferencePeak == t.peakCount) p.state.processingBlocked = 2;
    // References whose peaks do not follow the list's order are not found either: one of them
    // sits on another's peak, and every name between them would be taken from the wrong place.
    int previous = 0;
    for (int r = 1; r <= refs.referenceCount; ++r) {
        const int k = refs.referencePeakNo[r];
        if (k == 0) continue;
        if (k <= previous) p.state.processingBlocked = 2;
        previous = std::max(previous, k);
    }
    if (p.state.processingBlocked == 2) {
        p.ui.redraw();
        p.ui.inform(QStringLiteral("Невозможно найти реперы. Уменьшите Up min."));
    }
}

bool saveReferences(Program& p)
{
    if (!signalMaySave(p, QStringLiteral("Реперы не сохранены"))) return false;
    const PeakTable& t = p.peaks;
    // A chromatogram with no named peak (fewer than 50 peaks, or a blank run) has no references
    // to give: writing its empty section would wipe the standard's stored references, and the
    // next analysis of that standard could not find its main reference. The archive stays.
    // The list in memory still becomes what this run named, that is nothing: a list left by an
    // earlier chromatogram (or read from pp by a search that failed) would otherwise name peaks
    // this run never placed, and the table would be built on them.
    bool anyNamed = false;
    for (int k = 1; k <= t.peakCount && !anyNamed; ++k) anyNamed = t.peakName[k] != kUnnamed;
    if (!anyNamed) {
        setReferenceEntries(p.refs, ReferenceList{});
        return true;
    }
    const QString problem = placementProblem(p);
    if (!problem.isEmpty()) {
        p.ui.inform(problem);
        return false;
    }
    const bool russian = p.settings.russianNames;
    const QString key = buildStandardKey(p);
    // The first substance line of each name, found through a hash: a walk of the library for
    // every named peak was most of the time of this save.
    const std::shared_ptr<const LibraryIndex> library = libraryIndex(readLibraryLines(libraryPath(p)));
    QStringList out{key};
    for (int k = 1; k <= t.peakCount; ++k) {
        if (t.peakName[k] == kUnnamed) continue;
        // A name the library does not hold is written in both places, so the reference keeps its
        // name whichever language reads the archive.
        QString english = t.peakName[k];
        QString russianName = t.peakName[k];
        if (const int line = library->find(t.peakName[k], russian, library->firstSubstance()); line >= 0) {
            english = library->at(line).name[0];
            russianName = library->at(line).name[1];
        }
        out << referenceEntryLine(p, k, english, russianName);
    }
    const QStringList old = readReferenceArchive(referenceArchivePath(p));
    for (int i = 0; i < old.size();) {
        if (isKeyLine(old[i]) && sameStandard(old[i], key)) {
            i = sectionEnd(old, i);
            continue;
        }
        out << old[i++];
    }
    writeTextLines(referenceArchivePath(p), out);
    writeActiveStandard(p, key);
    p.state.processingBlocked = 0;
    setReferenceEntries(p.refs, readReferenceSection(out, 0, russian));
    return true;
}

bool deleteReference(Program& p, int r)
{
    ReferenceList& refs = p.refs;
    if (r < 1 || r > refs.referenceCount) return false;
    const int peak = refs.referencePeakNo[r];
    if (validPeak(p, peak) && p.peaks.peakName[peak] == p.method.mainReferenceName) return false;
    if (validPeak(p, peak)) p.peaks.peakName[peak] = kUnnamed;
    for (int i = r; i < refs.referenceCount; ++i) moveEntry(refs, i, i + 1);
    --refs.referenceCount;
    p.ui.refresh(Window::References);
    p.ui.redraw();
    saveReferences(p);
    return true;
}

QList<ReferenceChoice> insertReference(Program& p, int r, bool* inserted)
{
    ReferenceList& refs = p.refs;
    if (inserted) *inserted = false;
    if (refs.referenceCount >= kMaxReferences) {
        p.ui.inform(QStringLiteral("В списке уже 16 реперов: удалите один, прежде чем вставлять новый"));
        return {};
    }
    r = std::clamp(r, 1, refs.referenceCount + 1);
    int peak;
    if (r <= refs.referenceCount) {
        for (int i = refs.referenceCount; i >= r; --i) moveEntry(refs, i + 1, i);
        const int next = refs.referencePeakNo[r + 1];
        peak = next == 1 ? 1 : next - 1;
    } else {
        peak = (r > 1 ? refs.referencePeakNo[r - 1] : 0) + 1;
    }
    peak = std::clamp(peak, 0, int(p.peaks.peakCount));
    ++refs.referenceCount;
    refs.referenceName[r].clear();
    refs.referencePeakNo[r] = std::uint8_t(peak);
    refs.referenceTime[r] = validPeak(p, peak) ? toReal6(sampleTimeSec(p.chrom, p.peaks.peakApex[peak])) : 0;
    refs.referenceExpectedPastMarking[r] = 0;  // placed by the analyst
    if (inserted) *inserted = true;

    const bool russian = p.settings.russianNames;
    const QStringList library = readLibraryLines(libraryPath(p));
    const int first = firstSubstanceLine(library);
    int start = first;
    if (r > 1) {
        // A previous reference missing from the library leaves the list to start at the top.
        for (int i = first; i < library.size(); ++i) {
            if (libraryName(library[i], russian) == refs.referenceName[r - 1]) {
                start = i + 1;
                break;
            }
        }
    }
    const bool hasNext = r < refs.referenceCount;
    QList<ReferenceChoice> choices;
    for (int i = start; i < library.size(); ++i) {
        const QString name = libraryName(library[i], russian);
        if (hasNext && name == refs.referenceName[r + 1]) break;
        ReferenceChoice c{name, QString()};
        const long double n = readReal(field(library[i], 71, 7)) / 100;
        if (n >= 1 && n == std::floor(n)) c.label = QStringLiteral("C") + QString::number(qint64(n));
        choices << c;
    }
    return choices;
}

void chooseReferenceName(Program& p, int r, const QString& name)
{
    ReferenceList& refs = p.refs;
    if (r < 1 || r > refs.referenceCount) return;
    refs.referenceName[r] = cut(name, 32);
    const int peak = refs.referencePeakNo[r];
    if (validPeak(p, peak)) p.peaks.peakName[peak] = cut(name, 32);
    p.ui.refresh(Window::References);
    p.ui.redraw();
    saveReferences(p);
}

}  // namespace ze6r
