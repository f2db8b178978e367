// Where the 320 x 200 picture goes on a terminal of a given size, and which
// pixels each character cell shows.
//
// A cell shows two pixels, one above the other, as a half-block character, so
// a cell's halves are about square (cells are about twice as tall as wide).
// The picture keeps the 4:3 shape of a monitor: W cell columns by 3W / 4
// half-rows, as large as fits, centred. Column c shows the average of source
// columns [c * 320 / W, (c + 1) * 320 / W) (at least one); half-row v shows
// the source row under its centre, (2v + 1) * 200 / (2 * V) for V half-rows.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/common/present.h"

namespace terminal {

// Below this the picture would be too coarse to make out.
inline constexpr int MIN_COLUMNS = 40;
inline constexpr int MIN_ROWS = 12;

struct Layout {
    int columns = 0;  // the terminal's size in cells
    int rows = 0;
    int width = 0;     // the picture's width in cells
    int halfRows = 0;  // the picture's height in half-cells
    int left = 0;      // first cell column and row of the picture, from 0
    int top = 0;
    int subtitleRows = 0;  // rows for subtitles right below the picture
    int cellRows() const { return (halfRows + 1) / 2; }
    int subtitleTop() const { return top + cellRows(); }
    bool operator==(const Layout&) const = default;
};

// False (and a layout with no picture) if the terminal is smaller than
// MIN_COLUMNS x MIN_ROWS. With `subtitleRows`, that many rows below the
// picture are kept for subtitles (fewer where the picture would have less
// than MIN_ROWS), and the two are centred together.
bool fitPicture(int columns, int rows, Layout& layout, int subtitleRows = 0);

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// One cell: the upper and the lower half.
struct Cell {
    Rgb top, bottom;
    bool operator==(const Cell&) const = default;
};

// The picture's cells, row by row: layout.width x layout.cellRows(). The lower
// half of the last row is black when the picture has an odd number of half-rows.
struct CellGrid {
    int width = 0;
    int height = 0;
    std::vector<Cell> cells;
    const Cell& at(int column, int row) const { return cells[row * width + column]; }
};

// The source column range and row that a half-cell shows.
struct SourceSpan {
    int x0, x1;  // [x0, x1)
    int y;
};
SourceSpan sourceOf(const Layout& layout, int column, int halfRow);

// The cells that show `picture` in `layout`.
void sampleCells(const frontend::Picture& picture, const Layout& layout, CellGrid& grid);
// Cell row `row` of a grid that sampleCells made for `layout`, sampled again.
void sampleCellRow(const frontend::Picture& picture, const Layout& layout, int row, CellGrid& grid);

}  // namespace terminal
