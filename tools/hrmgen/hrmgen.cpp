// hrmgen: writes synthetic chromatogram files, and shows what the loader makes of a file.
#include "app/program.h"
#include "chromatogram/hrm_file.h"
#include "chromatogram/hrm_generator.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <stdexcept>
#include <string>

using namespace ze6r;

namespace {

// Printed as it stands. The options, ranges and exit statuses are repeated by hand from the checks
// in main, fail and dump, so a change there has to be made here too.
const char* const kHelp = R"(hrmgen: synthetic chromatogram files (*.hrm)

Writing a file:
  hrmgen [options] OUT.hrm

  --freq WORD          header word 0, the ADC frequency: 12 = 12.5 Hz, 6 = 6.25 Hz,
                       3 = 3.125 Hz, any other value is that many Hz (default 12)
  --header N=V         header word N (1..19, not 14 or 18) set to V; may be repeated
  --duration SEC       length of the synthesised record in seconds
  --peak T:H:W[:TAIL]  a peak at T s, H counts high, gaussian sigma W s, exponential tail
                       time constant TAIL s; may be repeated, several may be given as
                       T:H:W,T:H:W
  --peaks-file F       peaks from a text file, one "time height sigma [tail]" per line;
                       blank lines and lines starting with # are skipped
  --baseline C         baseline level in counts (default 0)
  --drift C            baseline drift in counts per minute (default 0)
  --noise C            standard deviation of the gaussian noise in counts (default 0)
  --seed N             noise seed (default 1); the same seed gives the same file
  --raw-file F         raw acquisition words, one integer per line, instead of synthesis
  --comment TEXT       the comment (characters outside code page 1251 become ?)
  --mark S:E:K         a stored mark: start and end signal sample, kind M, B, G or E;
                       may be repeated
  --tf MS              the last word, the filter time constant in ms (default 200)

Showing a file:
  hrmgen --dump FILE [--workspace DIR]

  Prints the header words, adcFrequency, decimation, sampleCount, the comment, the stored
  marks and then the signal samples one per line, as the loader makes them. The filter
  time constant and the marking mode are lines 1 and 4 of DIR/SPACE/treat.dat (DIR is
  the current directory unless given); without that file Тф 200 ms and mode 0 are used.
  Exit status 1 when the file cannot be loaded.

  hrmgen --help        this text
  hrmgen --version     the program's version

Exit status: 0 the file was written or dumped; 1 the file to dump could not be loaded
(the loader's message is on stderr); 2 a wrong command line or a file that could not be
read or written.
)";

// Ends the process with status 2, the status for a wrong command line or an unreadable file. Being
// noreturn, it lets callers use their value right after the check and lets fileLines end its catch
// without a return.
[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "hrmgen: %s\n", text.toUtf8().constData());
    std::exit(2);
}

double number(const QString& text, const QString& what)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) fail(QStringLiteral("%1: not a number: \"%2\"").arg(what, text));
    return v;
}

// Both limits are inclusive and are tested on the wide type, before the caller narrows the result.
// For --freq 70000 this stops with a message, where a bare cast to 16 bits would give 4464.
long long integer(const QString& text, const QString& what, long long lo, long long hi)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    if (!ok || v < lo || v > hi)
        fail(QStringLiteral("%1: expected an integer from %2 to %3: \"%4\"").arg(what).arg(lo).arg(hi).arg(text));
    return v;
}

// Builds one peak from its split fields, for both --peak and the lines of a peaks file. The fields
// 120, 5000, 2.5 give time 120 s, height 5000 counts and sigma 2.5 s; without a fourth field
// tailSec keeps the default of GenPeak. where is the place named in the error.
GenPeak peakFrom(const QStringList& parts, const QString& where)
{
    if (parts.size() != 3 && parts.size() != 4)
        fail(where + QStringLiteral(": a peak is time, height, sigma and an optional tail"));
    GenPeak pk;
    pk.timeSec = number(parts[0], where);
    pk.heightCounts = number(parts[1], where);
    pk.widthSec = number(parts[2], where);
    if (parts.size() == 4) pk.tailSec = number(parts[3], where);
    if (pk.widthSec <= 0) fail(where + QStringLiteral(": sigma must be above 0"));
    if (pk.tailSec < 0) fail(where + QStringLiteral(": tail must not be below 0"));
    return pk;
}

