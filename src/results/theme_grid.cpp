/*
 * Stores table cells in two forms behind one lookup by row and column. A row from a file keeps
 * only its line index and cuts its cells out at column places shared by such rows, while other
 * rows own a run of cells_ entries pointing into text_. takeLines has to supply the lines before
 * those rows are read. Editing a file row turns it into the owning form.
 */
#include "results/theme_grid.h"

namespace ze6r {

int ThemeGrid::cellCount(std::size_t r) const
{
    if (r >= rows_.size()) return 0;
    const Row& row = rows_[r];
    return static_cast<int>(row.line >= 0 ? places_.size() : row.count);
}

QStringView ThemeGrid::cellView(std::size_t r, int c) const
{
    if (c < 0 || c >= cellCount(r)) return {};
    const Row& row = rows_[r];
    if (row.line >= 0) {
        const QString& line = lines_[static_cast<qsizetype>(row.line)];
        const Place& place = places_[static_cast<std::size_t>(c)];
        // Places are 1-based: pos 4, len 2 in "01.02.1999" gives "02". A line that ends before the
        // place gives an empty cell, one that ends inside it a shortened cell.
        if (place.pos < 1 || place.pos > line.size() || place.len <= 0) return {};
        return QStringView(line).mid(place.pos - 1, place.len);
    }
    const Cell& cell = cells_[row.first + static_cast<std::size_t>(c)];
    return QStringView(text_).mid(cell.at, cell.size);
}

const QStringList ThemeGrid::operator[](std::size_t r) const
{
    QStringList row;
    const int n = cellCount(r);
    row.reserve(n);
    for (int c = 0; c < n; ++c) row << cell(r, c);
    return row;
}

void ThemeGrid::clear()
{
    lines_.clear();
    places_.clear();
    text_.resize(0);
    cells_.clear();
    rows_.clear();
}

void ThemeGrid::appendCell(QStringView text)
{
    // The offset is taken before the append, so it marks where this text begins.
    cells_.push_back(Cell{text_.size(), text.size()});
    text_.append(text);
}

void ThemeGrid::appendRow(const QStringList& cells)
{
    rows_.push_back(Row{.first = cells_.size(), .line = -1, .count = static_cast<std::uint32_t>(cells.size())});
    for (const QString& c : cells) appendCell(c);
}

void ThemeGrid::takeLines(const QStringList& lines, std::vector<Place> places)
{
    lines_ = lines;
    places_ = std::move(places);
}

void ThemeGrid::setCell(std::size_t r, int c, const QString& text)
{
    if (c < 0 || c >= cellCount(r)) return;
    Row& row = rows_[r];
    if (row.line >= 0) {
        // A changed row of a file line holds its own cells from now on.
        const std::size_t first = cells_.size();
        const int n = cellCount(r);
        // These views point into lines_, so text_ growing in appendCell cannot invalidate them.
        for (int k = 0; k < n; ++k) appendCell(k == c ? QStringView(text) : cellView(r, k));
        row = Row{.first = first, .line = -1, .count = static_cast<std::uint32_t>(n)};
        return;
    }
    // The new text goes behind the others; the old one stays unused until the grid is cleared.
    cells_[row.first + static_cast<std::size_t>(c)] = Cell{text_.size(), text.size()};
    text_.append(text);
}

void ThemeGrid::eraseRow(std::size_t r)
{
    // Only the row entry goes; its text stays, so the indexes held by other rows remain valid.
    if (r < rows_.size()) rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(r));
}

}  // namespace ze6r
