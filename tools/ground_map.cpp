#include "tools/ground_map.h"

#include "tools/art_canvas.h"

namespace art {

namespace {

constexpr int STAIRS_LEFT_FIRST = 60;  // stairs: columns 60..95 and 224..259
constexpr int STAIRS_RIGHT_LAST = 259;
constexpr int STAIR_STEPS = 9;

// Column x seen from the left half: the layout is symmetric about 159.5.
int mirrored(int x) {
    return x <= 159 ? x : 319 - x;
}

bool inCrevice(int x) {
    const int m = mirrored(x);
    return m >= LEFT_CREVICE && m < LEFT_CREVICE + CREVICE_WIDTH;
}

GroundMap buildMap() {
    GroundMap map{};
    map.fill(Ground::None);
    auto put = [&](int x, int y, Ground g) {
        if (x >= 0 && y >= 0 && x < GROUND_WIDTH && y < GROUND_HEIGHT)
            map[static_cast<std::size_t>(y) * GROUND_WIDTH + x] = g;
    };
    for (int x = 0; x < GROUND_WIDTH; ++x) {
        for (int y = PATH_TOP; y < GROUND_HEIGHT; ++y)
            put(x, y, Ground::Path);
        const int cliff = cliffTop(x);
        if (cliff >= 0) {
            for (int y = cliff; y < PATH_TOP; ++y)
                put(x, y, Ground::Cliff);
        }
        const int top = shelfTop(x);
        if (top >= 0) {
            for (int y = top; y <= shelfBottom(x); ++y)
                put(x, y, Ground::Shelf);
        }
        if (x >= DECK_LEFT && x <= DECK_RIGHT) {
            for (int y = DECK_TOP; y <= DECK_BOTTOM; ++y)
                put(x, y, Ground::Deck);
        }
        if (x >= CRATE_LEFT && x <= CRATE_RIGHT) {
            for (int y = CRATE_TOP; y < DECK_TOP; ++y)
                put(x, y, Ground::Crate);
        }
    }
    return map;
}

}  // namespace

const GroundMap& groundMap() {
    static const GroundMap map = buildMap();
    return map;
}

int shelfTop(int x) {
    if (x < 0 || x >= GROUND_WIDTH)
        return -1;
    const int m = mirrored(x);
    if (m <= LEFT_CLIFF_RIGHT || m >= DECK_LEFT || inCrevice(x))
        return -1;
    if (m < STAIRS_LEFT_FIRST)
        return SHELF_TOP;
    // One row lower every STAIR_WIDTH columns towards the bridge: 169 .. 177.
    static_assert(STAIRS_LEFT_FIRST + STAIR_STEPS * STAIR_WIDTH == DECK_LEFT);
    static_assert(319 - STAIRS_RIGHT_LAST == STAIRS_LEFT_FIRST);
    return SHELF_TOP + 1 + (m - STAIRS_LEFT_FIRST) / STAIR_WIDTH;
}

int shelfBottom(int x) {
    if (shelfTop(x) < 0)
        return -1;
    // A rough underside, thickest against the cliff, never below SHELF_LOWEST.
    const int m = mirrored(x);
    const int taper = (m - LEFT_CLIFF_RIGHT) / 26;  // 0 .. 2 from the cliff to the bridge
    const int bump = static_cast<int>(hash3(x, 7, 0x5E1F) % 3);
    int bottom = SHELF_LOWEST - taper - (bump == 0 ? 1 : 0);
    if (bottom < DECK_BOTTOM)
        bottom = DECK_BOTTOM;
    return bottom;
}

int cliffTop(int x) {
    if (x < 0 || x >= GROUND_WIDTH)
        return -1;
    const int m = mirrored(x);
    if (m > LEFT_CLIFF_RIGHT)
        return -1;
    // A rounded crag, higher on the right of the picture.
    const int base = x <= 159 ? 132 : 122;
    const int rounding = (m * m) / 24;                     // the inner edge falls away
    const int rough = smoothNoise1(x, 5, 0xC11F) / 16384;  // 0..3
    return base + rounding + rough;
}

}  // namespace art
