#pragma once
// Walks a picture's drawing steps on a canvas.
#include "view/plot.h"

namespace ze6r {
class Canvas;

void paintScene(Canvas& c, const PlotScene& s);
void paintStartScreen(Canvas& c, int L, int T, int R, int B);

}  // namespace ze6r
