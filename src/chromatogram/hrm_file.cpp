#include "chromatogram/hrm_file.h"

#include "app/program.h"
#include "chromatogram/hrm_generator.h"
#include "common/cp1251.h"
#include "common/file_replace.h"
#include "common/io_error.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/real6.h"
#include "marking/parameters.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ze6r {

namespace {

constexpr int kMaxCommentLength = 80;

QString tr8(const char* text) { return QString::fromUtf8(text); }

void putWord(QByteArray& out, qsizetype index, std::int16_t value)
{
    qToLittleEndian<std::int16_t>(value, out.data() + 2 * index);
}

void appendWord(QByteArray& out, std::int16_t value)
{
    char b[2];
    qToLittleEndian<std::int16_t>(value, b);
    out.append(b, 2);
}

// Where the trailing sections of a file begin. The loader, the comment reader and every writer
// take them from here, so that a writer cuts the file exactly where the loader found the comment
// and the marks: word 18 counts the marks in its low byte (a mark count is a byte), and a high
// byte set by damage moves nothing.
struct Layout {
    qsizetype W = 0;
    qsizetype L = 0;
    qsizetype M = 0;
    qsizetype commentAt() const { return W - L - 3 * M - 1; }
    qsizetype marksAt() const { return W - 3 * M - 1; }
};

// The layout of a file of W words whose header is given; empty when the header promises more
// comment and marks than the file holds, or a negative comment.
std::optional<Layout> layoutOf(std::span<const std::int16_t> header, qsizetype W)
{
    Layout l;
    l.W = W;
    if (l.W < kHrmHeaderWords + 1 || header.size() < std::size_t{kHrmHeaderWords}) return std::nullopt;
    l.L = header[14];
    l.M = header[18] & 0xFF;
    if (l.L < 0 || kHrmHeaderWords + 1 + l.L + 3 * l.M > l.W) return std::nullopt;
    return l;
}
std::optional<Layout> layoutOf(std::span<const std::int16_t> words)
{
    return layoutOf(words, static_cast<qsizetype>(words.size()));
}

// A file's words, read into a buffer of its own in pieces: the loader reduces each piece while it
// is still in the processor's cache, with no byte array and no word vector in between. The first
// piece is read when the file is opened and the rest by readRest, so that the header decides the
// reduction before the rest is read. A file that gets shorter while it is read is taken as read.
class FileWords {
public:
    explicit FileWords(const QString& path) : path_(path), file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) throwIoError(path, file_.errorString());
        if (file_.isSequential()) {
            const QByteArray bytes = file_.readAll();
            if (file_.error() != QFileDevice::NoError) throwIoError(path, file_.errorString());
            count_ = static_cast<std::size_t>(bytes.size() / 2);
            words_ = std::make_unique_for_overwrite<std::int16_t[]>(std::max<std::size_t>(count_, 1));
            std::memcpy(words_.get(), bytes.constData(), 2 * count_);
            fromLittleEndian(0, count_);
            have_ = count_;
            return;
        }
        count_ = static_cast<std::size_t>(file_.size() / 2);
        words_ = std::make_unique_for_overwrite<std::int16_t[]>(std::max<std::size_t>(count_, 1));
        readTo(std::min(count_, kPieceWords));
    }
    // The file's words, as many as its size tells until it is read whole.
    std::size_t size() const { return count_; }
    bool complete() const { return have_ == count_; }
    // Words read so far, from the start.
    std::size_t read() const { return have_; }
    const std::int16_t* data() const { return words_.get(); }
    // Word i, among those read so far.
    std::int16_t operator[](std::size_t i) const { return words_[i]; }
    // All words, once complete; before, only the header (within the first piece) may be read.
    operator std::span<const std::int16_t>() const { return {words_.get(), count_}; }
    // Word i (below size()), read on its own when the pieces have not reached it yet; 0 when the
    // file got shorter than that, size() then tells its new length.
    std::int16_t wordAt(std::size_t i)
    {
        if (i < have_) return words_[i];
        std::int16_t word = 0;
        if (!file_.seek(static_cast<qint64>(2 * i))) throwIoError(path_, file_.errorString());
        const qint64 n = file_.read(reinterpret_cast<char*>(&word), 2);
        if (n < 0) throwIoError(path_, file_.errorString());
        if (!file_.seek(static_cast<qint64>(2 * have_))) throwIoError(path_, file_.errorString());
        if (n == 2) return qFromLittleEndian(word);
        readRest([](std::size_t) {});
        return 0;
    }
    // Reads the rest piece by piece; take(n) is called after each piece with the number of words
    // read so far.
    template <class Take>
    void readRest(Take take)
    {
        while (have_ < count_) {
            readTo(std::min(count_, have_ + kPieceWords));
            take(have_);
        }
    }

