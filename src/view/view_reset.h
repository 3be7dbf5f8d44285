#pragma once
// The picture's frame and scales as every newly processed chromatogram starts with them.
namespace ze6r {
struct Program;

// From the picture rectangle the main window last laid out: the plot frame inside it, the zero
// line a quarter of the plot height above the bottom, the time window from 0, the ruler at the
// left edge + 2, the original vertical scale and no fragment or set-up tool armed.
void resetViewForNewChromatogram(Program& p);

}  // namespace ze6r
