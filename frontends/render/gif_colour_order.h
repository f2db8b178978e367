// The order of the global colour table. An image whose colours all sit in
// the first 2^n entries needs only n-bit codes (and its transparent code must
// fit there too), so the colours that images of few colours share belong at
// the front.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

struct ColourNeed {
    std::vector<uint32_t> colours;  // distinct, 0xRRGGBB
    long weight = 0;                // how much a shorter code saves: its changed pixels
    bool transparent = false;       // needs a free code for its kept pixels
};

// Up to 256 colours: those needed by the most images, the most needed first.
std::vector<uint32_t> mostNeededColours(const std::vector<ColourNeed>& images);

// The same colours reordered so that the code sizes of the images that fit,
// weighted, add up to as little as a search finds.
std::vector<uint32_t> orderForShortCodes(const std::vector<ColourNeed>& images,
                                         std::vector<uint32_t> order);

}  // namespace render