// Turns a read failure into exit status 2, so the callers need no error handling of their own.
QStringList fileLines(const QString& path)
{
    try {
        return readTextLines(path);
    } catch (const IoError& e) {
        fail(e.message());
    }
}

// Appends to peaks, so several files and --peak options add up in command-line order.
void readPeaksFile(const QString& path, std::vector<GenPeak>& peaks)
{
    const QStringList lines = fileLines(path);
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming comes before the split: leading blanks would otherwise give an empty first
        // field and shift the count. The # test covers whole lines only; "10 500 2 # x" splits
        // into five fields and is refused.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // The line number counts skipped lines too, so it matches what an editor shows.
        peaks.push_back(peakFrom(line.split(QRegularExpression(QStringLiteral("\\s+"))),
                                 QStringLiteral("%1 line %2").arg(path).arg(n + 1)));
    }
}

// Unlike a peaks file, this format has no # comments: anything but a blank line must be an integer
// that fits a signed 16-bit word, or the program stops and names the line.
void readRawFile(const QString& path, std::vector<std::int16_t>& raw)
{
    const QStringList lines = fileLines(path);
    for (int n = 0; n < lines.size(); ++n) {
        if (lines[n].trimmed().isEmpty()) continue;
        raw.push_back(static_cast<std::int16_t>(
            integer(lines[n], QStringLiteral("%1 line %2").arg(path).arg(n + 1), -32768, 32767)));
    }
}

// Тф and marking mode of the workspace's current method: lines 1 and 4 of SPACE/treat.dat.
void readMethod(const QString& workspace, Program& p)
{
    const QString treat = joinCi(workspace, {QStringLiteral("SPACE"), QStringLiteral("treat.dat")});
    // A missing file is not an error: the method keeps the values a new Program starts with, and
    // the note goes to stderr so the dump on stdout stays unmixed.
    if (!QFileInfo(treat).isFile()) {
        std::fprintf(stderr, "hrmgen: %s not found: Тф 200 ms, marking mode 0\n", treat.toUtf8().constData());
        return;
    }
    const QStringList lines = fileLines(treat);
    p.method.filterTimeMs = clamp16(readInteger(lines.value(0)));
    p.method.markingMode = clamp16(readInteger(lines.value(3)));
}

void print(const QString& text) { std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout); }