private:
    // 64 blocks: a quarter of a megabyte, which the processor keeps at hand while it is reduced.
    static constexpr std::size_t kPieceWords = 64 * kHrmBlockWords;

    void readTo(std::size_t to)
    {
        char* at = reinterpret_cast<char*>(words_.get() + have_);
        const auto want = static_cast<qint64>(2 * (to - have_));
        qint64 got = 0;
        while (got < want) {
            const qint64 n = file_.read(at + got, want - got);
            if (n < 0) throwIoError(path_, file_.errorString());
            if (n == 0) {  // the file got shorter while it was read
                to = have_ + static_cast<std::size_t>(got / 2);
                count_ = to;
                break;
            }
            got += n;
        }
        fromLittleEndian(have_, to);
        have_ = to;
    }
    void fromLittleEndian(std::size_t from, std::size_t to)
    {
        if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
            for (std::size_t i = from; i < to; ++i) words_[i] = qFromLittleEndian(words_[i]);
    }

    QString path_;
    QFile file_;
    std::unique_ptr<std::int16_t[]> words_;
    std::size_t count_ = 0;  // words of the file
    std::size_t have_ = 0;   // words read, from the start
};

QString promisesTooMuch() { return tr8("заголовок обещает больше комментария и отметок, чем есть в файле"); }

// The layout of a file a writer is about to rewrite; a file whose header does not fit it is
// refused before anything is written, so that no writer cuts it at a wrong place.
Layout writerLayout(const std::vector<std::int16_t>& words, const QString& path)
{
    if (words.size() < std::size_t{kHrmHeaderWords + 1}) throw IoError(path, tr8("файл короче заголовка"));
    const std::optional<Layout> l = layoutOf(words);
    if (!l) throw IoError(path, promisesTooMuch());
    return *l;
}

// The same from the file's bytes: only the header is decoded, the size gives the word count.
Layout writerLayout(const QByteArray& bytes, const QString& path)
{
    const auto W = static_cast<qsizetype>(bytes.size() / 2);
    if (W < kHrmHeaderWords + 1) throw IoError(path, tr8("файл короче заголовка"));
    std::array<std::int16_t, kHrmHeaderWords> header{};
    qFromLittleEndian<std::int16_t>(bytes.constData(), kHrmHeaderWords, header.data());
    const std::optional<Layout> l = layoutOf(header, W);
    if (!l) throw IoError(path, promisesTooMuch());
    return *l;
}

// The file's words 0 .. count-1 as bytes: what is left of a block-by-block copy (padded to whole
// blocks) after it is cut behind word count-1.
QByteArray leadingWords(const QByteArray& bytes, qsizetype count) { return bytes.left(2 * count); }

int highestNumberIn(const QString& dir)
{
    int highest = 0;
    for (const QString& path : listCi(dir, QStringLiteral("*.HRM"))) {
        const QString name = QFileInfo(path).fileName();
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // From the second character up to the one before the letter ahead of the dot.
        const QString digits = dot > 2 ? name.mid(1, dot - 2) : QString();
        std::int64_t n = 0;
        for (QChar ch : digits) {
            if (!ch.isDigit() || ch.unicode() > '9') break;
            n = std::min<std::int64_t>(n * 10 + (ch.unicode() - '0'), 1'000'000'000);
        }
        highest = std::max(highest, static_cast<int>(n));
    }
    return highest;
}

QString folderPath(const Program& p, const QString& folder)
{
    QStringList parts{QStringLiteral("DATA")};
    if (!folder.isEmpty()) parts << folder;
    return joinCi(p.programDir, parts);
}

}  // namespace

