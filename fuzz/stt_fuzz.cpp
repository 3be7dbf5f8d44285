// stt, the active standard, as the library window reads it beside the shipped library.
#include "fuzz_support.h"

#include "identification/library.h"

using namespace ze6r;
using namespace ze6r::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The standards and the first substances of the shipped library are all that stt is read
    // against; the whole library would only slow every run down.
    static const bool shortLibrary = [] {
        const QByteArray library = fileBytes(QStringLiteral("piano.dat"));
        putFile(QStringLiteral("piano.dat"), library.left(library.indexOf("\r\n", 3000) + 2));
        return true;
    }();
    (void)shortLibrary;
    putFile(QStringLiteral("stt"), data, size);
    auto p = freshProgram();
    const LibraryTable table = loadLibraryTable(*p);
    int active = 0;
    for (const LibraryStandardRow& s : table.standards) {
        check(s.status.isEmpty() || s.status == kStandardActive, "a standard status other than Акт on load", s.status);
        if (s.status == kStandardActive) ++active;
        check(s.name.size() <= 32, "a standard-mixture name longer than 32 characters", s.name);
    }
    check(!table.substances.isEmpty(), "the shipped library lost its substances beside this stt");
    (void)active;
    return 0;
}
