// Loading the show's 256-colour PCX pictures.
#pragma once

#include <cstdint>

namespace kelvinos {

// What loadPcx made of a file; the caller decides what a refusal means.
inline constexpr int16_t PCX_LOADED = 0;
inline constexpr int16_t PCX_NOT_OPENED = 1;  // missing, or unreadable (a directory, say)
inline constexpr int16_t PCX_DAMAGED = 2;     // not an 8-bit one-plane picture of `length` pixels

// Decodes the run-length coded pixels of `fileName` into the first `length` bytes
// of `destination` and replaces all of currentPalette with the picture's palette
// (the file's last 768 bytes, each divided by 4): PCX_LOADED. A file that cannot
// be opened or read gives PCX_NOT_OPENED, a damaged one PCX_DAMAGED; then
// currentPalette is unchanged and `destination` may hold part of the pixels.
// The file is closed before it returns, whatever the result.
int16_t loadPcx(const char* fileName, uint8_t* destination, uint16_t length);

}  // namespace kelvinos
