// Moving a word of pixels between memory and a register, and blending words
// of pixels through a mask.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvinos {

// Copies `count` bytes, a word's worth, into or out of a register. Always
// plain loads and stores: where the C library's functions are not built into
// the compiler (a freestanding build), std::memcpy would be a call to the
// library's block copy for every word.
[[gnu::always_inline]] inline void copyWord(void* to, const void* from, size_t count) {
    __builtin_memcpy(to, from, count);
}

// Sixteen bytes as one value: a single register where the machine has one
// that wide, four 4-byte words where it has not. Only for bitwise work, where
// the width of the words inside does not matter.
using SixteenBytes = uint32_t __attribute__((vector_size(16)));

// The sizeof(Word) bytes at `to` take the bytes of `from` where those of
// `mask` are 0xFF and keep their own where they are 0: no branch on the pixels.
template <typename Word>
[[gnu::always_inline]] inline void blendMasked(uint8_t* to, const uint8_t* from,
                                               const uint8_t* mask) {
    Word target, source, marked;
    copyWord(&target, to, sizeof target);
    copyWord(&source, from, sizeof source);
    copyWord(&marked, mask, sizeof marked);
    target = (target & ~marked) | (source & marked);
    copyWord(to, &target, sizeof target);
}

}  // namespace kelvinos