std::vector<std::int16_t> hrmWords(const QByteArray& bytes)
{
    std::vector<std::int16_t> words(static_cast<std::size_t>(bytes.size() / 2));
    if (!words.empty()) qFromLittleEndian<std::int16_t>(bytes.constData(), qsizetype(words.size()), words.data());
    return words;
}

namespace {

// Division by w - 2 cut toward zero, as a multiplication: for |n| below 2^24 (253 words of 16
// bits) and a divisor below 2^8, n × ceil(2^40 / d) / 2^40 lies less than 1/d above n / d, so its
// integer part is exact. One division per group was a fifth of the load of a large file.
class GroupDivisor {
public:
    explicit GroupDivisor(int d) : multiplier_((std::uint64_t{1} << 40) / std::uint64_t(d) + 1) {}
    std::int32_t divide(std::int32_t n) const
    {
        // The sign is taken off and put back without a branch: a baseline near zero makes it
        // change from group to group.
        const std::int32_t sign = n >> 31;
        const auto magnitude = static_cast<std::uint64_t>(static_cast<std::uint32_t>((n ^ sign) - sign));
        const auto q = static_cast<std::int32_t>((magnitude * multiplier_) >> 40);
        return (q ^ sign) - sign;
    }

private:
    std::uint64_t multiplier_;
};

// The trimmed mean of a group of w >= 3 words. The first smallest and the first largest word are
// left out; when all words are equal these are the first two words, which have the same value,
// so the sum less the extremes is right in every case. Eight words at a time where the processor
// has 128-bit vectors: the reduction of the largest files is this loop.
inline std::int16_t trimmedMean(const std::int16_t* group, int w, const GroupDivisor& divisor)
{
    std::int32_t sum = 0;  // at most 255 words of 16 bits
    std::int16_t lo = group[0], hi = group[0];
    int k = 0;
#if defined(__SSE2__)
    if (w >= 8) {
        const auto load = [group](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(group + i)); };
        const __m128i ones = _mm_set1_epi16(1);
        __m128i v = load(0);
        __m128i vlo = v, vhi = v;
        __m128i vsum = _mm_madd_epi16(v, ones);  // neighbouring words summed into 32 bits
        for (k = 8; k + 8 <= w; k += 8) {
            v = load(k);
            vlo = _mm_min_epi16(vlo, v);
            vhi = _mm_max_epi16(vhi, v);
            vsum = _mm_add_epi32(vsum, _mm_madd_epi16(v, ones));
        }
        vsum = _mm_add_epi32(vsum, _mm_shuffle_epi32(vsum, _MM_SHUFFLE(1, 0, 3, 2)));
        vsum = _mm_add_epi32(vsum, _mm_shuffle_epi32(vsum, _MM_SHUFFLE(2, 3, 0, 1)));
        vlo = _mm_min_epi16(vlo, _mm_shuffle_epi32(vlo, _MM_SHUFFLE(1, 0, 3, 2)));
        vhi = _mm_max_epi16(vhi, _mm_shuffle_epi32(vhi, _MM_SHUFFLE(1, 0, 3, 2)));
        vlo = _mm_min_epi16(vlo, _mm_shuffle_epi32(vlo, _MM_SHUFFLE(2, 3, 0, 1)));
        vhi = _mm_max_epi16(vhi, _mm_shuffle_epi32(vhi, _MM_SHUFFLE(2, 3, 0, 1)));
        vlo = _mm_min_epi16(vlo, _mm_shufflelo_epi16(vlo, _MM_SHUFFLE(2, 3, 0, 1)));
        vhi = _mm_max_epi16(vhi, _mm_shufflelo_epi16(vhi, _MM_SHUFFLE(2, 3, 0, 1)));
        sum = _mm_cvtsi128_si32(vsum);
        lo = static_cast<std::int16_t>(_mm_cvtsi128_si32(vlo));
        hi = static_cast<std::int16_t>(_mm_cvtsi128_si32(vhi));
    }
#endif
    for (; k < w; ++k) {
        sum += group[k];
        lo = std::min(lo, group[k]);
        hi = std::max(hi, group[k]);
    }
    // the mean of words lies within their range: no limiting needed
    return static_cast<std::int16_t>(divisor.divide(sum - lo - hi));
}

