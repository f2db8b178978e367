// The three pictures the show reads, drawn by program: the same bytes on
// every run and every machine (integer arithmetic and fixed hashes only).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // palette indices, rows top first
};

inline constexpr int SCENERY_WIDTH = 320;
inline constexpr int SCENERY_HEIGHT = 200;
inline constexpr int WALKER_SIZE = 10;
inline constexpr int WALKER_FRAMES = 10;
inline constexpr int BOTTLE_WIDTH = 32;
inline constexpr int BOTTLE_HEIGHT = 7;
inline constexpr int BOTTLE_FRAMES = 3;

// The landscape, 320 x 200. Entries 240..249 only where walkers can stand;
// 250..255 nowhere.
Picture drawScenery();

// Ten 10 x 10 frames stacked top to bottom: walking right (0..3), walking
// left (4..7), falling (8), and an unused blank frame (9). Index 0 is transparent.
Picture drawWalkerSheet();

// Three 32 x 7 frames of a bottle on its side, stacked top to bottom; shown
// 0, 1, 0, 2 they make it roll. Index 0 is transparent.
Picture drawBottleSheet();

struct PictureFile {
    std::string name;  // as the show opens it, e.g. "SCEN2.PCX"
    std::vector<uint8_t> bytes;
};

// KELV2.PCX, GARRA.PCX and SCEN2.PCX, each with the show's palette.
std::vector<PictureFile> showPictureFiles();

}  // namespace art
