/*
 * Fits the picture to a terminal and reduces its pixels to two colours a cell. fitPicture has to
 * succeed first, since sourceOf divides by the width and half-row count it sets. sampleCells then
 * sizes the grid and fills it through sampleCellRow, which averages the pixels that sourceOf picks
 * for a half-cell.
 */
#include "frontends/terminal/picture_layout.h"

#include <algorithm>

#include "frontends/common/picture_shape.h"

namespace terminal {

using frontend::SCREEN_HEIGHT;
using frontend::SCREEN_WIDTH;

bool fitPicture(int columns, int rows, Layout& layout, int subtitleRows) {
    layout = Layout{};
    layout.columns = columns;
    layout.rows = rows;
    if (columns < MIN_COLUMNS || rows < MIN_ROWS)
        return false;
    // The size check above keeps the upper bound from going negative. With 13 rows and 3 asked
    // for, 1 is kept and the picture has its 12.
    layout.subtitleRows = std::clamp(subtitleRows, 0, rows - MIN_ROWS);
    const int pictureRows = rows - layout.subtitleRows;
    // 4:3 in square half-cells: width W, height 3W / 4 half-rows (rounded) <= 2 * rows.
    layout.width = std::min(columns, frontend::shapedWidth(pictureRows * 2));
    layout.halfRows = std::min((frontend::shapedHeight(layout.width * 2) + 1) / 2, pictureRows * 2);
    layout.left = (columns - layout.width) / 2;
    layout.top = (rows - layout.cellRows() - layout.subtitleRows) / 2;
    return true;
}

SourceSpan sourceOf(const Layout& layout, int column, int halfRow) {
    SourceSpan span;
    span.x0 = column * SCREEN_WIDTH / layout.width;
    // On a picture wider than 320 cells the division can give an empty span: at width 400, column
    // 0 would end at 320 / 400 = 0. One pixel at least keeps averageOf from dividing by zero.
    span.x1 = std::max(span.x0 + 1, (column + 1) * SCREEN_WIDTH / layout.width);
    span.y = (2 * halfRow + 1) * SCREEN_HEIGHT / (2 * layout.halfRows);
    return span;
}

namespace {

Rgb averageOf(const frontend::Picture& picture, const SourceSpan& span) {
    const uint8_t* pixel = &picture[(span.y * SCREEN_WIDTH + span.x0) * 3];
    const int count = span.x1 - span.x0;
    int r = 0, g = 0, b = 0;
    for (int i = 0; i < count; ++i, pixel += 3) {
        r += pixel[0];
        g += pixel[1];
        b += pixel[2];
    }
    return {static_cast<uint8_t>((r + count / 2) / count),
            static_cast<uint8_t>((g + count / 2) / count),
            static_cast<uint8_t>((b + count / 2) / count)};
}

}  // namespace

void sampleCellRow(const frontend::Picture& picture, const Layout& layout, int row,
                   CellGrid& grid) {
    for (int column = 0; column < grid.width; ++column) {
        Cell& cell = grid.cells[row * grid.width + column];
        cell.top = averageOf(picture, sourceOf(layout, column, 2 * row));
        // With 61 half-rows, cell row 30 has no half-row 61 to show, and its lower half keeps the
        // black that sampleCells put there.
        if (2 * row + 1 < layout.halfRows)
            cell.bottom = averageOf(picture, sourceOf(layout, column, 2 * row + 1));
    }
}

void sampleCells(const frontend::Picture& picture, const Layout& layout, CellGrid& grid) {
    grid.width = layout.width;
    grid.height = layout.cellRows();
    grid.cells.assign(static_cast<size_t>(grid.width) * grid.height, Cell{});
    for (int row = 0; row < grid.height; ++row)
        sampleCellRow(picture, layout, row, grid);
}

}  // namespace terminal
