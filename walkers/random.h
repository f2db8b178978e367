// The crowd's own pseudo-random generator; only the placement draws from it.
#pragma once

#include <cstdint>

namespace kelvinos {

// Generator state: 1 at start, never reseeded.
extern uint32_t randomSeed;

// seed = seed * 22695477 + 1 (mod 2^32); gives bits 16..30 of the new seed, 0 to 32767.
int16_t nextRandom();

// (n * nextRandom()) / 32768 in 32-bit arithmetic: 0 to n - 1 for n >= 1.
int16_t randomBelow(int16_t n);

}  // namespace kelvinos
