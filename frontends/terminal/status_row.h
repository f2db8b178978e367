// The player's display on a terminal: one row at the bottom, over whatever
// is there, with the mark, the time, a bar of line characters and the message.
#pragma once

#include <string>

#include "frontends/common/on_screen_display.h"
#include "frontends/terminal/half_block_encoder.h"

namespace terminal {

// The row's text for `view` on a terminal `columns` wide: no more characters
// than that. Empty for an invisible view.
std::string statusRowText(const frontend::OsdView& view, int columns);

// Appends to `out` what writes `view` on row `row` (from 0) of a terminal
// `columns` wide, the row cleared first; an invisible view leaves it cleared,
// black as the picture's surroundings. Leaves the colours at the terminal's default.
void encodeStatusRow(const frontend::OsdView& view, int row, int columns, ColourDepth depth,
                     std::string& out);

}  // namespace terminal
