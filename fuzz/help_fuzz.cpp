// The help text vn600.hlp: every topic's page fits the window's limits.
#include "fuzz_support.h"

#include "app/help_text.h"
#include "common/io_error.h"

using namespace ze6r;
using namespace ze6r::fuzz;

// One program serves all the topics, so each load starts from the state the topic before it left.
// The values 0 and 65535 are the ends of the 16-bit range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    putFile(QStringLiteral("vn600.hlp"), data, size);
    auto p = freshProgram();
    for (const std::uint16_t topic : {10, 11, 12, 13, 16, 23, 36, 0, 65535}) {
        p->helpTopic = topic;
        try {
            loadHelpTopic(*p);
        } catch (const IoError&) {
            finding("a help file that is there could not be read");
        }
        check(p->help.lines.size() <= 128, "more than 128 help lines");
        for (const QString& l : p->help.lines) check(l.size() <= 64, "a help line longer than 64 characters", l);
        // Eight pages at most, so paging forward ends here in any case; the way back ends only
        // when previousHelpPage returns false.
        for (int page = 0; page < 8; ++page) {
            helpPageContent(p->help);
            if (!nextHelpPage(p->help)) break;
        }
        while (previousHelpPage(p->help)) {
        }
    }
    return 0;
}
