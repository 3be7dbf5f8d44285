#pragma once
// The printed pages of the results window: the theme table and the trend plot, laid out in
// printer dots from the printer's resolution.
#include "groups/group_drawing.h"

#include <vector>

namespace ze6r {

struct Program;

// L centimetres in printer dots at dpi dots per inch, rounded halves to even.
int centimetres(long double l, int dpi);

// The theme table. pageHeight (in dots) splits a long table over pages, each with the theme
// line and the heading row at its top; 0 keeps every row on one page.
std::vector<Drawing> themeTablePages(const Program& p, int dpiX, int dpiY, int pageHeight);
// The trend plot on one page, scaled for its own frame; the screen plot's scale is not touched.
Drawing trendPage(const Program& p, int dpiX, int dpiY);

}  // namespace ze6r
