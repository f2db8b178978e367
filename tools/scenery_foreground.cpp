// The foreground: the walkers' ground (the only pixels in entries 240..249)
// and what grows on it, hangs from it or stands on it, which the walkers pass
// in front of (entries below 240).
#include "tools/ground_map.h"
#include "tools/scenery_layers.h"
#include "tools/show_palette.h"

namespace art {

namespace {

constexpr int POST_SPACING = 16;
constexpr int RAIL_ROW = 171;

bool solid(int x, int y) {
    return groundAt(x, y) != Ground::None;
}

// Decoration never covers ground: the walkers must find exactly the ground map.
void decorate(Canvas& canvas, int x, int y, uint8_t colour) {
    if (!solid(x, y))
        canvas.set(x, y, colour);
}

bool isCrevice(int x) {
    return (x >= LEFT_CREVICE && x < LEFT_CREVICE + CREVICE_WIDTH) ||
           (x >= RIGHT_CREVICE && x < RIGHT_CREVICE + CREVICE_WIDTH);
}

// The dark hollows under the shelves, lit a little at their mouths and under the crevices.
void drawCaves(Canvas& canvas) {
    for (int x = LEFT_CLIFF_RIGHT + 1; x < RIGHT_CLIFF_LEFT; ++x) {
        if (x >= DECK_LEFT && x <= DECK_RIGHT)
            continue;
        const bool left = x < DECK_LEFT;
        const int fromMouth = left ? DECK_LEFT - x : x - DECK_RIGHT;  // 1 .. 78
        const int m = left ? x : 319 - x;
        const bool underCrevice = m >= LEFT_CREVICE - 1 && m <= LEFT_CREVICE + CREVICE_WIDTH;
        const int bottom = shelfBottom(x);
        for (int y = bottom < 0 ? SHELF_TOP : bottom + 1; y < PATH_TOP; ++y) {
            if (solid(x, y))
                continue;
            int level = 4 * 16 - fromMouth * 3 + (y - SHELF_LOWEST) * 2;
            if (underCrevice)
                level += 40 - (y - SHELF_TOP);
            level += (smoothNoise2(x, y, 5, 3, 71) - 32768) / 2500;
            canvas.set(x, y, ditheredRamp(CAVE.first, CAVE.count, level, x, y));
        }
    }
}

// Rock for a ground pixel: rounded stones packed together, each lit on its
// upper right by the sun and dark at the seams between them. `light` makes it
// lighter (negative) or darker (positive), in steps of 12.
uint8_t rockAt(int x, int y, int light) {
    constexpr int CELL_W = 9;
    constexpr int CELL_H = 6;
    // Stones on a staggered grid, each centre moved a little at random.
    int best = 1 << 30;
    int second = 1 << 30;
    int bestDx = 0;
    int bestDy = 0;
    const int gy = y / CELL_H;
    for (int cy = gy - 1; cy <= gy + 1; ++cy) {
        const int shift = (cy & 1) * CELL_W / 2;
        const int gx = (x - shift) / CELL_W;
        for (int cx = gx - 1; cx <= gx + 1; ++cx) {
            const uint32_t h = hash3(cx, cy, 72);
            const int centreX = cx * CELL_W + shift + static_cast<int>(h % 5) + 2;
            const int centreY = cy * CELL_H + static_cast<int>((h >> 4) % 3) + 1;
            const int dx = x - centreX;
            const int dy = (y - centreY) * 3 / 2;  // stones lie flat
            const int d = dx * dx + dy * dy;
            if (d < best) {
                second = best;
                best = d;
                bestDx = dx;
                bestDy = dy;
            } else if (d < second) {
                second = d;
            }
        }
    }
    int level = 1;
    if (second - best < 14) {
        level = 3;  // the seam between two stones
    } else if (second - best < 26) {
        level = 2;
    } else if (bestDx - bestDy > 4) {
        level = 0;  // the upper right, facing the sun
    } else if (bestDy - bestDx > 5) {
        level = 2;
    }
    if ((hash3(x, y, 76) & 31) == 0 && level < 3)
        level += 1;  // grain
    level += (light + (light < 0 ? -6 : 6)) / 12;
    if (level < 0)
        level = 0;
    if (level > 3)
        level = 3;
    const uint8_t ramp[4] = {ROCK_LIGHT, ROCK, ROCK_DARK, ROCK_DEEP};
    return ramp[level];
}

// Grass on a top surface: `depth` rows below the top.
uint8_t grassAt(int x, int depth) {
    if (depth == 0)
        return (hash3(x, 0, 75) % 4 == 0) ? GRASS : GRASS_LIGHT;
    if (depth == 1)
        return (hash3(x, 1, 75) % 3 == 0) ? GRASS_DARK : GRASS;
    return GRASS_DARK;
}

// How many rows of grass a top surface carries at column x (0 for bare rock).
int grassRows(int x) {
    return 2 + static_cast<int>(hash3(x / 2, 2, 76) % 3);
}

void drawCliffs(Canvas& canvas) {
    for (int x = 0; x < canvas.width; ++x) {
        const int top = cliffTop(x);
        if (top < 0)
            continue;
        const bool left = x <= LEFT_CLIFF_RIGHT;
        const int inner =
            left ? LEFT_CLIFF_RIGHT - x : x - RIGHT_CLIFF_LEFT;  // 0 at the inner face
        for (int y = top; y < PATH_TOP; ++y) {
            const int depth = y - top;
            if (depth < grassRows(x)) {
                canvas.set(x, y, grassAt(x, depth));
                continue;
            }
            // The sun lights the left cliff's inner face; the right cliff turns its face away.
            int light = 0;
            if (left && inner < 2)
                light = -14;
            if (!left && inner < 3)
                light = 16 - inner * 4;
            if (depth < 6)
                light -= 6;
            canvas.set(x, y, rockAt(x, y, light));
        }
    }
}

void drawShelves(Canvas& canvas) {
    for (int x = 0; x < canvas.width; ++x) {
        const int top = shelfTop(x);
        if (top < 0)
            continue;
        const int bottom = shelfBottom(x);
        const bool stairs = top > SHELF_TOP;
        // The crevice's walls: the one on the crevice's right faces the sun.
        const bool shadowWall = isCrevice(x + 1);
        const bool litWall = isCrevice(x - 1);
        for (int y = top; y <= bottom; ++y) {
            const int depth = y - top;
            uint8_t colour;
            if (stairs) {
                // Stone steps: a lit tread, then the rock of the riser below it.
                colour = depth == 0 ? ROCK_LIGHT : rockAt(x, y, depth < 2 ? -4 : 4);
            } else if (depth < grassRows(x)) {
                colour = grassAt(x, depth);
            } else {
                colour = rockAt(x, y, 2);
            }
            if (y >= bottom - 1)
                colour = (y == bottom || bayer4(x, y) < 8) ? ROCK_DEEP : ROCK_DARK;
            if (shadowWall && depth > 1)
                colour = ROCK_DEEP;
            if (litWall && depth > 1)
                colour = ROCK_LIGHT;
            canvas.set(x, y, colour);
        }
        // The edge of each stair tread, where it drops to the next: a darker riser.
        if (stairs && shelfTop(x - 1) >= 0 && shelfTop(x - 1) < top && x < 160)
            canvas.set(x, top, ROCK);
        if (stairs && shelfTop(x + 1) >= 0 && shelfTop(x + 1) < top && x > 160)
            canvas.set(x, top, ROCK);
    }
}

void drawDeck(Canvas& canvas) {
    for (int x = DECK_LEFT; x <= DECK_RIGHT; ++x) {
        const int plank = (x - DECK_LEFT) % 6;
        for (int y = DECK_TOP; y <= DECK_BOTTOM; ++y) {
            uint8_t colour = WOOD;
            if (y == DECK_TOP)
                colour = plank == 5 ? WOOD : WOOD_LIGHT;
            if (y > DECK_TOP && plank == 5)
                colour = WOOD_DARK;  // the gap between planks
            if (y == DECK_BOTTOM)
                colour = WOOD_DARK;
            if (y == DECK_TOP + 1 && plank == 1 && (hash3(x, y, 77) & 1))
                colour = WOOD_LIGHT;
            canvas.set(x, y, colour);
        }
    }
}

void drawCrate(Canvas& canvas) {
    for (int y = CRATE_TOP; y < DECK_TOP; ++y) {
        for (int x = CRATE_LEFT; x <= CRATE_RIGHT; ++x) {
            const int cx = x - CRATE_LEFT;
            const int cy = y - CRATE_TOP;
            const bool frame =
                cx == 0 || cx == CRATE_RIGHT - CRATE_LEFT || cy == 0 || y == DECK_TOP - 1;
            const bool brace = cx == cy * 8 / 5 + 1 || cx == cy * 8 / 5 + 2;
            uint8_t colour = WOOD;
            if (brace)
                colour = WOOD_LIGHT;
            if (frame)
                colour = WOOD_DARK;
            if (cy == 0 && cx > 0 && cx < CRATE_RIGHT - CRATE_LEFT)
                colour = WOOD_LIGHT;
            if (cx == CRATE_RIGHT - CRATE_LEFT - 1 && !frame)
                colour = WOOD_LIGHT;  // sunlit edge
            canvas.set(x, y, colour);
        }
    }
}

void drawPath(Canvas& canvas) {
    for (int x = 0; x < canvas.width; ++x) {
        for (int y = PATH_TOP; y < canvas.height; ++y) {
            const int depth = y - PATH_TOP;
            uint8_t colour = rockAt(x, y, -10 + depth * 3);
            if (depth == 0)
                colour = (hash3(x / 3, y, 78) % 4 == 0) ? GRASS : ROCK_LIGHT;
            if (depth == 1 && (hash3(x / 3, y - 1, 78) % 4 == 0))
                colour = GRASS_DARK;
            canvas.set(x, y, colour);
        }
    }
}

// Blades of grass and a few flowers standing on top surfaces: never solid.
void drawTufts(Canvas& canvas) {
    for (int x = 0; x < canvas.width; ++x) {
        int top = shelfTop(x);
        if (top == SHELF_TOP) {
        } else if (cliffTop(x) >= 0) {
            top = cliffTop(x);
        } else {
            continue;
        }
        const uint32_t h = hash3(x, top, 79);
        const int blade = static_cast<int>(h % 4);  // 0..3 rows tall
        for (int i = 1; i <= blade; ++i)
            decorate(canvas, x, top - i, FOLIAGE[6 + (i == 1 ? 2 : 4) - (x & 1)]);
        if ((h >> 4) % 23 == 0)
            decorate(canvas, x, top - blade - 1,
                     FLOWERS[static_cast<int>((h >> 9) % FLOWERS.count)]);
    }
    // Weeds along the foot of the path's cliffs and bridge.
    for (int x = 0; x < canvas.width; ++x) {
        const uint32_t h = hash3(x, PATH_TOP, 80);
        const int blade = static_cast<int>(h % 3);
        for (int i = 1; i <= blade; ++i)
            decorate(canvas, x, PATH_TOP - i, FOLIAGE[3 + i]);
    }
}

// Roots and creepers hanging under the shelves.
void drawRoots(Canvas& canvas) {
    for (int x = 0; x < canvas.width; ++x) {
        const int bottom = shelfBottom(x);
        if (bottom < 0)
            continue;
        const uint32_t h = hash3(x, 3, 81);
        if (h % 5 != 0)
            continue;
        const int length = 2 + static_cast<int>((h >> 4) % 6);
        for (int i = 1; i <= length; ++i) {
            const int sway = (i > 3 && (h & 0x100)) ? 1 : 0;
            decorate(canvas, x + sway, bottom + i, FOLIAGE[i < 3 ? 3 : 2]);
        }
    }
}

// Toadstools along the foot of the caves, where the path is dark.
void drawToadstools(Canvas& canvas) {
    constexpr int SPOTS[] = {22, 27, 71, 84, 241, 252, 290, 296};
    for (int x : SPOTS) {
        const int y = PATH_TOP - 1;
        decorate(canvas, x, y, FLOWERS[3]);  // the stem
        decorate(canvas, x - 1, y - 1, FLOWERS[0]);
        decorate(canvas, x, y - 1, (x & 1) ? FLOWERS[3] : FLOWERS[0]);
        decorate(canvas, x + 1, y - 1, FLOWERS[0]);
        decorate(canvas, x, y - 2, FLOWERS[0]);
    }
}

// Rope rails along the bridge: posts, and a rope that sags between them.
void drawRails(Canvas& canvas) {
    for (int post = DECK_LEFT + 1; post <= DECK_RIGHT; post += POST_SPACING) {
        const int last = post + POST_SPACING > DECK_RIGHT;
        const int top = RAIL_ROW - 1;
        for (int y = top; y < DECK_TOP; ++y) {
            decorate(canvas, post, y, ROPE[2]);
            decorate(canvas, post + 1, y, ROPE[4]);
        }
        decorate(canvas, post, top - 1, ROPE[3]);
        decorate(canvas, post + 1, top - 1, ROPE[5]);
        if (last)
            break;
        for (int x = post + 2; x < post + POST_SPACING; ++x) {
            const int t = x - post;
            const int sag = t * (POST_SPACING - t) * 3 / (POST_SPACING * POST_SPACING / 4 * 3);
            decorate(canvas, x, RAIL_ROW + sag, ROPE[4]);
            decorate(canvas, x, RAIL_ROW + sag + 1, ROPE[1]);
        }
    }
}

// A pine rooted on top of a cliff, standing against the sky.
void drawCliffPine(Canvas& canvas, int x, int base, int height, uint32_t seed) {
    for (int y = base - 4; y < base; ++y) {  // the trunk
        decorate(canvas, x, y, STONE[1]);
        decorate(canvas, x + 1, y, STONE[3]);
    }
    for (int row = 0; row < height; ++row) {
        const int tier = row % 4;
        const int half = row / 3 +
                         (tier == 3   ? 2
                          : tier == 2 ? 1
                                      : 0) -
                         (row > 3 && tier == 0 ? 1 : 0);
        const int y = base - 4 - height + row;
        for (int dx = -half; dx <= half + 1; ++dx) {
            int level = 2 * 16 + dx * 40 / (half + 2);
            if (dx >= half && row > 1)
                level += 28;
            if ((hash3(x + dx, y, seed) & 7) == 0)
                level -= 14;
            decorate(canvas, x + dx, y, ditheredRamp(FOREST.first, FOREST.count, level, x + dx, y));
        }
    }
}

}  // namespace

void drawForeground(Canvas& canvas) {
    drawCaves(canvas);
    drawRoots(canvas);
    drawCliffs(canvas);
    drawShelves(canvas);
    drawPath(canvas);
    drawDeck(canvas);
    drawRails(canvas);
    drawCrate(canvas);
    drawTufts(canvas);
    drawToadstools(canvas);
    drawCliffPine(canvas, 6, cliffTop(6), 34, 82);
    drawCliffPine(canvas, 311, cliffTop(311), 46, 83);
}

}  // namespace art
