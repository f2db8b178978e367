// The layers of the scenery, drawn back to front into one canvas by
// drawScenery. Each layer only paints over what lies behind it.
#pragma once

#include "tools/art_canvas.h"

namespace art {

// Where the sun stands: the sky's glow, the rim light and the lake's glitter follow it.
inline constexpr int SUN_X = 252;
inline constexpr int SUN_Y = 60;

// The horizon of the lake; mountains stand on it.
inline constexpr int LAKE_TOP = 119;

// Sky gradient with the sun's glow, the sun, and a few clouds.
void drawSky(Canvas& canvas);

// Two mountain ranges, the far one snow-capped, and low hills on the far shore.
void drawMountains(Canvas& canvas);

// The lake under the mountains, mirroring them and the sun.
void drawLake(Canvas& canvas);

// A forested slope from the lake shore down to the bottom of the picture.
void drawForest(Canvas& canvas);

// The walkers' ground (cliffs, shelves, stairs, bridge, crate, path) and what
// grows on it and hangs under it, which the walkers pass in front of.
void drawForeground(Canvas& canvas);

}  // namespace art
