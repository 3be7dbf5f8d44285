// Method files (*.trp): a method is taken whole or not at all.
#include "fuzz_support.h"

#include "common/io_error.h"
#include "marking/method_file.h"

using namespace ze6r;
using namespace ze6r::fuzz;

namespace {
// Reals are compared exactly, with no tolerance. A field added to Method takes part in the checks
// below only when it is added here too.
bool sameMethod(const Method& a, const Method& b)
{
    return a.filterTimeMs == b.filterTimeMs && a.minPeakMv == b.minPeakMv && a.markingMode == b.markingMode &&
           a.retentionTolerancePct == b.retentionTolerancePct && a.mainReferenceName == b.mainReferenceName &&
           a.mainReferencePeak == b.mainReferencePeak && a.methodName == b.methodName;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    putFile(QStringLiteral("SPACE/FUZZ.trp"), data, size);
    auto p = freshProgram();
    // The name must match the file written above, FUZZ.trp. It is set before the copy is taken, so
    // a failed load has to keep it as well.
    p->method.methodName = QStringLiteral("FUZZ");
    const Method before = p->method;
    try {
        loadMethod(*p);
    } catch (const IoError& e) {
        check(sameMethod(p->method, before), "a method file that failed changed the method", e.message());
        check(e.message().contains(QStringLiteral("FUZZ.trp")), "the failure does not name the method file", e.message());
        return 0;
    }
    check(p->method.filterTimeMs >= 1, "a loaded method with Тф below 1 ms");
    check(p->method.mainReferenceName.size() <= 32, "a main reference name longer than 32 characters");
    // what storeMethod would write reads back as the same method
    Method back = p->method;
    // The round trip runs in memory, on lines made from the loaded method, and writes no file.
    applyMethodFileLines(back, methodFileLines(p->method));
    check(sameMethod(back, p->method), "a method written and read back differs");
    return 0;
}
