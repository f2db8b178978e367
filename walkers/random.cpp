/*
 * Advances one global 32-bit linear congruential state per draw, so each result depends on the
 * draws made before it.
 */
#include "walkers/random.h"

namespace kelvinos {

uint32_t randomSeed = 1;

int16_t nextRandom() {
    randomSeed = randomSeed * 22695477u + 1u;
    return static_cast<int16_t>((randomSeed >> 16) & 0x7FFF);
}

int16_t randomBelow(int16_t n) {
    const int32_t product = static_cast<int32_t>(n) * nextRandom();
    return static_cast<int16_t>(product / 32768);
}

}  // namespace kelvinos
