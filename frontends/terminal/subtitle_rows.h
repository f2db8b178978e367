// The subtitle lines on the terminal's rows below the picture: plain text in
// the terminal's own colours, each line centred and cut to the width.
#pragma once

#include <string>

namespace terminal {

// Appends to `out` what writes `text` (lines split at newlines) on `rowCount`
// rows from row `firstRow` (from 0) of a terminal `columns` wide: every row
// cleared, the lines from the top, those beyond the rows left out. Leaves
// the colours at the terminal's default.
void encodeSubtitleRows(const std::string& text, int firstRow, int rowCount, int columns,
                        std::string& out);

}  // namespace terminal