inline std::int16_t groupOf(const std::int16_t* group, int w, const GroupDivisor& divisor)
{
    return w <= 2 ? group[w - 1] : trimmedMean(group, w, divisor);
}

}  // namespace

std::int16_t groupValue(const std::int16_t* group, int w) { return groupOf(group, w, GroupDivisor(std::max(1, w - 2))); }

namespace {

// The reduction of a file's blocks into signal samples, block after block as their words come:
// upTo(n) reduces every block whose words lie within the first n words of the file.
class BlockReducer {
public:
    BlockReducer(const std::int16_t* words, std::size_t total, int w, std::array<std::int16_t, 32769>& samples)
        : words_(words), total_(total), w_(w), perBlock_(kHrmBlockWords / std::max(1, w)),
          headerGroups_(kHrmHeaderWords / std::max(1, w)), divisor_(std::max(1, w - 2)), samples_(samples),
          done_(w < 1 || w > kHrmBlockWords)
    {
    }

    void upTo(std::size_t have)
    {
        for (; !done_ && at_ < total_; at_ += kHrmBlockWords, ++b_) {
            const std::size_t n = std::min<std::size_t>(kHrmBlockWords, total_ - at_);
            if (at_ + n > have) return;
            // Whole blocks are reduced where they lie. A short last block keeps, behind the
            // file's end, the words of the block before it (zeros when it is the first).
            const std::int16_t* block = words_ + at_;
            std::array<std::int16_t, kHrmBlockWords> lastBlock;
            if (n < kHrmBlockWords) {
                std::copy_n(block, n, lastBlock.begin());
                if (at_ == 0) std::fill(lastBlock.begin() + static_cast<std::ptrdiff_t>(n), lastBlock.end(), std::int16_t{0});
                else std::copy(block - kHrmBlockWords + n, block, lastBlock.begin() + static_cast<std::ptrdiff_t>(n));
                block = lastBlock.data();
            }
            const std::int64_t first = static_cast<std::int64_t>(b_) * perBlock_ + 1 - headerGroups_;
            // groups that would give a number below 1 lie in the header and are dropped
            const int from = static_cast<int>(std::clamp<std::int64_t>(2 - first, 1, perBlock_ + 1));
            for (int j = from; j <= perBlock_; ++j) {
                const std::int64_t number = first + j - 1;
                if (number > kMaxSamples) {
                    done_ = true;
                    return;
                }
                samples_[static_cast<std::size_t>(number)] = groupOf(block + (j - 1) * w_, w_, divisor_);
                highest_ = static_cast<int>(number);
            }
        }
    }
    int highest() const { return highest_; }

private:
    const std::int16_t* words_;
    std::size_t total_;
    int w_, perBlock_, headerGroups_;
    GroupDivisor divisor_;
    std::array<std::int16_t, 32769>& samples_;
    bool done_;
    std::size_t at_ = 0, b_ = 0;
    int highest_ = 0;
};

}  // namespace

int reduceSignal(std::span<const std::int16_t> words, int w, std::array<std::int16_t, 32769>& samples)
{
    BlockReducer reducer(words.data(), words.size(), w, samples);
    reducer.upTo(words.size());
    return reducer.highest();
}

SignalReduction signalReduction(std::int64_t R, long double f, std::int64_t tf)
{
    auto decimationFor = [f](std::int64_t t) { return std::max<std::int64_t>(1, nearestInt(f * t / 1000.0L)); };
    SignalReduction r;
    std::int64_t w = decimationFor(tf);
    r.tooLong = nearestInt(static_cast<long double>(R) / w) > kMaxSamples;
    if (r.tooLong) {
        const std::int64_t needed = R / kMaxSamples + 1;
        // above 2000 Hz the new Тф can round to 0 ms: it stays at least 1 ms
        tf = std::max<std::int64_t>(1, nearestInt(needed * 1000.0L / f));
        // Loading starts again with the new Тф; the Тф stored in the file is not taken a second
        // time (it is the one that made the signal too long), and should the rounding of the new
        // Тф still give too small a w, w is the one just computed: the adjustment happens once.
        w = decimationFor(tf);
        if (nearestInt(static_cast<long double>(R) / w) > kMaxSamples) w = needed;
    }
    r.decimation = w;
    r.filterTimeMs = tf;
    r.loadable = w <= kMaxDecimation && tf <= 32767;
    r.sampleCount = static_cast<int>(std::clamp<std::int64_t>(R / w, 0, kMaxSamples));
    return r;
}

