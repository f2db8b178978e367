// The ground the walkers live on, as a map of what is solid and of which kind.
//
// The walkers fall 3 rows a frame, so a drop of d pixels leaves one 3k - d rows
// deep in the ground: with d mod 3 = 1 it sinks two rows, finds foot and knee
// solid on both sides and turns for good. Every drop here is a multiple of 3,
// the one-pixel steps are only ever climbed (each stair ends at a ledge or a
// crevice, never at a wall to turn at), and the bridge deck's top row is 1 mod
// 3, where the walkers that fall from the sky land exactly.
//
// The layout, left to right: a cliff; a rock shelf with a crevice; stairs down
// to a plank bridge across the middle, a crate on it; stairs up to the other
// shelf, its crevice, the other cliff; under it all a path along the bottom.
// A walker on the bridge turns at the crate, climbs the stairs at either end,
// drops through a crevice onto the path and walks it from cliff to cliff.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace art {

enum class Ground : uint8_t { None, Cliff, Shelf, Deck, Crate, Path };

inline constexpr int GROUND_WIDTH = 320;
inline constexpr int GROUND_HEIGHT = 200;

inline constexpr int PATH_TOP = 195;
inline constexpr int DECK_TOP = 178;
inline constexpr int DECK_BOTTOM = 181;
inline constexpr int DECK_LEFT = 96;
inline constexpr int DECK_RIGHT = 223;
inline constexpr int SHELF_TOP = 168;
inline constexpr int LEFT_CLIFF_RIGHT = 17;  // cliffs: columns 0..17 and 302..319
inline constexpr int RIGHT_CLIFF_LEFT = 302;
inline constexpr int LEFT_CREVICE = 32;  // crevices: 6 columns from here
inline constexpr int RIGHT_CREVICE = 282;
inline constexpr int CREVICE_WIDTH = 6;
inline constexpr int STAIR_WIDTH = 4;  // columns per one-pixel step
inline constexpr int CRATE_LEFT = 186;
inline constexpr int CRATE_RIGHT = 195;
inline constexpr int CRATE_TOP = 172;
// The lowest row of a shelf's underside: walkers on the path (rows 185..194)
// pass beneath without touching it.
inline constexpr int SHELF_LOWEST = 184;

using GroundMap = std::array<Ground, GROUND_WIDTH * GROUND_HEIGHT>;

// The ground of the scenery, row by row.
const GroundMap& groundMap();

inline Ground groundAt(int x, int y) {
    if (x < 0 || y < 0 || x >= GROUND_WIDTH || y >= GROUND_HEIGHT)
        return Ground::None;
    return groundMap()[static_cast<std::size_t>(y) * GROUND_WIDTH + x];
}

// The top row of the stair or shelf surface over column x (60..95, 224..259
// are the stairs), or -1 where column x has no shelf.
int shelfTop(int x);

// The lowest row of the shelf over column x, or -1.
int shelfBottom(int x);

// The top row of the cliff at column x, or -1 outside the cliffs.
int cliffTop(int x);

}  // namespace art
