// pictfms: the picture formats, read at start and written back at close.
#include "fuzz_support.h"

#include "app/settings.h"

using namespace ze6r;
using namespace ze6r::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    putFile(QStringLiteral("SPACE/pictfms"), data, size);
    auto p = freshProgram();
    p->method.filterTimeMs = 1;
    const QStringList failures = readSettings(*p);
    check(failures.isEmpty(), "a pictfms that is there was not read", failures.join(QLatin1Char('|')));
    // treat.dat is read on its own whatever pictfms holds
    check(p->method.filterTimeMs == 240, "treat.dat not read beside this pictfms");
    const QString line = pictureFormatsLine(p->settings);
    Settings back;
    applyPictureFormatsLine(back, line);
    check(back.pictureBmp == p->settings.pictureBmp && back.pictureJpg == p->settings.pictureJpg &&
              back.pictureGif == p->settings.pictureGif,
          "picture formats written and read back differ", line);
    return 0;
}
