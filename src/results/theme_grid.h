#pragma once
// The cells of the results window's table. A theme of ten thousand rows and twenty columns has
// two hundred thousand cells; held as strings of their own they made a theme cost more per row
// the more rows it had. The rows of a theme file keep their file lines instead, and each cell is
// the text at its column's place in the line; headings, the candidate list and changed cells
// hold their own text, all in one buffer.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ze6r {

class ThemeGrid {
public:
    // A cell's place in a line: 1-based position and length, as field() takes it.
    struct Place {
        int pos = 1, len = 0;
    };

    // Rows, row 0 the headings.
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    int cellCount(std::size_t r) const;
    // The text of cell c of row r; "" beyond the row, as a list's value() gives.
    QStringView cellView(std::size_t r, int c) const;
    QString cell(std::size_t r, int c) const { return cellView(r, c).toString(); }
    // Asks the processor to fetch the memory of cell c of row r: a walk down a column of a large
    // theme calls it some rows ahead, so that it does not wait for each line's memory in turn.
    void prefetch(std::size_t r, int c) const
    {
        if (r >= rows_.size() || rows_[r].line < 0 || c < 0 || static_cast<std::size_t>(c) >= places_.size()) return;
        const QString& line = lines_[static_cast<qsizetype>(rows_[r].line)];
        const qsizetype at = places_[static_cast<std::size_t>(c)].pos - 1;
        if (at >= 0 && at < line.size()) __builtin_prefetch(line.constData() + at);
    }
    // A row's cells as a list: for the few readers that want one (the export, the checks); the
    // list is a copy, so it cannot be changed through here.
    const QStringList operator[](std::size_t r) const;
    const QStringList back() const { return (*this)[size() - 1]; }

    // No rows. The storage stays for the next theme.
    void clear();
    void appendRow(const QStringList& cells);
    // The lines whose rows appendLineRow adds, and the places of their cells.
    void takeLines(const QStringList& lines, std::vector<Place> places);
    void reserveRows(std::size_t rows) { rows_.reserve(rows); }
    // A row whose cells lie in line i of the lines taken.
    void appendLineRow(qsizetype i) { rows_.push_back(Row{.first = 0, .line = static_cast<std::int32_t>(i), .count = 0}); }
    // Replaces the text of an existing cell.
    void setCell(std::size_t r, int c, const QString& text);
    // Takes row r away.
    void eraseRow(std::size_t r);

private:
    struct Cell {
        qsizetype at = 0, size = 0;
    };
    // line >= 0: the cells lie in lines_[line] at places_; otherwise cells_[first .. first+count).
    struct Row {
        std::size_t first = 0;
        std::int32_t line = -1;  // a theme file has far fewer lines than this counts
        std::uint32_t count = 0;
    };
    void appendCell(QStringView text);

    QStringList lines_;
    std::vector<Place> places_;
    QString text_;
    std::vector<Cell> cells_;
    std::vector<Row> rows_;
};

}  // namespace ze6r
