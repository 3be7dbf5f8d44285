// treat.dat: read at start, written back at close. What is read keeps every field's limit, and
// writing it back and reading that again gives the same settings.
#include "fuzz_support.h"

#include "app/settings.h"

using namespace ze6r;
using namespace ze6r::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    putFile(QStringLiteral("SPACE/treat.dat"), data, size);
    auto p = freshProgram();
    const QStringList failures = readSettings(*p);
    check(failures.isEmpty(), "a treat.dat that is there was not read", failures.join(QLatin1Char('|')));
    const Method& m = p->method;
    check(m.mainReferencePeak >= 1, "main reference peak 0");
    check(m.mainReferenceName.size() <= 32 && m.methodName.size() <= 12 && p->chrom.dataFolder.size() <= 8,
          "a text longer than its field");
    check(p->settings.tempGraphOn <= 1, "temperature graph flag neither 0 nor 1");

    const QStringList once = settingsLines(*p);
    auto again = freshProgram();
    applySettingsLines(*again, once);
    check(settingsLines(*again) == once, "settings written and read back differ",
          once.join(QLatin1Char('|')) + QStringLiteral(" -> ") + settingsLines(*again).join(QLatin1Char('|')));
    return 0;
}
