#pragma once
// The persistent settings beside the method (treat.dat, pictfms) and the start-up values.
#include <QString>
#include <cstdint>

namespace ze6r {

struct Settings {
    std::uint8_t tempGraphOn = 0;
    bool russianNames = true;
    bool refineEnabled = false;
    bool pictureBmp = false;
    bool pictureJpg = false;
    bool pictureGif = false;
    std::int16_t printerDpiX = 300;
    std::int16_t printerDpiY = 300;
    int fragmentWidthMin = 10;
};

}  // namespace ze6r