QString currentHrmPath(const Program& p)
{
    // fileName is the full path the user opened; the data folder can name another series (after a
    // subtraction it is the second file's), where a file of the same name must not be taken.
    if (QFileInfo(p.chrom.fileName).isFile()) return p.chrom.fileName;
    const QString name = QFileInfo(p.chrom.fileName).fileName();
    return findCi(folderPath(p, p.chrom.dataFolder), name);
}

void loadChromatogram(Program& p)
{
    p.state.processingBlocked = 0;
    // Until this reading is complete the signal in memory is not known to be the named file's.
    p.state.signalStale = true;
    const QString path = currentHrmPath(p);
    const QString name = QFileInfo(path).fileName();
    FileWords words(path);

    auto refuse = [&](const QString& text) {
        p.state.processingBlocked = 1;
        p.ui.inform(text);
    };
    auto refuseAs = [&](const QString& cause) {
        refuse(tr8("Файл ") + name + tr8(" не загружен: ") + cause);
    };

    // The header decides the reduction; the signal is then reduced as the rest of the file comes
    // in. Should the file get shorter meanwhile, it is taken as read and decided again.
    auto c = std::make_unique<Chromatogram>();
    std::int64_t W = 0, L = 0, M = 0, R = 0, tf = 0, w = 0;
    long double f = 0;
    SignalReduction reduction;
    for (;;) {
        W = static_cast<std::int64_t>(words.size());
        if (const HrmProblem problem = hrmHeaderProblem(words); !problem.none())
            return refuse(hrmRefusal(path, problem));
        f = toReal6(adcFrequencyOfWord(words[0]));

        tf = p.method.filterTimeMs;
        const Layout layout = *layoutOf(words);
        L = layout.L;
        M = layout.M;
        if (M > 0 && p.method.markingMode == 2) {
            tf = words.wordAt(static_cast<std::size_t>(W - 1));
            if (static_cast<std::int64_t>(words.size()) != W) continue;
            // Тф 0 or below would turn into a 0 in the settings and the next method file.
            if (tf < 1) return refuseAs(tr8("Тф в файле ") + QString::number(tf) + tr8(" мс, допустимо не меньше 1 мс"));
        }

        R = W - kHrmHeaderWords - L - 3 * M - 1;
        reduction = signalReduction(R, f, tf);
        w = reduction.decimation;
        tf = reduction.filterTimeMs;
        if (!reduction.loadable) {
            // Name the bound that is broken: past 255 the decimation, otherwise the 16-bit Тф.
            const QString detail =
                w > kMaxDecimation
                    ? tr8("Тф ") + QString::number(tf) + tr8(" мс, прореживание ") + QString::number(w) +
                          tr8(", допустимо не больше 255")
                    : tr8("Тф ") + QString::number(tf) + tr8(" мс, допустимо не больше 32767 мс");
            return refuseAs(reduction.tooLong
                                ? tr8("запись слишком длинна для сигнала из 32768 точек (") + detail + QLatin1Char(')')
                                : detail);
        }
        if (words.complete()) {
            reduceSignal(words, static_cast<int>(w), c->samples);
            break;
        }
        BlockReducer reducer(words.data(), static_cast<std::size_t>(W), static_cast<int>(w), c->samples);
        reducer.upTo(words.read());
        words.readRest([&reducer](std::size_t n) { reducer.upTo(n); });
        if (static_cast<std::int64_t>(words.size()) == W) break;
        c->samples.fill(0);
    }
    if (reduction.tooLong) p.ui.inform(tr8("Файл велик. Тф устанавливается ") + fmtI(tf, 4) + tr8(" мс"));

    const int sampleCount = reduction.sampleCount;
    // Comment and marks may leave no raw word for a signal: such a file holds no samples.
    if (sampleCount == 0) return refuse(tr8("Файл пустой"));

    // Stored marks: used as they are unless the method detects peaks anew, so marks that do not
    // fit the signal refuse the file only when they would be used.
    auto marks = std::make_unique<PeakTable>();
    marks->peakCount = static_cast<std::uint8_t>(M);
    const std::int64_t marksAt = W - 3 * M - 1;
    for (int k = 1; k <= M; ++k) {
        const auto at = static_cast<std::size_t>(marksAt + 3 * (k - 1));
        marks->peakStart[k] = static_cast<std::uint16_t>(words[at]);
        marks->peakEnd[k] = static_cast<std::uint16_t>(words[at + 1]);
        marks->peakKind[k] = static_cast<char>(words[at + 2] & 0xFF);
        const bool fits = marks->peakStart[k] >= 1 && marks->peakStart[k] <= marks->peakEnd[k] &&
                          marks->peakEnd[k] <= sampleCount;
        if (!fits) {
            if (p.method.markingMode != 0) {
                const QString mark = tr8("отметка пика ") + QString::number(k) + tr8(" (") +
                                     QString::number(marks->peakStart[k]) + QStringLiteral("..") +
                                     QString::number(marks->peakEnd[k]) + QLatin1Char(')');
                const bool inside = marks->peakStart[k] >= 1 && marks->peakEnd[k] <= sampleCount;
                return refuseAs(inside ? mark + tr8(" кончается раньше, чем начинается")
                                       : mark + tr8(" выходит за пределы сигнала 1..") + QString::number(sampleCount));
            }
            marks->peakCount = 0;
        }
    }

    c->fileName = p.chrom.fileName;
    c->dataFolder = p.chrom.dataFolder;
    c->comment = p.chrom.comment;
    c->totalSeconds = p.chrom.totalSeconds;
    c->adcFrequency = f;
    c->decimation = static_cast<std::uint8_t>(w);
    c->sampleCount = static_cast<std::uint16_t>(sampleCount);
    c->detectorCode = static_cast<std::uint8_t>(words[1] & 0xFF);
    c->carrierGasCode = static_cast<std::uint8_t>(words[2] & 0xFF);
    c->columnCode = static_cast<std::uint8_t>(words[3] & 0xFF);
    c->temperatureProgramText = fmtI(words[4], 4).left(4);
    c->temperatureProgramCode = static_cast<std::uint8_t>(words[4] & 0xFF);
    const int numberWords[7] = {0, 5, 15, 16, 6, 7, 8};
    for (int k = 1; k <= 6; ++k) c->passportNumbers[k] = fmtI(words[numberWords[k]], 4).left(4);
    c->passportFactor = toReal6(std::exp(words[9] / 1000.0L));
    c->smCode = static_cast<std::uint8_t>(words[12] & 0xFF);
    c->rangeExponent = static_cast<std::uint8_t>(words[17] & 0xFF);

    const std::int16_t offset = c->samples[8];
    for (int i = 1; i <= sampleCount; ++i)
        c->samples[i] = static_cast<std::int16_t>(std::clamp(c->samples[i] - offset, -32768, 32767));

    p.chrom = *c;
    p.state.signalStale = false;
    p.peaks.peakCount = marks->peakCount;
    for (int k = 1; k <= marks->peakCount; ++k) {
        p.peaks.peakStart[k] = marks->peakStart[k];
        p.peaks.peakEnd[k] = marks->peakEnd[k];
        p.peaks.peakKind[k] = marks->peakKind[k];
    }
    p.method.filterTimeMs = static_cast<std::int16_t>(tf);
    if (p.state.overlayCount == 0) {
        p.view.viewStartSec = 0;
        p.view.viewEndSec = static_cast<std::uint16_t>(
            std::clamp<std::int64_t>(nearestInt(static_cast<long double>(R) / f), 0, 65535));
    }
    showParameters(p);
    p.ui.refresh(Window::Passport);
}

