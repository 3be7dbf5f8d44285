// The passport dictionaries and the row labels: the first byte chooses the file; a temperature
// programme line is also parsed into the polyline the plot draws.
#include "fuzz_support.h"

#include "common/io_error.h"
#include "passport/passport.h"

using namespace ze6r;
using namespace ze6r::fuzz;

// The first byte picks the file, the second the run time, and the rest is the file's content, so
// an input of exactly two bytes tests an empty file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    static const char* const kFiles[] = {"SPACE/detect", "SPACE/gas", "SPACE/kolon", "SPACE/temp", "SPACE/sm", "regn.txt"};
    // The numbers 3 and 5 tested below are positions in kFiles, so its order matters: a first byte
    // of 9 gives 9 % 6 = 3, SPACE/temp.
    const int which = data[0] % 6;
    const QString file = QString::fromLatin1(kFiles[which]);
    putFile(file, data + 2, size - 2);
    auto p = freshProgram();
    // The largest byte gives 255 * 60 = 15300 seconds, which fits 16 bits.
    p->chrom.totalSeconds = static_cast<std::uint16_t>(data[1] * 60);
    if (which == 5) {
        const QStringList labels = passportLabels(*p);
        check(labels.size() == 17, "not 17 passport labels");
        for (const QString& l : labels) check(l.size() <= 255, "a passport label longer than a line", l);
    } else {
        // Drops the six characters of "SPACE/", so "SPACE/gas" becomes "gas"; regn.txt has no such
        // prefix and never gets here.
        const QString name = file.mid(6);
        const QStringList all = readDictionary(*p, name);
        for (const int code : {0, 1, 2, 5, 64, 255, 256, 300}) {
            const QString line = readDictionaryLine(*p, name, code);
            check(line.size() <= 255, "a dictionary line longer than 255 characters");
            if (which == 3) {
                parseTemperatureProgram(*p, line);
                const TemperatureProgram& t = p->temp;
                check(t.tempProgramLast <= 11, "a temperature programme of more than 12 points",
                      QString::number(t.tempProgramLast));
            }
        }
        (void)all;
    }
    // The workspace outlives the run, and the next input may choose another file.
    restoreFile(file);
    return 0;
}
