#pragma once
// The results database: the chosen theme and the trend plot.
#include <QString>

namespace ze6r {

struct ThemeState {
    QString themeName;
};

}  // namespace ze6r
