// The chromatogram loader, the comment reader and, after a successful load, the marking save and
// the inversion. The first byte chooses the method (marking mode, Тф); the rest is the file.
#include "fuzz_support.h"

#include "chromatogram/hrm_file.h"
#include "common/io_error.h"

#include <QFileInfo>

using namespace ze6r;
using namespace ze6r::fuzz;

namespace {

// The same relative path serves for writing the input, loading it and reading it back, so all the
// steps work on one file.
const QString kFile = QStringLiteral("DATA/DEMO/F1a.hrm");

// The raw words and the comment: what no writer may lose.
struct Kept {
    QByteArray raw;
    QString comment;
};

// The raw words lie between the header and a tail of L + 3 * M + 1 words: with W = 1000, L = 40
// and M = 5 the tail is 56 words, and the raw part ends at word 944. The comment is read from the
// disk, so bytes must be what the file holds at the time of the call. Words 14 and 18 are read
// unchecked, so call it only for a file the loader has accepted.
Kept keptOf(const QByteArray& bytes)
{
    const std::vector<std::int16_t> w = hrmWords(bytes);
    const auto W = static_cast<qsizetype>(w.size());
    const qsizetype L = w[14], M = w[18] & 0xFF;
    return {bytes.mid(2 * kHrmHeaderWords, 2 * (W - L - 3 * M - 1 - kHrmHeaderWords)), readComment(pathOf(kFile))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static const std::int16_t kFilterTimes[] = {240, 200, 80, 20, 1, 0, -5, 2000};
    const int mode = data[0] % 3;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    putFile(kFile, bytes);

    auto p = freshProgram();
    p->method.markingMode = static_cast<std::int16_t>(mode);
    // Dividing by 3 first makes this choice independent of the mode, 24 pairs in all: a first byte
    // of 17 gives mode 2 and index 5, a Тф of 0. A successful load must still end with at least 1.
    p->method.filterTimeMs = kFilterTimes[(data[0] / 3) % 8];
    p->chrom.dataFolder = QStringLiteral("DEMO");
    p->chrom.fileName = pathOf(kFile);
    // What a refused load must leave: the chromatogram shown before.
    p->chrom.sampleCount = 1234;
    p->chrom.decimation = 7;
    p->chrom.samples[100] = 4321;
    p->peaks.peakCount = 3;
    p->peaks.peakStart[2] = 55;
    const std::int16_t tfBefore = p->method.filterTimeMs;

    try {
        loadChromatogram(*p);
    } catch (const IoError&) {
        finding("the loader threw for a file it could read");
    }
    check(fileBytes(kFile) == bytes, "the loader changed the file");
    // A refusal is told by this flag and not by an exception; the values planted above must then
    // all be intact.
    if (p->state.processingBlocked != 0) {
        check(p->chrom.sampleCount == 1234 && p->chrom.decimation == 7 && p->chrom.samples[100] == 4321,
              "a refused file changed the chromatogram");
        check(p->peaks.peakCount == 3 && p->peaks.peakStart[2] == 55, "a refused file changed the peak list");
        check(p->method.filterTimeMs == tfBefore, "a refused file changed Тф");
        return 0;
    }
    const Chromatogram& c = p->chrom;
    check(p->method.filterTimeMs >= 1, "loaded with Тф below 1 ms", QString::number(p->method.filterTimeMs));
    check(c.decimation >= 1, "loaded with decimation 0");
    check(c.adcFrequency > 0, "loaded with a frequency of 0 or below");
    check(c.sampleCount <= kMaxSamples, "more samples than the signal holds");
    // Peaks are numbered from 1, and a mark may cover a single sample, its start equal to its end.
    for (int k = 1; k <= p->peaks.peakCount; ++k) {
        const PeakTable& t = p->peaks;
        check(t.peakStart[k] >= 1 && t.peakStart[k] <= t.peakEnd[k] && t.peakEnd[k] <= c.sampleCount,
              "a stored mark outside the signal", QStringLiteral("%1: %2..%3 of %4").arg(k).arg(t.peakStart[k]).arg(t.peakEnd[k]).arg(c.sampleCount));
    }
    check(readComment(pathOf(kFile)).size() <= 80, "a comment longer than 80 characters");

    // The writers cut the file where the loader found its sections: raw words and comment stay.
    const Kept before = keptOf(bytes);
    try {
        saveMarking(*p);
    } catch (const IoError&) {
        check(fileBytes(kFile) == bytes, "a refused marking save changed the file");
        return 0;
    }
    const QByteArray saved = fileBytes(kFile);
    const Kept afterSave = keptOf(saved);
    check(afterSave.raw == before.raw, "the marking save changed the raw words");
    check(afterSave.comment == before.comment, "the marking save changed the comment");
    // Each call rewrites the file, and the second must undo the first. The result is compared with
    // the state before the marking save, so it covers all three writes.
    invertFileData(*p);
    invertFileData(*p);
    const Kept twice = keptOf(fileBytes(kFile));
    check(twice.raw == before.raw, "inverting twice did not restore the raw words");
    check(twice.comment == before.comment, "inverting changed the comment");
    return 0;
}
