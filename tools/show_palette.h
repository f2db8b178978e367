// The palette of the whole show, which the scenery picture carries: where each
// part of the pictures finds its colours. Components are 6-bit (0..63), as the
// VGA shows them; the files store them widened to 8 bits.
#pragma once

#include <array>
#include <cstdint>

namespace art {

// A run of palette entries, darkest (or, for the sky, highest) first.
struct Ramp {
    uint8_t first;
    uint8_t count;
    constexpr uint8_t operator[](int i) const { return static_cast<uint8_t>(first + i); }
    constexpr uint8_t last() const { return static_cast<uint8_t>(first + count - 1); }
};

inline constexpr uint8_t BLACK = 0;
inline constexpr Ramp SKY{1, 32};  // zenith to horizon
inline constexpr Ramp SUN{33, 8};  // outer glow to core
inline constexpr Ramp CLOUD{41, 8};
inline constexpr Ramp FAR_RANGE{49, 12};
inline constexpr Ramp SNOW{61, 4};
inline constexpr Ramp NEAR_RANGE{65, 12};
inline constexpr Ramp HILLS{77, 12};
inline constexpr Ramp FOREST{89, 12};
inline constexpr Ramp WATER{101, 16};
inline constexpr Ramp CAVE{117, 8};
inline constexpr Ramp STONE{125, 8};  // rock that walkers never touch
inline constexpr Ramp FOLIAGE{133, 12};
inline constexpr Ramp FLOWERS{145, 6};  // red, pink, yellow, white, blue, violet
inline constexpr Ramp ROPE{151, 6};

// The walker's colours.
inline constexpr uint8_t WALKER_OUTLINE = 200;
inline constexpr uint8_t WALKER_SHADE = 201;
inline constexpr uint8_t WALKER_BODY = 202;
inline constexpr uint8_t WALKER_LIGHT = 203;
inline constexpr uint8_t WALKER_EYE = 204;
inline constexpr uint8_t WALKER_PUPIL = 205;
inline constexpr uint8_t WALKER_FEET = 206;
inline constexpr uint8_t WALKER_FAR_FOOT = 207;

// The bottle's colours.
inline constexpr Ramp GLASS{208, 4};  // dark to highlight
inline constexpr uint8_t LABEL_PAPER = 212;
inline constexpr uint8_t LABEL_INK = 213;
inline constexpr uint8_t CORK = 214;
inline constexpr uint8_t CORK_SHADE = 215;

// Ground: the only entries the walkers stand on (240 and up are solid).
inline constexpr uint8_t GRASS_LIGHT = 240;
inline constexpr uint8_t GRASS = 241;
inline constexpr uint8_t GRASS_DARK = 242;
inline constexpr uint8_t ROCK_LIGHT = 243;
inline constexpr uint8_t ROCK = 244;
inline constexpr uint8_t ROCK_DARK = 245;
inline constexpr uint8_t ROCK_DEEP = 246;
inline constexpr uint8_t WOOD_LIGHT = 247;
inline constexpr uint8_t WOOD = 248;
inline constexpr uint8_t WOOD_DARK = 249;
inline constexpr uint8_t GROUND_FIRST = 240;
inline constexpr uint8_t GROUND_LAST = 249;

// Captions: lit while the rest of the picture is black. 251 darkest to 255
// brightest in one hue; 254 is the brightness label and slider.
inline constexpr uint8_t CAPTION_FIRST = 250;

using Palette6 = std::array<uint8_t, 768>;

// The show's palette, 6-bit components.
const Palette6& showPalette();

// The same widened to the 8 bits a PCX file stores (63 becomes 255); the
// show's loader divides by 4 and gets the 6-bit values back exactly.
std::array<uint8_t, 768> showPaletteBytes();

}  // namespace art
