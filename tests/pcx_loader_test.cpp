// Decoding the show's PCX pictures, and refusing damaged ones.
#include "graphics/pcx_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "tests/program_runner.h"
#include "tools/pcx_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The left side is taken by value, so the copy grows and named operands stay as they were; the
// tests join header, coded pixels and palette this way.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Neighbouring bytes differ, so a palette read one byte off would not match. Byte 0 is 255, byte
// 251 is 4 and byte 252 is 3, on both sides of the last value that still gives 1 after division by
// 4.
Bytes testPalette() {
    Bytes palette(768);
    for (int i = 0; i < 768; ++i)
        palette[i] = static_cast<uint8_t>(255 - i % 256);
    return palette;
}

class PcxLoader : public ::testing::Test {
  protected:
    std::string write(const Bytes& bytes) {
        const std::string path = dir.file("PICTURE.PCX");
        // The stream is a temporary destroyed at the end of this statement, which flushes and
        // closes the file before the loader opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Loads `bytes` as a picture of `length` pixels into a buffer pre-filled with 0xEE.
    Bytes load(const Bytes& bytes, uint16_t length) {
        const std::string path = write(bytes);
        Bytes destination(length + 16u, 0xEE);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, so they cannot
        // stand in a function that returns one.
        EXPECT_EQ(kelvinos::loadPcx(path.c_str(), destination.data(), length),
                  kelvinos::PCX_LOADED);
        return destination;
    }
    testing_support::TemporaryDirectory dir;
};

TEST_F(PcxLoader, AWellFormedSceneryGivesItsPixelsAndItsPaletteDividedByFour) {
    Bytes pixels(64000);
    // Steps of 7 leave no two neighbours equal, and 256 pixels in a row on one line take all 256
    // values. Those from 192 up need two bytes when coded, so the coded stream is longer than the
    // 64,000 pixels.
    for (int i = 0; i < 64000; ++i)
        pixels[i] = static_cast<uint8_t>((i * 7 + i / 320) % 256);
    const Bytes palette = testPalette();
    const Bytes loaded = load(pcx::encodePcx(pixels.data(), 320, 200, palette.data()), 64000);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), loaded.begin()));
    EXPECT_EQ(loaded[64000], 0xEE) << "nothing is written past the length";
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(kelvinos::currentPalette[i], palette[i] / 4) << i;
    EXPECT_EQ(kelvinos::currentPalette[0], 63);   // 255
    EXPECT_EQ(kelvinos::currentPalette[251], 1);  // 4
    EXPECT_EQ(kelvinos::currentPalette[252], 0);  // 3
}

TEST_F(PcxLoader, RunLengthDecoding) {
    // A 10 x 100 picture whose coded stream starts with the bytes of each case;
    // the rest of its 1,000 pixels follow as literal 7s.
    struct Case {
        const char* name;
        Bytes coded;
        Bytes pixels;  // the first decoded pixels
    };
    const Case cases[] = {
        {"a count of 192 gives no pixel but takes its value", {0xC0, 0x55, 0x21}, {0x21, 7}},
        {"a count of 193 gives one pixel", {0xC1, 0xC8, 0x22}, {0xC8, 0x22}},
        {"literal bytes 0 to 191 are pixels",
         {0x00, 0x01, 0xBE, 0xBF},
         {0x00, 0x01, 0xBE, 0xBF, 7}},
        {"a run crosses the end of a line", {0xCF, 0x09}, Bytes(15, 0x09) + Bytes{7}},
    };
    for (const Case& c : cases) {
        // A final 7 in `pixels` is the first of the filler and is not counted as coded: {0x21, 7}
        // covers 1 pixel and gets 999 sevens after it, {0xC8, 0x22} covers 2 and gets 998. A case
        // whose own coded pixels end in 7 would be miscounted.
        const int covered = static_cast<int>(c.pixels.size()) - (c.pixels.back() == 7 ? 1 : 0);
        const Bytes rest(static_cast<size_t>(1000 - covered), 7);
        const Bytes file =
            pcx::encodeHeader(10, 100) + c.coded + rest + pcx::encodePalette(testPalette().data());
        const Bytes loaded = load(file, 1000);
        EXPECT_TRUE(std::equal(c.pixels.begin(), c.pixels.end(), loaded.begin())) << c.name;
        EXPECT_EQ(loaded[999], 7) << c.name;
    }

    // 0xFF is a run of 63.
    const Bytes longRun = pcx::encodeHeader(10, 100) + Bytes{0xFF, 0xD0} + Bytes(937, 7) +
                          pcx::encodePalette(testPalette().data());
    const Bytes loaded = load(longRun, 1000);
    EXPECT_EQ(std::count(loaded.begin(), loaded.begin() + 63, 0xD0), 63);
    EXPECT_EQ(loaded[63], 7);
}

// A stream that fits in the picture is read into the buffer's end and decoded
// from there; long runs first and two-byte single pixels after them make the
// pixels written catch up with the coded bytes not yet read.
TEST_F(PcxLoader, RunsThatCatchUpWithTheUnreadBytesDecodeAsWritten) {
    // Set at the end of a 1,000-byte buffer, the 575 coded bytes start at 425. After the ten runs
    // 630 pixels are written but the reading has reached just 445, so a plain decode in place
    // would overwrite bytes it has still to read.
    Bytes coded;
    Bytes pixels;
    for (uint8_t k = 1; k <= 10; ++k) {  // 630 pixels from 20 bytes
        coded.insert(coded.end(), {0xFF, k});
        pixels.insert(pixels.end(), 63, k);
    }
    for (int j = 0; j < 185; ++j) {  // 185 from 370
        const auto value = static_cast<uint8_t>(192 + j % 64);
        coded.insert(coded.end(), {0xC1, value});
        pixels.push_back(value);
    }
    for (int j = 0; j < 185; ++j) {  // 185 from 185
        coded.push_back(static_cast<uint8_t>(j % 192));
        pixels.push_back(static_cast<uint8_t>(j % 192));
    }
    ASSERT_EQ(pixels.size(), 1000u);
    // The case needs a coded stream shorter than the picture: 20 + 370 + 185 = 575 bytes.
    ASSERT_LT(coded.size(), 1000u);
    const Bytes loaded =
        load(pcx::encodeHeader(10, 100) + coded + pcx::encodePalette(testPalette().data()), 1000);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), loaded.begin()));
    EXPECT_EQ(loaded[1000], 0xEE);
}

