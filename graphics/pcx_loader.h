// Loading the show's 256-colour PCX pictures.
#pragma once

#include <cstdint>

namespace kelvinos {

// Decodes the run-length coded pixels of `fileName` into the first `length` bytes
// of `destination` and replaces all of currentPalette with the picture's palette
// (the file's last 768 bytes, each divided by 4). A file that cannot be opened or
// read, or that is not an 8-bit single-plane picture of exactly `length` pixels,
// ends the program through fatalExit before anything is shown.
void loadPcx(const char* fileName, uint8_t* destination, uint16_t length);

}  // namespace kelvinos