HrmProblem hrmHeaderProblem(std::span<const std::int16_t> words)
{
    HrmProblem problem;
    const auto W = static_cast<std::int64_t>(words.size());
    if (W < 100) {
        problem.noSamples = true;
        return problem;
    }
    if (!(adcFrequencyOfWord(words[0]) > 0)) {
        problem.cause = tr8("частота АЦП (слово 0 заголовка) ") + QString::number(words[0]) + tr8(", допустимо больше 0");
        return problem;
    }
    if (!layoutOf(words))
        problem.cause = promisesTooMuch() + tr8(" (комментарий ") + QString::number(words[14]) + tr8(" символов, отметок ") +
                        QString::number(words[18] & 0xFF) + tr8(", в файле ") + QString::number(W) + tr8(" слов)");
    return problem;
}

QString hrmRefusal(const QString& path, const HrmProblem& problem)
{
    if (problem.noSamples) return tr8("Файл пустой");
    return tr8("Файл ") + QFileInfo(path).fileName() + tr8(" не загружен: ") + problem.cause;
}

bool signalMaySave(Program& p, const QString& what)
{
    if (!p.state.signalStale) return true;
    p.ui.inform(what + tr8(": сигнал в памяти не прочитан из файла ") + QFileInfo(p.chrom.fileName).fileName() +
                tr8(". Откройте файл заново."));
    return false;
}

