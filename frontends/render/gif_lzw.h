// The LZW compression of GIF image data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// The code size that counts up to `largest`: GIF codes have at least 2 bits.
constexpr int codeSizeFor(int largest) {
    int bits = 2;
    while ((1 << bits) <= largest)
        ++bits;
    return bits;
}

// Appends to `data` the image data of `count` pixel codes, each below
// 2^codeSize (2 to 8; higher bits are ignored): the code size byte, then the
// data sub-blocks and their terminator. The table starts afresh when it is
// full, with a clear code, so any length compresses.
void gifCompress(const uint8_t* codes, size_t count, int codeSize, std::vector<uint8_t>& data);

}  // namespace render
