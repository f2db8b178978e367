// The LZW compression of GIF image data, done by giflib.
#pragma once

#include <cstdint>
#include <vector>

struct GifFileType;

namespace render {

// The code size that counts up to `largest`: GIF codes have at least 2 bits.
constexpr int codeSizeFor(int largest) {
    int bits = 2;
    while ((1 << bits) <= largest)
        ++bits;
    return bits;
}

class GifCompressor {
  public:
    GifCompressor();
    ~GifCompressor();
    GifCompressor(const GifCompressor&) = delete;
    GifCompressor& operator=(const GifCompressor&) = delete;

    // The image data of a width x height image of `codes`, each below
    // 2^codeSize (2 to 8): the code size byte, then the data sub-blocks and
    // their terminator. False if giflib could not start or failed.
    bool compress(const std::vector<uint8_t>& codes, int width, int height, int codeSize,
                  std::vector<uint8_t>& data);

  private:
    static int collect(GifFileType* gif, const uint8_t* bytes, int length);

    GifFileType* gif_ = nullptr;
    std::vector<uint8_t> output_;
    std::vector<uint8_t> line_;
};

}  // namespace render
