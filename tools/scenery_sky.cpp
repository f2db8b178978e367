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

void drawSun(Canvas& canvas) {
    for (int y = SUN_Y - SUN_RADIUS - 3; y <= SUN_Y + SUN_RADIUS + 3; ++y) {
        for (int x = SUN_X - SUN_RADIUS - 3; x <= SUN_X + SUN_RADIUS + 3; ++x) {
            const int dx = x - SUN_X;
            const int dy = y - SUN_Y;
            const int d2 = dx * dx + dy * dy;
            const int r = SUN_RADIUS;
            if (d2 <= r * r) {
                // Core white, rim gold: ramp from the edge inwards.
                const int d = isqrt(d2 * 256);  // sixteenths of a pixel
                const int level = (SUN.count - 1) * 16 - (d * (SUN.count - 2) * 16) / (r * 16);
                canvas.set(x, y, ditheredRamp(SUN.first, SUN.count, level + 8, x, y));
            } else if (d2 <= (r + 2) * (r + 2) && bayer4(x, y) < 6) {
                canvas.set(x, y, SUN[0]);
            }
        }
    }
}

struct CloudBank {
    int x;          // centre
    int y;          // the lit lower edge
    int halfWidth;  // pixels either side of the centre
    int height;     // rows above the lower edge at the middle
    uint32_t seed;
};

// Long, low clouds: thin streaks that thicken towards the middle.
constexpr CloudBank CLOUDS[] = {
    {70, 30, 62, 5, 11},  {196, 22, 46, 4, 12}, {292, 38, 40, 3, 13},
    {130, 48, 54, 4, 14}, {36, 62, 34, 3, 15},  {226, 80, 30, 2, 16},
};

void drawCloud(Canvas& canvas, const CloudBank& c) {
    for (int x = c.x - c.halfWidth; x <= c.x + c.halfWidth; ++x) {
        const int dx = x - c.x;
        // Thickness: a parabola roughened by noise; the lower edge wavers a little.
        const int body =
            c.height * (c.halfWidth * c.halfWidth - dx * dx) * 16 / (c.halfWidth * c.halfWidth);
        const int rough = smoothNoise1(x, 7, c.seed) * 3 * 16 / 65536 - 16;
        const int thickness = (body + rough) / 16;
        if (thickness <= 0)
            continue;
        const int bottom = c.y + smoothNoise1(x, 11, c.seed + 100) * 2 / 65536;
        const int top = bottom - thickness;
        const int sunward = 48 - sunDistance(x, bottom) / 4;  // brighter near the sun
        for (int y = top; y <= bottom; ++y) {
            // Lit from below: the lower rows are the brightest.
            const int fromBottom = bottom - y;
            int level = (CLOUD.count - 1) * 16 - fromBottom * 40 - 24 + (sunward > 0 ? sunward : 0);
            if (y == top && (hash3(x, y, c.seed) & 3) == 0)
                continue;  // ragged top
            canvas.set(x, y, ditheredRamp(CLOUD.first, CLOUD.count, level, x, y));
        }
    }
}

}  // namespace

void drawSky(Canvas& canvas) {
    drawGradient(canvas);
    for (const CloudBank& cloud : CLOUDS)
        drawCloud(canvas, cloud);
    drawSun(canvas);
}

}  // namespace art