bool peakTableMayBeUsed(Program& p, const QString& what)
{
    if (!signalMaySave(p, what)) return false;
    if (!p.state.tableIncomplete) return true;
    p.ui.inform(what + tr8(": таблица пиков хроматограммы ") + QFileInfo(p.chrom.fileName).fileName() +
                tr8(" не построена до конца. Откройте файл заново и нажмите Enter."));
    return false;
}

QString readComment(const QString& path)
{
    // Only the header and the comment are read: the open dialog asks for every file highlighted.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throwIoError(path, f.errorString());
    const qsizetype W = static_cast<qsizetype>(f.size() / 2);
    std::array<std::int16_t, kHrmHeaderWords> header{};
    const QByteArray head = f.read(2 * kHrmHeaderWords);
    if (f.error() != QFileDevice::NoError) throwIoError(path, f.errorString());
    if (head.size() < 2 * kHrmHeaderWords) return QString();
    qFromLittleEndian<std::int16_t>(head.constData(), kHrmHeaderWords, header.data());
    const std::optional<Layout> l = layoutOf(header, W);
    QString text;
    if (!l) return text;
    const qsizetype n = std::min<qsizetype>(l->L, kMaxCommentLength);
    if (!f.seek(2 * l->commentAt())) throwIoError(path, f.errorString());
    const QByteArray words = f.read(2 * n);
    if (f.error() != QFileDevice::NoError) throwIoError(path, f.errorString());
    for (qsizetype k = 0; 2 * k + 1 < words.size(); ++k)
        text.append(QChar(cp1251ToUnicode(static_cast<unsigned char>(words[2 * k]))));
    return text;
}

int highestFileNumber(const Program& p, const QString& folder) { return highestNumberIn(folderPath(p, folder)); }

int highestFileNumberIn(const QString& dir) { return highestNumberIn(dir); }

void saveMarking(Program& p)
{
    const QString path = currentHrmPath(p);
    const QDateTime mtime = modificationTime(path);
    const QByteArray bytes = readWholeFile(path);
    const Layout l = writerLayout(bytes, path);

    // Header words 18 and 19 changed, the file cut behind its comment, the marks and Тф appended:
    // the new file is laid out at once and copied into, not grown word by word.
    const int marks = p.peaks.peakCount;
    const qsizetype kept = l.marksAt();
    QByteArray out(2 * (kept + 3 * qsizetype(marks) + 1), Qt::Uninitialized);
    std::memcpy(out.data(), bytes.constData(), static_cast<std::size_t>(2 * kept));
    putWord(out, 18, static_cast<std::int16_t>(marks));
    std::int64_t scale = truncInt(p.view.verticalScale);
    if (scale == 0) scale = 1;
    putWord(out, 19, clamp16(scale));
    qsizetype at = kept;
    for (int k = 1; k <= marks; ++k) {
        putWord(out, at++, static_cast<std::int16_t>(p.peaks.peakStart[k]));
        putWord(out, at++, static_cast<std::int16_t>(p.peaks.peakEnd[k]));
        putWord(out, at++, static_cast<std::int16_t>(static_cast<unsigned char>(p.peaks.peakKind[k])));
    }
    putWord(out, at, p.method.filterTimeMs);

    replaceFileKeepingTime(path, out, mtime);
}

