// The ROM font as readable text (platform/emulated/rom-font.txt) and as the 1,024-byte
// table: 8 bytes a character for codes 0..127, top row first, bit 7 leftmost.
//
// The text: lines starting with '#' are comments and blank lines are skipped;
// a line "@N" (N a decimal code 0..127, optionally followed by a space and a
// comment) opens a glyph, and the next 8 lines are its rows, top first, 8
// characters each: '#' or 'X' for ink, '.' for background. Codes without a
// block are blank.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>

namespace romfont {

inline constexpr int CHARACTERS = 128;
inline constexpr int TABLE_BYTES = CHARACTERS * 8;
using Table = std::array<uint8_t, TABLE_BYTES>;

// Reads the text into `table`. On a malformed line returns false and sets
// `error` to where and what.
bool parseFont(std::istream& in, Table& table, std::string& error);

// The text for `table`: a block for every code 0..127, blank ones included,
// each headed by its code and, for printable codes, the character.
std::string formatFont(const Table& table);

}  // namespace romfont
