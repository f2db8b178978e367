// The near shore: a slope of pines from the water's edge down to the bottom of
// the picture, in tiers that grow larger and darker towards us, each tree lit
// on its right by the low sun.
#include "tools/scenery_layers.h"
#include "tools/show_palette.h"

namespace art {

namespace {

// The shore line: a shallow valley, lowest in the middle where the lake shows most.
int forestRidge(int x) {
    const int fromMiddle = x < 160 ? 160 - x : x - 159;
    return 146 - fromMiddle / 9 +
           (smoothNoise1(x, 41, 61) * 6 + smoothNoise1(x, 13, 62) * 3) / 65536;
}

struct Tier {
    int below;    // rows under the shore line where the trees of this tier stand
    int height;   // typical tree height
    int spacing;  // typical distance between trees
    uint8_t shadow, lit, rim;
};

// Back to front: the far trees are paler with the haze, the near ones dark.
constexpr Tier TIERS[] = {
    {5, 9, 5, FOREST[5], FOREST[8], FOREST[11]},   {13, 12, 6, FOREST[4], FOREST[7], FOREST[10]},
    {23, 15, 8, FOREST[3], FOREST[6], FOREST[9]},  {35, 18, 9, FOREST[2], FOREST[5], FOREST[8]},
    {50, 22, 11, FOREST[1], FOREST[4], FOREST[7]}, {66, 26, 12, FOREST[1], FOREST[3], FOREST[6]},
};

// One pine: apex at (x, top). Branches come in tiers of three rows, each tier
// a little wider at its foot; the lit side is on the right.
void drawPine(Canvas& canvas, int x, int top, int height, const Tier& tier, uint32_t seed) {
    for (int row = 0; row < height; ++row) {
        const int step = row % 3;
        int half = (row * 2) / 5 + step / 2;
        if (row >= height - 1)
            half = 1;  // the foot of the trunk
        const int y = top + row;
        for (int dx = -half; dx <= half; ++dx) {
            uint8_t colour = dx < 0 ? tier.shadow : tier.lit;
            if (dx == 0 && (row & 1))
                colour = tier.shadow;
            if (dx == half && step == 2 && half > 1)
                colour = tier.rim;  // branch tips in the sun
            if (dx == -half && step == 2 && (hash3(x, y, seed) & 1))
                continue;  // ragged shade side
            canvas.set(x + dx, y, colour);
        }
    }
    canvas.set(x, top - 1, tier.lit);  // the leader shoot
}

}  // namespace

void drawForest(Canvas& canvas) {
    // The shaded ground under the trees.
    for (int x = 0; x < canvas.width; ++x) {
        for (int y = forestRidge(x) + 4; y < canvas.height; ++y)
            canvas.set(x, y,
                       y - forestRidge(x) > 30   ? FOREST[0]
                       : y - forestRidge(x) > 12 ? FOREST[1]
                                                 : FOREST[3]);
    }
    int t = 0;
    for (const Tier& tier : TIERS) {
        for (int i = -1; i * tier.spacing < canvas.width + tier.spacing; ++i) {
            const uint32_t h = hash3(i, t, 64);
            const int x = i * tier.spacing + static_cast<int>(h % tier.spacing) - tier.spacing / 2;
            const int base = forestRidge(x) + tier.below + static_cast<int>((h >> 4) % 4);
            const int tall =
                tier.height + static_cast<int>((h >> 8) % (tier.height / 3 + 1)) - tier.height / 6;
            // Trees differ a little in shade, some darker, some catching more light.
            Tier own = tier;
            const int shift = static_cast<int>((h >> 16) % 4) == 0 ? -1
                              : (h >> 18) % 5 == 0                 ? 1
                                                                   : 0;
            auto shifted = [&](uint8_t c) {
                const int i = c + shift;
                return static_cast<uint8_t>(i < FOREST.first    ? FOREST.first
                                            : i > FOREST.last() ? FOREST.last()
                                                                : i);
            };
            own.shadow = shifted(tier.shadow);
            own.lit = shifted(tier.lit);
            drawPine(canvas, x, base - tall, tall, own, 65 + t);
        }
        ++t;
    }
}

}  // namespace art