void invertFileData(Program& p)
{
    const QString path = currentHrmPath(p);
    const QByteArray bytes = readWholeFile(path);
    const std::vector<std::int16_t> words = hrmWords(bytes);
    const Layout l = writerLayout(words, path);

    QByteArray out = leadingWords(bytes, l.commentAt());
    putWord(out, 18, 0);
    for (qsizetype k = kHrmHeaderWords; k < l.commentAt(); ++k)
        putWord(out, k, static_cast<std::int16_t>(-static_cast<std::uint16_t>(words[static_cast<std::size_t>(k)])));
    // The comment goes back one character per word, its code in the low byte.
    for (qsizetype k = 0; k < l.L; ++k)
        appendWord(out, static_cast<std::int16_t>(words[static_cast<std::size_t>(l.commentAt() + k)] & 0xFF));
    appendWord(out, words[static_cast<std::size_t>(l.W - 1)]);

    replaceFile(path, out);
}

PassportValues passportValuesOf(const Chromatogram& c)
{
    PassportValues v;
    v.frequencyWord = clamp16(truncInt(c.adcFrequency));
    v.detectorCode = c.detectorCode;
    v.carrierGasCode = c.carrierGasCode;
    v.columnCode = c.columnCode;
    v.temperatureProgramCode = c.temperatureProgramCode;
    v.smCode = c.smCode;
    for (int k = 1; k <= 6; ++k) v.numbers[static_cast<std::size_t>(k)] = clamp16(readInteger(c.passportNumbers[k]));
    v.factor = c.passportFactor;
    v.rangeExponent = c.rangeExponent;
    v.comment = c.comment;
    return v;
}

QString saveWithPassport(Program& p, const PassportValues& v)
{
    if (!signalMaySave(p, tr8("Паспорт не сохранен"))) return QString();
    // The copy goes beside its source, numbered among the files there.
    const QString source = currentHrmPath(p);
    const QString folder = QFileInfo(source).absolutePath();
    const QString name = QStringLiteral("H") + QString::number(highestNumberIn(folder) + 1) + QStringLiteral("a.hrm");
    const QString target = findCi(folder, name);
    if (QFileInfo::exists(target)) {
        p.ui.inform(tr8("Файл ") + name + tr8(" уже есть"));
        return QString();
    }
    if (!(v.factor > 0)) {
        p.ui.inform(tr8("Файл ") + name + tr8(" не записан: множитель паспорта должен быть больше нуля"));
        return QString();
    }
    const QByteArray bytes = readWholeFile(source);
    const std::vector<std::int16_t> words = hrmWords(bytes);
    const Layout l = writerLayout(words, source);

    QByteArray out = leadingWords(bytes, l.commentAt());
    putWord(out, 0, v.frequencyWord);
    putWord(out, 1, v.detectorCode);
    putWord(out, 2, v.carrierGasCode);
    putWord(out, 3, v.columnCode);
    putWord(out, 4, v.temperatureProgramCode);
    putWord(out, 5, v.numbers[1]);
    putWord(out, 6, v.numbers[4]);
    putWord(out, 7, v.numbers[5]);
    putWord(out, 8, v.numbers[6]);
    putWord(out, 9, clamp16(nearestInt(1000.0L * std::log(v.factor))));
    putWord(out, 12, v.smCode);
    putWord(out, 13, 4);
    const QString comment = v.comment.left(kMaxCommentLength);
    putWord(out, 14, static_cast<std::int16_t>(comment.size()));
    putWord(out, 15, v.numbers[2]);
    putWord(out, 16, v.numbers[3]);
    putWord(out, 17, v.rangeExponent);
    putWord(out, 18, static_cast<std::int16_t>(l.M));
    putWord(out, 19, clamp16(truncInt(p.view.verticalScale)));
    for (QChar ch : comment) appendWord(out, unicodeToCp1251(ch.unicode()));
    out.append(bytes.mid(2 * l.marksAt(), 2 * 3 * l.M));
    appendWord(out, p.method.filterTimeMs);

    replaceFile(target, out);
    return target;
}

}  // namespace ze6r
