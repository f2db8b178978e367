// The GIF writer's LZW compression, decoded by giflib: every code size, data
// that fills the string table many times over (so the table starts afresh),
// and the sub-blocks' lengths.
#include "frontends/render/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// `codes` as the one image of a width x height GIF with a global table of
// 2^codeSize entries, decoded by giflib.
std::vector<uint8_t> decodeAsGif(const std::vector<uint8_t>& data, int width, int height,
                                 int codeSize) {
    std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
    auto word = [&](int value) {
        file.push_back(static_cast<uint8_t>(value & 0xFF));
        file.push_back(static_cast<uint8_t>(value >> 8));
    };
    const int field = codeSize - 1;  // 2^(field + 1) entries
    word(width);
    word(height);
    file.insert(file.end(), {static_cast<uint8_t>(0x80 | 0x70 | field), 0, 0});
    file.resize(file.size() + (3u << codeSize), 0);
    file.push_back(0x2C);
    word(0);
    word(0);
    word(width);
    word(height);
    file.push_back(0);
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(0x3B);

    struct Reader {
        const std::vector<uint8_t>* file;
        size_t at = 0;
    } reader{&file};
    auto read = [](GifFileType* gif, GifByteType* bytes, int length) {
        auto* from = static_cast<Reader*>(gif->UserData);
        const size_t count =
            std::min<size_t>(static_cast<size_t>(length), from->file->size() - from->at);
        std::memcpy(bytes, from->file->data() + from->at, count);
        from->at += count;
        return static_cast<int>(count);
    };
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, read, &error);
    if (!gif) {
        ADD_FAILURE() << "giflib cannot open it: " << GifErrorString(error);
        return {};
    }
    std::vector<uint8_t> pixels;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
        const uint8_t* raster = gif->SavedImages[0].RasterBits;
        pixels.assign(raster, raster + static_cast<size_t>(width) * height);
    } else {
        ADD_FAILURE() << "giflib cannot decode it: " << GifErrorString(gif->Error);
    }
    DGifCloseFile(gif, &error);
    return pixels;
}

TEST(GifCompress, GiflibDecodesWhatWasCompressed) {
    struct Case {
        const char* name;
        int codeSize;
        int width;
        int height;
        bool noisy;  // random codes: the table fills after a few thousand
    };
    const Case cases[] = {
        {"OnePixel", 2, 1, 1, false},         {"TwoBitRuns", 2, 320, 200, false},
        {"TwoBitNoise", 2, 320, 200, true},   {"FiveBitNoise", 5, 640, 480, true},
        {"EightBitRuns", 8, 960, 600, false}, {"EightBitNoise", 8, 960, 600, true},
    };
    std::mt19937 random(27);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> codes(static_cast<size_t>(c.width) * c.height);
        for (size_t i = 0; i < codes.size(); ++i) {
            codes[i] = static_cast<uint8_t>(c.noisy ? random() : i / 37 + i % 3 * (i / 5000));
            codes[i] &= static_cast<uint8_t>((1 << c.codeSize) - 1);
        }
        std::vector<uint8_t> data;
        render::gifCompress(codes.data(), codes.size(), c.codeSize, data);
        ASSERT_GE(data.size(), 3u);
        EXPECT_EQ(data[0], c.codeSize);
        // Sub-blocks of 255 bytes but the last, then the terminator.
        size_t at = 1;
        while (data[at] != 0) {
            const size_t length = data[at];
            at += 1 + length;
            ASSERT_LT(at, data.size());
            if (data[at] != 0) {
                EXPECT_EQ(length, 255u) << "a short sub-block before the last";
            }
        }
        EXPECT_EQ(at + 1, data.size()) << "bytes after the terminator";
        EXPECT_EQ(decodeAsGif(data, c.width, c.height, c.codeSize), codes);
    }
}

}  // namespace
