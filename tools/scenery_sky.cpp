// The sky: a dithered gradient from the zenith to a warm horizon, the low sun
// with its glow, and thin clouds lit from below.
#include "tools/scenery_layers.h"
#include "tools/show_palette.h"

namespace art {

namespace {

constexpr int GLOW_RADIUS = 150;
constexpr int GLOW_STRENGTH = 12 * 16;  // sixteenths of a ramp entry at the sun
constexpr int SUN_RADIUS = 8;

// Distance from the sun, with rows counted a little longer so the glow is wide and low.
int sunDistance(int x, int y) {
    const int dx = x - SUN_X;
    const int dy = (y - SUN_Y) * 4 / 3;
    return isqrt(static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy);
}

// The sky's ramp position at (x, y), in sixteenths.
int skyLevel(int x, int y) {
    int level = y * ((SKY.count - 1) * 16) / LAKE_TOP;
    const int d = sunDistance(x, y);
    if (d < GLOW_RADIUS) {
        const int near = GLOW_RADIUS - d;
        level += GLOW_STRENGTH * near * near / (GLOW_RADIUS * GLOW_RADIUS);
    }
    return level;
}

void drawGradient(Canvas& canvas) {
    for (int y = 0; y <= LAKE_TOP + 2; ++y) {
        for (int x = 0; x < canvas.width; ++x)
            canvas.set(x, y, ditheredRamp(SKY.first, SKY.count, skyLevel(x, y), x, y));
    }
}

// The sun: a white core, golden rings towards the rim, and a dithered halo.
void drawSun(Canvas& canvas) {
    constexpr int R16 = SUN_RADIUS * 16;
    for (int y = SUN_Y - SUN_RADIUS - 4; y <= SUN_Y + SUN_RADIUS + 4; ++y) {
        for (int x = SUN_X - SUN_RADIUS - 4; x <= SUN_X + SUN_RADIUS + 4; ++x) {
            const int dx = x - SUN_X;
            const int dy = y - SUN_Y;
            const int d16 = isqrt((static_cast<int64_t>(dx) * dx + dy * dy) * 256);  // 1/16 px
            if (d16 <= R16 / 2) {
                canvas.set(x, y, SUN[7]);
            } else if (d16 <= R16) {
                // From the core's edge to the rim, down three entries, dithered between them.
                const int level = 7 * 16 - (d16 - R16 / 2) * 3 * 16 / (R16 / 2);
                canvas.set(x, y, ditheredRamp(SUN.first, SUN.count, level, x, y));
            } else if (d16 <= R16 + 24 && bayer4(x, y) < 8) {
                canvas.set(x, y, SUN[2]);
            } else if (d16 <= R16 + 56 && bayer4(x, y) < 4) {
                canvas.set(x, y, SUN[0]);
            }
        }
    }
}

struct CloudBank {
    int x;          // centre
    int y;          // the lit lower edge
    int halfWidth;  // pixels either side of the centre
    int height;     // rows of its highest puff above the lower edge
    uint32_t seed;
};

// Long, low clouds, flat underneath and heaped in puffs above.
constexpr CloudBank CLOUDS[] = {
    {70, 31, 64, 9, 11},  {196, 22, 48, 8, 12}, {294, 39, 40, 5, 13},
    {128, 49, 56, 6, 14}, {30, 64, 30, 4, 15},  {224, 82, 28, 3, 16},
};

// The height of the cloud's top above its lower edge at x: the highest of a
// row of round puffs, tallest in the middle of the cloud.
int cloudTop(const CloudBank& c, int x) {
    int best = 0;
    const int puffs = c.halfWidth / 4;
    for (int i = 0; i < puffs; ++i) {
        const uint32_t h = hash3(i, 0, c.seed);
        const int px = c.x - c.halfWidth + (2 * c.halfWidth * (2 * i + 1)) / (2 * puffs) +
                       static_cast<int>(h % 5) - 2;
        const int spread = 4 + static_cast<int>((h >> 4) % 5);
        const int fromMiddle = px < c.x ? c.x - px : px - c.x;
        const int middle = 16 - fromMiddle * 16 / (c.halfWidth + 1);  // 0..16
        int ph = (spread + 1) * (6 + middle) / 22;
        if (ph > c.height)
            ph = c.height;
        const int dx = x - px;
        if (dx <= -spread || dx >= spread || ph <= 0)
            continue;
        // A half ellipse, ph * sqrt(1 - (dx / spread)^2), rounded to whole rows.
        const int tall16 = isqrt(static_cast<int64_t>(ph) * ph * 256 * (spread * spread - dx * dx) /
                                 (spread * spread));
        const int tall = (tall16 + 8) / 16;
        if (tall > best)
            best = tall;
    }
    return best;
}

void drawCloud(Canvas& canvas, const CloudBank& c) {
    for (int x = c.x - c.halfWidth - 8; x <= c.x + c.halfWidth + 8; ++x) {
        const int tall = cloudTop(c, x);
        if (tall <= 0)
            continue;
        const int bottom = c.y + (smoothNoise1(x, 13, c.seed + 100) > 50000 ? 1 : 0);
        const int sunward = 40 - sunDistance(x, bottom) / 4;  // brighter near the sun
        for (int y = bottom - tall; y <= bottom; ++y) {
            // Lit from below and from the right: bright underneath, bluer on top.
            const int fromBottom = bottom - y;
            int level = (CLOUD.count - 1) * 16 - 8 - fromBottom * 96 / (c.height + 2);
            if (fromBottom == 0)
                level = (CLOUD.count - 1) * 16;
            if (y == bottom - tall)
                level += 20;  // the sunlit rim of each puff
            if (sunward > 0)
                level += sunward;
            canvas.set(x, y, ditheredRamp(CLOUD.first, CLOUD.count, level, x, y));
        }
    }
}

// A few birds far off, small dark wings.
void drawBirds(Canvas& canvas) {
    constexpr int BIRDS[][2] = {{148, 40}, {157, 35}, {166, 42}, {40, 48}};
    for (const auto& b : BIRDS) {
        const int x = b[0];
        const int y = b[1];
        canvas.set(x - 2, y - 1, SKY[1]);
        canvas.set(x - 1, y, SKY[0]);
        canvas.set(x, y + 1, SKY[0]);
        canvas.set(x + 1, y, SKY[0]);
        canvas.set(x + 2, y - 1, SKY[1]);
    }
}

}  // namespace

void drawSky(Canvas& canvas) {
    drawGradient(canvas);
    for (const CloudBank& cloud : CLOUDS)
        drawCloud(canvas, cloud);
    drawSun(canvas);
    drawBirds(canvas);
}

}  // namespace art
