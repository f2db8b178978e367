/*
 * Builds a table of 256 colours on first request and hands it out either as 6-bit values or
 * widened to 8 bits. Gradients are interpolated from a few key colours, single entries are written
 * directly, and entries that nothing writes stay black because the array starts zeroed. Both
 * public functions read the same static table, so the two forms cannot drift apart.
 */
#include "tools/show_palette.h"

#include <initializer_list>

namespace art {

namespace {

struct Rgb {
    int r, g, b;
};

struct Key {
    int at;  // position within the ramp
    Rgb colour;
};

// Entry index fills bytes 3 * index to 3 * index + 2, so index must be 0 to 255. Components are
// cast without clamping and must already lie in 0..63.
void put(Palette6& p, int index, Rgb c) {
    p[3 * index] = static_cast<uint8_t>(c.r);
    p[3 * index + 1] = static_cast<uint8_t>(c.g);
    p[3 * index + 2] = static_cast<uint8_t>(c.b);
}

// Fills the ramp by straight lines between the keys, rounded to the nearest.
void fillRamp(Palette6& p, Ramp ramp, std::initializer_list<Key> keys) {
    // The first key is read unchecked, so a ramp needs at least one, and k only moves forward, so
    // keys must be in rising order.
    const Key* k = keys.begin();
    for (int i = 0; i < ramp.count; ++i) {
        while (k + 1 != keys.end() && (k + 1)->at <= i)
            ++k;
        // From the last key on, next equals k and span is 0, which holds that colour flat and
        // avoids dividing by zero.
        const Key* next = (k + 1 != keys.end()) ? k + 1 : k;
        const int span = next->at - k->at;
        const int t = span > 0 ? i - k->at : 0;
        auto mix = [&](int a, int b) {
            // Doubling the terms and adding span rounds to nearest in integers: SKY entry 1 has
            // red (4 * 8 * 2 + 9 * 1 * 2 + 9) / 18 = 5, for an exact 4.56.
            return span > 0 ? (a * (span - t) * 2 + b * t * 2 + span) / (2 * span) : a;
        };
        put(p, ramp[i],
            {mix(k->colour.r, next->colour.r), mix(k->colour.g, next->colour.g),
             mix(k->colour.b, next->colour.b)});
    }
}

// Each ramp's last key sits at its count - 1, so a ramp made longer needs its keys moved too, or
// its tail turns flat.
Palette6 buildPalette() {
    Palette6 p{};
    fillRamp(p, SKY,
             {{0, {4, 6, 22}},
              {9, {9, 16, 38}},
              {17, {20, 28, 50}},
              {23, {36, 36, 53}},
              {27, {52, 43, 48}},
              {31, {62, 53, 40}}});
    fillRamp(p, SUN, {{0, {63, 46, 30}}, {3, {63, 55, 38}}, {6, {63, 62, 52}}, {7, {63, 63, 62}}});
    fillRamp(p, CLOUD,
             {{0, {24, 22, 40}}, {3, {42, 36, 50}}, {5, {56, 44, 46}}, {7, {63, 60, 52}}});
    fillRamp(p, FAR_RANGE, {{0, {14, 14, 32}}, {7, {30, 28, 46}}, {11, {46, 40, 50}}});
    fillRamp(p, SNOW, {{0, {34, 36, 52}}, {1, {44, 44, 58}}, {2, {56, 52, 56}}, {3, {63, 60, 56}}});
    fillRamp(p, NEAR_RANGE, {{0, {6, 9, 20}}, {6, {16, 20, 32}}, {11, {40, 34, 38}}});
    fillRamp(p, HILLS, {{0, {4, 10, 14}}, {6, {12, 22, 20}}, {11, {34, 38, 24}}});
    fillRamp(p, FOREST, {{0, {2, 5, 8}}, {5, {7, 16, 14}}, {9, {16, 28, 16}}, {11, {34, 40, 18}}});
    fillRamp(p, WATER,
             {{0, {3, 6, 16}},
              {6, {10, 18, 34}},
              {10, {22, 28, 44}},
              {13, {44, 40, 46}},
              {15, {62, 56, 44}}});
    fillRamp(p, CAVE, {{0, {3, 2, 5}}, {7, {20, 16, 18}}});
    fillRamp(p, STONE, {{0, {10, 8, 12}}, {4, {26, 22, 22}}, {7, {46, 40, 32}}});
    fillRamp(p, FOLIAGE,
             {{0, {3, 8, 6}}, {5, {12, 24, 10}}, {9, {28, 42, 14}}, {11, {46, 54, 22}}});
    put(p, FLOWERS[0], {56, 12, 14});
    put(p, FLOWERS[1], {62, 34, 44});
    put(p, FLOWERS[2], {63, 56, 18});
    put(p, FLOWERS[3], {62, 62, 58});
    put(p, FLOWERS[4], {26, 32, 62});
    put(p, FLOWERS[5], {42, 22, 50});
    fillRamp(p, ROPE, {{0, {12, 8, 6}}, {5, {50, 38, 22}}});

    put(p, WALKER_OUTLINE, {6, 2, 10});
    put(p, WALKER_SHADE, {36, 4, 14});
    put(p, WALKER_BODY, {58, 12, 20});
    put(p, WALKER_LIGHT, {63, 40, 36});
    put(p, WALKER_EYE, {63, 63, 63});
    put(p, WALKER_PUPIL, {2, 2, 8});
    put(p, WALKER_FEET, {62, 50, 12});
    put(p, WALKER_FAR_FOOT, {42, 26, 6});

    put(p, GLASS[0], {4, 18, 10});
    put(p, GLASS[1], {12, 38, 18});
    put(p, GLASS[2], {26, 52, 30});
    put(p, GLASS[3], {52, 63, 54});
    put(p, LABEL_PAPER, {62, 58, 46});
    put(p, LABEL_INK, {50, 10, 12});
    put(p, CORK, {44, 30, 16});
    put(p, CORK_SHADE, {26, 16, 8});

    put(p, GRASS_LIGHT, {44, 54, 18});
    put(p, GRASS, {26, 42, 12});
    put(p, GRASS_DARK, {12, 26, 10});
    put(p, ROCK_LIGHT, {46, 40, 30});
    put(p, ROCK, {32, 27, 22});
    put(p, ROCK_DARK, {20, 17, 16});
    put(p, ROCK_DEEP, {10, 8, 9});
    put(p, WOOD_LIGHT, {50, 36, 18});
    put(p, WOOD, {34, 22, 12});
    put(p, WOOD_DARK, {18, 11, 7});

    put(p, 250, {16, 5, 0});
    put(p, 251, {30, 12, 2});
    put(p, 252, {40, 20, 4});
    put(p, 253, {56, 36, 10});
    put(p, 254, {63, 50, 18});
    put(p, 255, {63, 62, 42});
    return p;
}

}  // namespace

const Palette6& showPalette() {
    static const Palette6 palette = buildPalette();
    return palette;
}

std::array<uint8_t, 768> showPaletteBytes() {
    std::array<uint8_t, 768> bytes{};
    const Palette6& p = showPalette();
    // The division copies the top two bits into the two low bits left free by the multiplication:
    // 32 becomes 128 + 2 = 130. It adds at most 3, so dividing by 4 undoes it.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(p[i] * 4 + p[i] / 16);
    return bytes;
}

}  // namespace art
