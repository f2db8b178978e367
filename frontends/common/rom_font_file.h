// A ROM font table dumped from a PC (or written by kelvinos2-render --rom-font),
// for --font FILE.
#pragma once

#include <cstdint>
#include <string>

namespace frontend {

// Reads `path` into `table` (pc::ROM_FONT_BYTES bytes). Anything but a readable
// file of exactly that many bytes is refused with a message naming the file.
bool readRomFontFile(const std::string& path, uint8_t* table, std::string& error);

}  // namespace frontend
