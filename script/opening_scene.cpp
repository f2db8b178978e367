/*
 * Draws one frame of the scene for a clock value: the bottle first, then the captions over it,
 * then the brightness slider on top. The palette carries over between frames. Clock 0 blacks out
 * the picture's colours in currentPalette, and the brightness sequence later rebuilds them from
 * savedPalette, in steps from clock 945 to 985 and in full at 990. A run that skipped 990 would
 * stay at 65/70 of full brightness.
 */
#include "script/opening_scene.h"

#include <cstring>

#include "graphics/display.h"
#include "graphics/raster.h"
#include "script/brightness_sequence.h"
#include "script/caption_cue.h"

namespace kelvinos {

// Must point at the loaded sheet before the clock passes 900, when drawing starts to read it.
uint8_t* bottleSheet = nullptr;

namespace {

constexpr int16_t BOTTLE_WIDTH = 32;
constexpr int16_t BOTTLE_HEIGHT = 7;
constexpr int16_t BOTTLE_Y = 188;
constexpr size_t BLACKED_OUT_BYTES = 750;  // colours 0 to 249; the caption colours stay lit

// The timeline, in drawing order; the brightness sequence draws over the cues
// of its clock values.
constexpr CaptionCue OPENING_CUES[] = {
    {40, 44, CENTRED, 87, TITLE_TEXT, 251, 252},
    {45, 49, CENTRED, 87, TITLE_TEXT, 252, 253},
    {50, 139, CENTRED, 87, TITLE_TEXT, 252, 255},
    {140, 144, CENTRED, 87, TITLE_TEXT, 252, 253},
    {145, 149, CENTRED, 87, TITLE_TEXT, 251, 252},
    {280, 349, 50, 30, "Cade^ no's?", 251, 253},
    {350, 409, 120, 160, "Onde esta' voce^?", 251, 253},
    {410, 469, 150, 30, "E eu?", 251, 253},
    {470, 639, 10, 160, "Esta' tudo escuro.", 251, 253},
    {531, 639, 10, 30, "Na~o consigo ver quase nada!", 251, 253},
    {571, 639, 150, 70, "Estou cego?!?", 251, 253},
    {606, 639, CENTRED, 130, "NA~O CONSIGO VER NADA!", 251, 253},
    {680, 719, CENTRED, 10, "Culpa desse usua'rio!", 251, 253},
    {680, 719, CENTRED, 20, "Nem sabe configurar o monitor...", 251, 253},
    {720, 759, 180, 180, "E voce^ sabe?", 251, 253},
    {760, 859, 10, 10, "Lo'gico! Olha so'...", 251, 253},
    {781, 859, 154, 10, ".", 251, 253},
    {801, 859, 162, 10, ".", 251, 253},
    {821, 859, 170, 10, ".", 251, 253},
    {841, 859, 178, 10, ".", 251, 253},
    {860, 899, 10, 10, "Lo'gico! Olha so'........", 251, 253},
    {860, 919, 100, 90, "E ai'??", 251, 253},
    {881, 899, 194, 10, ".", 251, 253},
    // Over the brightness sequence's slider: the line with all nine dots.
    {900, 949, 10, 10, "Lo'gico! Olha so'.........", 251, 253},
    {1020, 1139, CENTRED, 130, "Fa'cil, na~o?", 252, 255},
    {1070, 1139, CENTRED, 140, "Fa'cil, mas...", 252, 255},
    {1140, 1249, CENTRED, 140, "... e aquela garrafa?", 252, 255},
    {1250, 1349, CENTRED, 140, "A garrafa na~o importa!", 252, 255},
    {1350, 1449, CENTRED, 140, "Como na~o?", 252, 255},
    {1450, 1549, CENTRED, 140, "O nosso tempo se esgotou.", 252, 255},
    {1450, 1549, CENTRED, 150, "Ficamos configurando o monitor!", 252, 255},
};

}  // namespace

// With a clockBase of 0 the cue ranges are show clock values as they stand.
const CaptionTable OPENING_CAPTIONS = {
    OPENING_CUES, static_cast<int16_t>(sizeof OPENING_CUES / sizeof OPENING_CUES[0]), 0};

void playOpeningScene(int16_t clock) {
    if (clock > 900) {
        // The frame changes every 16 clocks, in which the bottle moves 4 pixels.
        const int16_t frame = BOTTLE_FRAMES[(clock / 16) % 4];
        // Clock 904 gives x = 161; from clock 1416 x passes 288 and the sprite crosses the right
        // edge. Frames lie one after another, 224 bytes each.
        drawSprite(static_cast<int16_t>(clock / 4 - 65), BOTTLE_Y,
                   bottleSheet + BOTTLE_WIDTH * BOTTLE_HEIGHT * frame, BOTTLE_WIDTH, BOTTLE_HEIGHT);
    }
    // Returning early loses nothing, since the first cue starts at clock 40.
    if (clock == 0) {
        std::memset(currentPalette, 0, BLACKED_OUT_BYTES);
        applyPalette(currentPalette);
        return;
    }
    drawCaptionCues(OPENING_CAPTIONS, clock);
    if (clock >= BRIGHTNESS_FIRST && clock <= BRIGHTNESS_LAST)
        playBrightnessSequence(clock);
}

}  // namespace kelvinos
