// The reference archive pp: the reference search of a chromatogram with 60 peaks, then the save
// of its named peaks. An archive that cannot be read as one is left exactly as it was.
#include "fuzz_support.h"

#include "common/io_error.h"
#include "identification/reference_peaks.h"

using namespace ze6r;
using namespace ze6r::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString pp = QStringLiteral("SPACE/pp");
    putFile(pp, data, size);
    auto p = freshProgram();
    p->chrom.adcFrequency = 12.5L;
    p->chrom.decimation = 3;
    p->chrom.sampleCount = 4000;
    PeakTable& t = p->peaks;
    t.peakCount = 60;
    for (int k = 1; k <= 60; ++k) {
        t.peakStart[k] = std::uint16_t(60 * k - 20);
        t.peakApex[k] = std::uint16_t(60 * k);
        t.peakEnd[k] = std::uint16_t(60 * k + 20);
        t.peakApexLevel[k] = std::int16_t(100 + (k * 37) % 50);
        t.peakKind[k] = 'M';
        t.peakName[k] = QStringLiteral("?");
    }
    for (int i = 1; i <= 4000; ++i) p->chrom.samples[i] = std::int16_t(i % 60 == 0 ? 200 : 10);
    p->settings.russianNames = size > 0 && (data[0] & 1);
    QString said;
    p->ui.inform = [&said](const QString& text) { said = text; };

    const QByteArray bytes = fileBytes(pp);
    identifyReferences(*p);
    const QByteArray after = fileBytes(pp);
    if (said.contains(QStringLiteral("не архив реперов")) || said.contains(QStringLiteral("слишком велико"))) {
        check(after == bytes, "a refused archive was changed");
        check(p->state.processingBlocked == 2, "a refused archive did not block the processing");
        check(p->refs.referenceCount == 0, "a refused archive left references");
        return 0;
    }
    const ReferenceList& r = p->refs;
    check(r.referenceCount <= 16, "more than 16 references");
    // placed references stand on peaks of this chromatogram (a failed search keeps the list read)
    if (p->state.processingBlocked == 0)
        for (int i = 1; i <= r.referenceCount; ++i)
            check(r.referencePeakNo[i] <= t.peakCount, "a placed reference on a peak that does not exist");
    // The archive as the search left it is one: the save reads it again.
    // (a name "?" read from the archive names nothing, and the save then keeps pp as it is)
    t.peakName[30] = r.referenceCount > 0 ? r.referenceName[1] : QString();
    if (t.peakName[30].isEmpty() || t.peakName[30] == QLatin1String("?")) t.peakName[30] = QStringLiteral("Толуол");
    try {
        saveReferences(*p);
    } catch (const IoError& e) {
        finding("the archive the search left could not be saved into", e.message());
    }
    check(p->refs.referenceCount >= 1, "the saved references did not read back");
    return 0;
}
