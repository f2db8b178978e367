// What the DOS side's own start-up and exit need from its C library.
#pragma once

#include <cstdint>

namespace dos {

// Writes out what standard output holds.
void flushConsole();
// Writes `text` to standard output at once, "\n" as CR LF.
void writeConsoleText(const char* text);

// Creates (or truncates) `name` and writes `count` bytes from `bytes`, which
// may lie anywhere in memory. False on any failure.
bool writeWholeFile(const char* name, const uint8_t* bytes, uint32_t count);

// Runs before the process ends, by exit or by the return from main: the
// platform puts back what it changed. Set by the start-up code.
extern void (*beforeExit)();

}  // namespace dos
