// The octane bins file oktan: at most 31 bins, a number out of range named with its line.
#include "fuzz_support.h"

#include "common/io_error.h"
#include "groups/group_composition.h"

using namespace ze6r;
using namespace ze6r::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    putFile(QStringLiteral("oktan"), data, size);
    const QString path = pathOf(QStringLiteral("oktan"));
    try {
        const std::vector<OctaneBin> bins = readOctaneBins(path);
        check(bins.size() <= 31, "more than 31 octane bins");
    } catch (const IoError& e) {
        check(e.file() == path && e.cause().contains(QStringLiteral("строка")),
              "a bins failure without the file and its line", e.message());
    }
    return 0;
}
