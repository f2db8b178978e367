// The show's three pictures for tests that run it in the renderer, written with
// the project's PCX writer from pixels the test chooses: a plain scenery with a
// floor, a walker sheet and a bottle sheet, any of which a test can replace.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tools/pcx_writer.h"

namespace testing_support {

using Bytes = std::vector<uint8_t>;

inline constexpr int SCENERY_WIDTH = 320;
inline constexpr int SCENERY_HEIGHT = 200;
inline constexpr uint8_t FIXTURE_GROUND = 244;

// A grey ramp, with the caption colours 250 to 255 bright.
inline Bytes fixturePalette() {
    Bytes palette(768);
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c)
            palette[static_cast<size_t>(3 * i + c)] = static_cast<uint8_t>(i);
    }
    return palette;
}

// Sky above row 178, ground from it down: the three first walkers stand on it.
inline Bytes plainScenery() {
    Bytes pixels(SCENERY_WIDTH * SCENERY_HEIGHT);
    for (int y = 0; y < SCENERY_HEIGHT; ++y) {
        for (int x = 0; x < SCENERY_WIDTH; ++x)
            pixels[static_cast<size_t>(y * SCENERY_WIDTH + x)] =
                y >= 178 ? FIXTURE_GROUND : static_cast<uint8_t>(16 + y / 8);
    }
    return pixels;
}

// Ten 10 x 10 frames: a filled square inside a transparent border.
inline Bytes plainWalkerSheet() {
    Bytes pixels(1000, 0);
    for (int f = 0; f < 10; ++f) {
        for (int r = 2; r < 10; ++r) {
            for (int c = 3; c < 7; ++c)
                pixels[static_cast<size_t>(100 * f + 10 * r + c)] = static_cast<uint8_t>(100 + f);
        }
    }
    return pixels;
}

// Three 32 x 7 frames: a bar inside a transparent border.
inline Bytes plainBottleSheet() {
    Bytes pixels(32 * 21, 0);
    for (int row = 0; row < 21; ++row) {
        if (row % 7 == 0 || row % 7 == 6)
            continue;
        for (int c = 2; c < 30; ++c)
            pixels[static_cast<size_t>(32 * row + c)] = static_cast<uint8_t>(120 + row / 7);
    }
    return pixels;
}

inline Bytes encodePicture(const Bytes& pixels, int width, int height) {
    return pcx::encodePcx(pixels.data(), width, height, fixturePalette().data());
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

struct ShowPictures {
    Bytes scenery = plainScenery();
    Bytes walkerSheet = plainWalkerSheet();
    Bytes bottleSheet = plainBottleSheet();
};

// Writes KELV2.PCX, GARRA.PCX and SCEN2.PCX into `dir`.
inline void writeShowPictures(const std::string& dir, const ShowPictures& pictures = {}) {
    writeBytes(dir + "/KELV2.PCX", encodePicture(pictures.walkerSheet, 10, 100));
    writeBytes(dir + "/GARRA.PCX", encodePicture(pictures.bottleSheet, 32, 21));
    writeBytes(dir + "/SCEN2.PCX", encodePicture(pictures.scenery, SCENERY_WIDTH, SCENERY_HEIGHT));
}

}  // namespace testing_support
