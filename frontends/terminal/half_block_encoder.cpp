/*
 * Turns a grid of two-colour cells into terminal escape sequences, sending just what differs from
 * what the terminal already shows. ScreenState is the memory between calls: the cells drawn, the
 * two pen colours in force, and the rows that something else covers or has overwritten.
 * encodeChanges walks the grid and uses Writer to move the cursor, set pens and pick glyphs,
 * updating that state as it appends. In 256-colour mode colours are first rounded to the palette,
 * so comparisons are made on what is really visible.
 */
#include "frontends/terminal/half_block_encoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace terminal {

namespace {

constexpr std::array<int, 6> CUBE_LEVELS = {0, 95, 135, 175, 215, 255};

int squaredDistance(Rgb a, int r, int g, int b) {
    return (a.r - r) * (a.r - r) + (a.g - g) * (a.g - g) + (a.b - b) * (a.b - b);
}

// A tie keeps the lower level: 115 is 20 away from both 95 and 135 and gives index 1.
int nearestCubeLevel(int component) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        if (std::abs(component - CUBE_LEVELS[i]) < std::abs(component - CUBE_LEVELS[best]))
            best = i;
    }
    return best;
}

// UTF-8 for U+2580 upper half block, U+2584 lower half block and U+2588 full block.
constexpr const char* UPPER_HALF = "\xE2\x96\x80";
constexpr const char* LOWER_HALF = "\xE2\x96\x84";
constexpr const char* FULL_BLOCK = "\xE2\x96\x88";

// An empty pen means the terminal's colour is unknown, so it counts as different from any colour.
bool differs(const std::optional<Rgb>& pen, Rgb colour) {
    return !pen || *pen != colour;
}

class Writer {
  public:
    Writer(ColourDepth depth, ScreenState& screen, std::string& out)
        : depth_(depth), screen_(screen), out_(out) {}

    // Clears with a black background (terminals fill erased cells with it).
    void clearToBlack() {
        // The reset leaves the terminal on its default colours, so the remembered pens are
        // forgotten. setPen then has to send the black background, which must come before the
        // erase that fills with it.
        out_ += "\x1b[0m";
        screen_.foreground.reset();
        screen_.background.reset();
        setPen(std::nullopt, Rgb{});
        out_ += "\x1b[2J";
    }

    // Terminal positions count from 1, ours from 0.
    void moveTo(int column, int row) { append("\x1b[%d;%dH", row + 1, column + 1); }

    void moveRight(int cells) {
        if (cells == 1) {
            out_ += "\x1b[C";
        } else {
            append("\x1b[%dC", cells);
        }
    }

    // Draws one cell at the cursor with the glyph that needs the fewest pen changes.
    void drawCell(const Cell& cell) {
        const std::optional<Rgb>& fg = screen_.foreground;
        const std::optional<Rgb>& bg = screen_.background;
        // A cell of one colour needs one pen at most: a space shows the background, a full block
        // the foreground. If neither pen fits, the background is changed.
        if (cell.top == cell.bottom) {
            if (!differs(bg, cell.top)) {
                out_ += ' ';
            } else if (!differs(fg, cell.top)) {
                out_ += FULL_BLOCK;
            } else {
                setPen(std::nullopt, cell.top);
                out_ += ' ';
            }
            return;
        }
        // Counts the pens each half block would change. With a red foreground and blue background,
        // a cell with blue above red costs 2 as an upper half but 0 as a lower half with the roles
        // swapped. A tie takes the upper half.
        const int upperCost = differs(fg, cell.top) + differs(bg, cell.bottom);
        const int lowerCost = differs(fg, cell.bottom) + differs(bg, cell.top);
        if (lowerCost < upperCost) {
            setPen(cell.bottom, cell.top);
            out_ += LOWER_HALF;
        } else {
            setPen(cell.top, cell.bottom);
            out_ += UPPER_HALF;
        }
    }

  private:
    // Sets whichever of the two colours is not set already; nullopt leaves one alone.
    void setPen(std::optional<Rgb> fg, std::optional<Rgb> bg) {
        const bool setForeground = fg && differs(screen_.foreground, *fg);
        const bool setBackground = bg && differs(screen_.background, *bg);
        if (!setForeground && !setBackground)
            return;
        // Both colours go into one sequence, joined by a semicolon. The pens are recorded as they
        // are sent, so ScreenState has to match the terminal for later cells to omit them.
        out_ += "\x1b[";
        if (setForeground)
            appendColour(38, *fg);
        if (setForeground && setBackground)
            out_ += ';';
        if (setBackground)
            appendColour(48, *bg);
        out_ += 'm';
        if (setForeground)
            screen_.foreground = fg;
        if (setBackground)
            screen_.background = bg;
    }

    void appendColour(int selector, Rgb colour) {
        if (depth_ == ColourDepth::TrueColour) {
            append("%d;2;%d;%d;%d", selector, colour.r, colour.g, colour.b);
        } else {
            append("%d;5;%d", selector, nearestOf256(colour));
        }
    }

    template <typename... Args>
    void append(const char* format, Args... args) {
        // Formats must fit in 31 characters, because snprintf returns the untruncated length and
        // that many are appended. The longest colour, 38;2;255;255;255, takes 16.
        char buffer[32];
        const int n = std::snprintf(buffer, sizeof buffer, format, args...);
        out_.append(buffer, static_cast<size_t>(n));
    }