// Prepares a Program with what the loader needs, runs the loader and prints the result. Returns 1
// when the loader blocks processing; a read error leaves through fail with status 2.
int dump(const QString& file, const QString& workspace)
{
    Program p;
    p.programDir = QFileInfo(workspace).absoluteFilePath();
    const QFileInfo info(file);
    p.chrom.fileName = info.absoluteFilePath();
    // The name of the folder holding the file, cut to 8 characters: for /work/DATA/DEMO/H3a.hrm it
    // is DEMO.
    p.chrom.dataFolder = info.absoluteDir().dirName().left(8);
    // The method has to be filled in before loadChromatogram, because the samples and marks are
    // shown as the loader makes them with this filter time and marking mode.
    readMethod(p.programDir, p);
    p.ui.inform = [](const QString& t) { std::fprintf(stderr, "hrmgen: %s\n", t.toUtf8().constData()); };

    std::vector<std::int16_t> words;
    try {
        // The raw words are kept separately so that the header can be printed as it stands in the
        // file, beside the values the loader derived from it.
        words = hrmWords(readWholeFile(p.chrom.fileName));
        p.chrom.comment = readComment(p.chrom.fileName);
        loadChromatogram(p);
    } catch (const IoError& e) {
        fail(e.message());
    }
    // Tested before the first print, so a file the loader refuses leaves stdout empty and its
    // message on stderr.
    if (p.state.processingBlocked != 0) return 1;

    QStringList header;
    for (int k = 0; k < kHrmHeaderWords; ++k) header << QString::number(words[static_cast<std::size_t>(k)]);
    const Chromatogram& c = p.chrom;
    print(QStringLiteral("file: ") + p.chrom.fileName);
    print(QStringLiteral("words: ") + QString::number(words.size()));
    print(QStringLiteral("header: ") + header.join(QLatin1Char(' ')));
    print(QStringLiteral("adcFrequency: ") + QString::number(double(c.adcFrequency), 'g', 10));
    print(QStringLiteral("detectorCode: %1").arg(c.detectorCode));
    print(QStringLiteral("carrierGasCode: %1").arg(c.carrierGasCode));
    print(QStringLiteral("columnCode: %1").arg(c.columnCode));
    print(QStringLiteral("temperatureProgramCode: %1 \"%2\"").arg(c.temperatureProgramCode).arg(c.temperatureProgramText));
    print(QStringLiteral("smCode: %1").arg(c.smCode));
    QStringList numbers;
    // Quoted, so that an empty number still shows as "" and the six positions can be told apart.
    for (int k = 1; k <= 6; ++k) numbers << QLatin1Char('"') + c.passportNumbers[k] + QLatin1Char('"');
    print(QStringLiteral("passportNumbers: ") + numbers.join(QLatin1Char(' ')));
    print(QStringLiteral("passportFactor: ") + QString::number(double(c.passportFactor), 'g', 10));
    print(QStringLiteral("rangeExponent: %1").arg(c.rangeExponent));
    print(QStringLiteral("filterTimeMs: %1").arg(p.method.filterTimeMs));
    print(QStringLiteral("markingMode: %1").arg(p.method.markingMode));
    print(QStringLiteral("decimation: %1").arg(c.decimation));
    print(QStringLiteral("sampleCount: %1").arg(c.sampleCount));
    print(QStringLiteral("comment: ") + c.comment);
    print(QStringLiteral("marks: %1").arg(p.peaks.peakCount));
    // The peak arrays are counted from 1, with peakCount as the last valid index.
    for (int k = 1; k <= p.peaks.peakCount; ++k)
        print(QStringLiteral("%1 %2 %3").arg(p.peaks.peakStart[k]).arg(p.peaks.peakEnd[k]).arg(QChar::fromLatin1(p.peaks.peakKind[k])));
    print(QStringLiteral("samples:"));
    std::string out;
    // Seven bytes cover a value of six characters, such as -32768, and its newline. This only
    // saves reallocations; longer values would still fit.
    out.reserve(std::size_t(c.sampleCount) * 7);
    // Samples are counted from 1 as well, so the first line after "samples:" is samples[1].
    for (int i = 1; i <= c.sampleCount; ++i) {
        out += std::to_string(c.samples[i]);
        out += '\n';
    }
    std::fputs(out.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    // Looked for anywhere in the arguments before the options are parsed, so it wins over
    // everything else, even a faulty command line.
    if (args.contains(QStringLiteral("--version"))) {
        std::fputs("hrmgen " ZE6R_VERSION "\n", stdout);
        return 0;
    }
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        // Help that was asked for goes to stdout with status 0. An empty command line is a usage
        // error: the same text goes to stderr with status 2.
        std::fputs(kHelp, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }

    HrmSpec gen;
    QString out, dumpFile, workspace = QDir::currentPath();
    bool dumping = false;
    for (int k = 0; k < args.size(); ++k) {
        const QString& a = args[k];
        // Takes the next argument and moves k past it, so the loop does not read it as an option.
        // The value is not inspected, which lets --baseline -5 work. The reference a still names
        // the option afterwards, so error messages stay right.
        auto value = [&]() -> QString {
            if (k + 1 >= args.size()) fail(a + QStringLiteral(" needs a value"));
            return args[++k];
        };
        if (a == QLatin1String("--freq")) {
            gen.frequencyWord = static_cast<std::int16_t>(integer(value(), a, -32768, 32767));
        } else if (a == QLatin1String("--header")) {
            const QString v = value();
            const QStringList nv = v.split(QLatin1Char('='));
            if (nv.size() != 2) fail(a + QStringLiteral(": expected N=V: ") + v);
            // Word 0 is outside the range because --freq sets it.
            const long long n = integer(nv[0], a, 1, 19);
            if (n == 14 || n == 18) fail(a + QStringLiteral(": words 14 and 18 follow the comment and the marks"));
            // The upper limit is 65535 so that a word may be written signed or unsigned: 40000 and
            // -25536 store the same 16 bits.
            gen.header[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(integer(nv[1], a, -32768, 65535));
        } else if (a == QLatin1String("--duration")) {
            gen.durationSec = number(value(), a);
        } else if (a == QLatin1String("--peak")) {
            // One value may hold several peaks: 10:500:2,20:800:3 adds two. Empty parts are
            // skipped, so a trailing comma does no harm.
            for (const QString& one : value().split(QLatin1Char(','), Qt::SkipEmptyParts))
                gen.peaks.push_back(peakFrom(one.split(QLatin1Char(':')), a + QLatin1Char(' ') + one));
        } else if (a == QLatin1String("--peaks-file")) {
            readPeaksFile(value(), gen.peaks);
        } else if (a == QLatin1String("--baseline")) {
            gen.baselineCounts = number(value(), a);
        } else if (a == QLatin1String("--drift")) {
            gen.driftCountsPerMin = number(value(), a);
        } else if (a == QLatin1String("--noise")) {
            gen.noiseCounts = number(value(), a);
        } else if (a == QLatin1String("--seed")) {
            // The limits are the whole range of the unsigned 32-bit seed.
            gen.seed = static_cast<std::uint32_t>(integer(value(), a, 0, 4294967295LL));
        } else if (a == QLatin1String("--raw-file")) {
            readRawFile(value(), gen.raw);
        } else if (a == QLatin1String("--comment")) {
            gen.comment = value();
        } else if (a == QLatin1String("--mark")) {
            const QString v = value();
            const QStringList m = v.split(QLatin1Char(':'));
            if (m.size() != 3 || m[2].size() != 1) fail(a + QStringLiteral(": expected START:END:KIND: ") + v);
            // For 1200:1350:M this stores start 1200, end 1350 and kind M. Sample numbers are
            // unsigned 16-bit, hence the limit of 65535.
            gen.marks.push_back({static_cast<std::uint16_t>(integer(m[0], a, 0, 65535)),
                                  static_cast<std::uint16_t>(integer(m[1], a, 0, 65535)),
                                  m[2][0].toLatin1()});
        } else if (a == QLatin1String("--tf")) {
            gen.lastWord = static_cast<std::int16_t>(integer(value(), a, -32768, 32767));
        } else if (a == QLatin1String("--dump")) {
            // Only noted here; the dump runs after the loop, so --workspace may stand before or
            // after --dump.
            dumping = true;
            dumpFile = value();
        } else if (a == QLatin1String("--workspace")) {
            workspace = value();
        } else if (a.startsWith(QLatin1String("--"))) {
            fail(QStringLiteral("unknown option ") + a + QStringLiteral(" (see hrmgen --help)"));
        } else {
            if (!out.isEmpty()) fail(QStringLiteral("more than one output file: ") + out + QStringLiteral(", ") + a);
            out = a;
        }
    }
    // With --dump, generator options on the same command line are still checked for form but
    // otherwise unused, and no output name is needed.
    if (dumping) return dump(dumpFile, workspace);
    if (out.isEmpty()) fail(QStringLiteral("no output file (see hrmgen --help)"));
    // Checked once after the loop, since repeated --mark options add up.
    if (gen.marks.size() > 255) fail(QStringLiteral("at most 255 marks"));
    if (gen.comment.size() > 32767) fail(QStringLiteral("comment too long"));
    // Only a notice: the file is still written. Raw words from --raw-file make a duration
    // unnecessary.
    if (gen.raw.empty() && gen.durationSec <= 0)
        std::fprintf(stderr, "hrmgen: no --duration and no --raw-file: the file holds no raw words\n");
    try {
        writeHrm(out, gen);
    } catch (const IoError& e) {
        fail(e.message());
    }
    return 0;
}
