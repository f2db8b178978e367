/*
 * Builds the scenery picture by passing one canvas through five painters in turn.
 */
#include "tools/picture_art.h"
#include "tools/scenery_layers.h"
#include "tools/show_palette.h"

namespace art {

Picture drawScenery() {
    Canvas canvas(SCENERY_WIDTH, SCENERY_HEIGHT, BLACK);
    drawSky(canvas);
    drawMountains(canvas);
    // The lake mirrors pixels read back from the canvas, so sky and mountains must precede it.
    drawLake(canvas);
    drawForest(canvas);
    drawForeground(canvas);
    return {canvas.width, canvas.height, canvas.pixels};
}

}  // namespace art
