// Moving a word of pixels between memory and a register.
#pragma once

#include <cstddef>

namespace kelvinos {

// Copies `count` bytes, a word's worth, into or out of a register. Always
// plain loads and stores: where the C library's functions are not built into
// the compiler (a freestanding build), std::memcpy would be a call to the
// library's block copy for every word.
[[gnu::always_inline]] inline void copyWord(void* to, const void* from, size_t count) {
    __builtin_memcpy(to, from, count);
}

}  // namespace kelvinos