TEST_F(PcxLoader, ARunThatPassesTheEndOfTheBufferIsCutThere) {
    // 998 pixels, then a run of 5 of which 2 fit; the byte after it is never decoded.
    const Bytes file = pcx::encodeHeader(10, 100) + Bytes(998, 3) + Bytes{0xC5, 0x44, 0xC0} +
                       pcx::encodePalette(testPalette().data());
    const Bytes loaded = load(file, 1000);
    // 0xC5 asks for 5 pixels from 998 on, which would end at 1,003. Places 998 and 999 take the
    // value, and the spare byte at 1,000 keeps its 0xEE.
    EXPECT_EQ(loaded[997], 3);
    EXPECT_EQ(loaded[998], 0x44);
    EXPECT_EQ(loaded[999], 0x44);
    EXPECT_EQ(loaded[1000], 0xEE);
}

TEST_F(PcxLoader, EachLoadReplacesTheWholePalette) {
    Bytes first(768, 200);
    Bytes second(768, 40);
    const Bytes pixels(1000, 1);
    load(pcx::encodePcx(pixels.data(), 10, 100, first.data()), 1000);
    EXPECT_EQ(kelvinos::currentPalette[767], 50);
    load(pcx::encodePcx(pixels.data(), 10, 100, second.data()), 1000);
    // 40 / 4 is 10 and 200 / 4 is 50, so an entry left over from the first picture would show as
    // 50.
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(kelvinos::currentPalette[i], 10) << i;
}

// Descriptors this process holds open, so that a stream left open shows.
size_t openDescriptors() {
    // Listing the folder opens a descriptor of its own, which is counted on each call, so two
    // results can be compared with each other.
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// A refused picture is reported to the caller with the file closed and the
// palette as it was.
TEST_F(PcxLoader, DamagedPicturesAreRefused) {
    const Bytes pixels(1000, 1);
    const Bytes good = pcx::encodePcx(pixels.data(), 10, 100, testPalette().data());
    auto withByte = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    const Bytes palette = pcx::encodePalette(testPalette().data());
    struct Case {
        const char* name;
        Bytes file;
    };
    // 896 bytes is one less than a header and a palette (128 + 769). The 10 x 99 picture has all
    // of its 990 pixels, so its size is what is wrong with it. 999 literals leave the decoder one
    // pixel short, with the palette's 0x0C next.
    const Case cases[] = {
        {"shorter than a header and a palette", Bytes(good.begin(), good.begin() + 896)},
        {"maker byte not 10", withByte(0, 11)},
        {"encoding not run-length", withByte(2, 0)},
        {"not 8 bits a pixel", withByte(3, 4)},
        {"more than one plane", withByte(65, 3)},
        {"width times height not the length", pcx::encodeHeader(10, 99) + Bytes(990, 1) + palette},
        {"bytes per line not the width", withByte(66, 12)},
        {"no 0x0C before the palette", withByte(good.size() - 769, 0x0D)},
        {"pixel data running into the palette",
         pcx::encodeHeader(10, 100) + Bytes(999, 1) + palette},
        {"a run's value byte missing before the palette",
         pcx::encodeHeader(10, 100) + Bytes(999, 1) + Bytes{0xC1} + palette},
    };
    // 0x77 is 119, above the 63 that a loaded entry can reach, so an entry the loader set would be
    // missing from the count below.
    std::memset(kelvinos::currentPalette, 0x77, sizeof(kelvinos::Palette));
    for (const Case& c : cases) {
        const std::string path = write(c.file);
        const size_t descriptors = openDescriptors();
        Bytes destination(1000);
        EXPECT_EQ(kelvinos::loadPcx(path.c_str(), destination.data(), 1000), kelvinos::PCX_DAMAGED)
            << c.name;
        EXPECT_EQ(openDescriptors(), descriptors) << c.name << ": the file is closed";
        EXPECT_EQ(std::count(kelvinos::currentPalette, kelvinos::currentPalette + 768, 0x77), 768)
            << c.name << ": the palette is unchanged";
    }
}

TEST_F(PcxLoader, APictureThatCannotBeOpenedOrReadIsReportedSo) {
    // On Linux a folder can be opened for reading and the failure comes with the first read. This
    // case therefore stands for a file that opens but gives no bytes; it must be reported like a
    // missing one, with its descriptor released.
    std::filesystem::create_directory(dir.file("FOLDER.PCX"));
    const std::string missing = dir.file("MISSING.PCX");
    const std::string folder = dir.file("FOLDER.PCX");
    for (const std::string& path : {missing, folder}) {
        const size_t descriptors = openDescriptors();
        uint8_t destination[1000];
        EXPECT_EQ(kelvinos::loadPcx(path.c_str(), destination, 1000), kelvinos::PCX_NOT_OPENED)
            << path;
        EXPECT_EQ(openDescriptors(), descriptors) << path << ": the file is closed";
    }
}

}  // namespace
