// piano.dat with the standard lookup: the library's lines, the standard column of the shipped
// demo conditions, every field reader on every substance line, and the library window's load.
#include "fuzz_support.h"

#include "common/io_error.h"
#include "common/real6.h"
#include "identification/library.h"

using namespace ze6r;
using namespace ze6r::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    putFile(QStringLiteral("piano.dat"), data, size);
    auto p = freshProgram();
    p->chrom.detectorCode = 1;
    p->chrom.carrierGasCode = 1;
    p->chrom.columnCode = 1;
    p->chrom.temperatureProgramText = QStringLiteral("   1");
    const QByteArray bytes = fileBytes(QStringLiteral("piano.dat"));
    QStringList lines;
    try {
        lines = readLibraryLines(libraryPath(*p));
    } catch (const IoError& e) {
        check(e.file() == libraryPath(*p), "a library failure that does not name piano.dat", e.message());
        check(fileBytes(QStringLiteral("piano.dat")) == bytes, "a refused library was changed");
        return 0;
    }
    int first = -1;
    const StandardColumn column = findStandardColumn(lines, *p, &first);
    check(first >= 0 && first <= lines.size(), "first substance line outside the file");
    check(column.k >= 0 && column.k <= std::max(0, first - 1), "standard column outside the standards section",
          QString::number(column.k));
    check(first == firstSubstanceLine(lines), "two readers disagree on the first substance line");
    for (int i = first; i < lines.size(); ++i) {
        for (const bool russian : {false, true}) {
            const QString name = libraryName(lines[i], russian);
            check(!name.contains(QLatin1Char(' ')) && name.size() <= 32, "a library name with a blank or too long", name);
            const QString r = reduceLine(lines[i], russian);
            groupLetter(r);
            carbonNumber(r);
            octaneNumber(r);
            standardTimeMeasured(r, column.k);
            // every number a reader takes from a checked library fits a real
            for (const long double x : {retentionIndex(r), responseFactor(r), molecularWeight(r), density(r),
                                        boilingPoint(r), standardTime(r, column.k)}) {
                try {
                    toReal6(x);
                } catch (const Real6Overflow&) {
                    finding("a library number no real holds got past the reader", lines[i]);
                }
            }
        }
    }
    // The library window's load and the lines its save would write. (A number that needs more
    // characters than its field makes the field longer, as the window writes it: not checked.)
    const LibraryTable table = loadLibraryTable(*p);
    composeLibrary(lines, table, true);
    return 0;
}