    ColourDepth depth_;
    ScreenState& screen_;
    std::string& out_;
};

// Rounding twice is harmless: a palette colour is at distance 0 from itself, so appendColour finds
// the same colour again for a cell already rounded here.
Rgb asShown(Rgb colour, ColourDepth depth) {
    return depth == ColourDepth::TrueColour ? colour : colourOf256(nearestOf256(colour));
}

}  // namespace

uint8_t nearestOf256(Rgb colour) {
    const int r = nearestCubeLevel(colour.r);
    const int g = nearestCubeLevel(colour.g);
    const int b = nearestCubeLevel(colour.b);
    const int cubeDistance =
        squaredDistance(colour, CUBE_LEVELS[r], CUBE_LEVELS[g], CUBE_LEVELS[b]);
    // The grey ramp 232..255 runs 8, 18, ..., 238.
    const int mean = (colour.r + colour.g + colour.b) / 3;
    // Rounds the mean to the nearest grey. For 128,128,128 the step is 125 / 10 = 12 and the grey
    // 128, an exact match, while the cube's best is 135; the result is 244. The clamp holds bright
    // means at 238.
    const int step = std::clamp((mean - 3) / 10, 0, 23);
    const int grey = 8 + step * 10;
    if (squaredDistance(colour, grey, grey, grey) < cubeDistance) {
        return static_cast<uint8_t>(232 + step);
    }
    // Pure red has cube levels 5, 0, 0 and gives 16 + 180 = 196. On equal distance the cube wins
    // over the grey.
    return static_cast<uint8_t>(16 + 36 * r + 6 * g + b);
}

Rgb colourOf256(uint8_t index) {
    if (index >= 232) {
        const auto grey = static_cast<uint8_t>(8 + (index - 232) * 10);
        return {grey, grey, grey};
    }
    if (index < 16)
        return {};  // the system colours vary between terminals; never used here
    // Undoes 36 * r + 6 * g + b: 196 leaves 180, which splits into 5, 0, 0.
    const int i = index - 16;
    return {static_cast<uint8_t>(CUBE_LEVELS[i / 36]), static_cast<uint8_t>(CUBE_LEVELS[i / 6 % 6]),
            static_cast<uint8_t>(CUBE_LEVELS[i % 6])};
}

// While covered, the row was skipped and its remembered cells no longer describe the terminal, so
// it is marked for a full redraw.
void ScreenState::uncover() {
    if (coveredRow < 0)
        return;
    if (staleRows.size() <= static_cast<size_t>(coveredRow))
        staleRows.resize(static_cast<size_t>(coveredRow) + 1, false);
    staleRows[static_cast<size_t>(coveredRow)] = true;
    coveredRow = -1;
}

void encodeChanges(const CellGrid& next, const Layout& layout, ColourDepth depth,
                   ScreenState& screen, std::string& out, const std::vector<bool>* rows) {
    Writer writer(depth, screen, out);
    // A fresh screen gets every cell written, black ones too: terminals that
    // clear to their default background rather than the one set would
    // otherwise show that in the picture.
    const bool fresh = screen.shown.width != next.width || screen.shown.height != next.height ||
                       screen.shown.cells.size() != next.cells.size();
    // All remembered cells are reset with the clear, and old stale marks are dropped because each
    // uncovered row is about to be written in full.
    if (fresh) {
        writer.clearToBlack();
        screen.shown.width = next.width;
        screen.shown.height = next.height;
        screen.shown.cells.assign(next.cells.size(), Cell{});
        screen.staleRows.clear();
    }
    for (int row = 0; row < next.height; ++row) {
        // The covered row is left out even on a fresh screen; uncover() brings it back later.
        if (row == screen.coveredRow)
            continue;
        const bool stale = !fresh && static_cast<size_t>(row) < screen.staleRows.size() &&
                           screen.staleRows[static_cast<size_t>(row)];
        if (stale)
            screen.staleRows[static_cast<size_t>(row)] = false;
        // The caller's row marks are a shortcut that fresh and stale rows override, as a row may
        // have changed while it was covered. Without marks, each row is compared cell by cell.
        if (!fresh && !stale && rows && !(*rows)[static_cast<size_t>(row)])
            continue;
        int cursor = -1;  // the cursor's column in this row after our last cell, -1 before it
        for (int column = 0; column < next.width; ++column) {
            const size_t i = static_cast<size_t>(row) * next.width + column;
            const Cell cell = {asShown(next.cells[i].top, depth),
                               asShown(next.cells[i].bottom, depth)};
            if (!fresh && !stale && cell == screen.shown.cells[i])
                continue;
            // The first cell drawn in a row gets an absolute position, later gaps a relative move.
            // If columns 3 and 7 changed, the cursor stands at 4 after the first and moves right
            // by 3; neighbouring cells need no move.
            if (cursor < 0) {
                writer.moveTo(layout.left + column, layout.top + row);
            } else if (cursor < column) {
                writer.moveRight(column - cursor);
            }
            writer.drawCell(cell);
            screen.shown.cells[i] = cell;
            cursor = column + 1;
        }
    }
}

}  // namespace terminal
