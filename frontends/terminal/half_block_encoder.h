// Turns the picture's cells into the bytes that draw them: half-block
// characters with 24-bit or 256-colour SGR codes, and only for the cells that
// differ from what the terminal shows already.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontends/terminal/picture_layout.h"

namespace terminal {

enum class ColourDepth { TrueColour, Palette256 };

// The nearest entry of the xterm 256-colour palette's cube (16..231) or grey
// ramp (232..255), and the colour an entry stands for.
uint8_t nearestOf256(Rgb colour);
Rgb colourOf256(uint8_t index);

// What the terminal shows now: the cells we last wrote (as the terminal shows
// them, so in 256 colours after rounding) and the SGR colours left set.
// Reset it whenever the screen is cleared or its contents are unknown.
struct ScreenState {
    CellGrid shown;  // empty: nothing of the picture is on the screen
    std::optional<Rgb> foreground, background;
    // A cell row of the picture that something else covers (the status row):
    // never written while covered; -1 for none.
    int coveredRow = -1;
    // Cell rows whose cells on the screen are not those of `shown` (they were
    // covered): written whole the next time.
    std::vector<bool> staleRows;
    // The covered row, no longer covered: written whole the next time.
    void uncover();
};

// Appends to `out` what brings the terminal from `screen` to `next` drawn at
// layout.left, layout.top, and updates `screen`. An empty screen (or one of
// another size) is cleared to black and then drawn whole. With `rows`, only
// the cell rows it marks are compared: the others are known to be as shown.
void encodeChanges(const CellGrid& next, const Layout& layout, ColourDepth depth,
                   ScreenState& screen, std::string& out, const std::vector<bool>* rows = nullptr);

}  // namespace terminal
