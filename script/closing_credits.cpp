#include "script/closing_credits.h"

#include "graphics/display.h"
#include "graphics/word_copy.h"

namespace kelvinos {

namespace {

constexpr int16_t CREDITS_LAST = CREDITS_LENGTH - 1;

// The grey blend runs with the fourth caption pair: a step every BLEND_INTERVAL
// frames, its level one tenth higher every BLEND_LEVEL_FRAMES frames.
constexpr int16_t BLEND_FIRST = 500;
constexpr int16_t BLEND_LAST = 599;
constexpr int16_t BLEND_INTERVAL = 5;
constexpr int16_t BLEND_LEVEL_FRAMES = 10;
constexpr int16_t BLEND_TENTHS = 10;

// The credit lines, then the caption pairs, by t.
constexpr CaptionCue CREDIT_CUES[] = {
    {0, CREDITS_LAST, CENTRED, 88, "Kelvinos2 v0.15a", 252, 255},
    {0, CREDITS_LAST, CENTRED, 102, "Zvk - Set/98", 252, 255},
    {100, 199, CENTRED, 140, "Que droga!", 252, 255},
    {100, 199, CENTRED, 150, "O demo ja' acabou!", 252, 255},
    {200, 329, CENTRED, 140, "Olha o lado bom...", 252, 255},
    {200, 329, CENTRED, 150, "Poderia ter sido pior!", 252, 255},
    {330, 499, CENTRED, 140, "Seria pior se...", 252, 255},
    {330, 499, CENTRED, 150, "Cai'ssem mais kelvinos.", 252, 255},
    {BLEND_FIRST, BLEND_LAST, CENTRED, 140, "Ou se...", 252, 255},
    {BLEND_FIRST, BLEND_LAST, CENTRED, 150, "A imagem ficasse preto e branco.", 252, 255},
};

}  // namespace

const CaptionTable CREDIT_CAPTIONS = {
    CREDIT_CUES, static_cast<int16_t>(sizeof CREDIT_CUES / sizeof CREDIT_CUES[0]), CREDITS_START};

void blendPaletteToGrey(int16_t level) {
    // For the levels 0..9 no value passes 630, so 16 unsigned bits truncate as
    // the signed arithmetic does. Each colour's grey first, beside each of its
    // components, then all 768 bytes in one loop, which the compiler does
    // eight bytes at a time. A colour's grey goes beside its components in
    // one 4-byte store of four greys, the fourth overwritten by the next colour's.
    const auto keep = static_cast<uint16_t>(BLEND_TENTHS - level);
    const auto toward = static_cast<uint16_t>(level);
    uint8_t grey[768 + 1];
    for (int e = 0; e < 256; ++e) {
        const uint8_t* colour = &currentPalette[3 * e];
        const uint32_t greys = (colour[0] + colour[1] + colour[2]) / 3u * 0x01010101u;
        copyWord(&grey[3 * e], &greys, sizeof greys);
    }
    for (int i = 0; i < 768; ++i) {
        const auto blended = static_cast<uint16_t>(keep * currentPalette[i] + toward * grey[i]);
        currentPalette[i] = static_cast<uint8_t>(blended / static_cast<unsigned>(BLEND_TENTHS));
    }
}

void playClosingCredits(int16_t t) {
    drawCaptionCues(CREDIT_CAPTIONS, t);
    if (t >= BLEND_FIRST && t <= BLEND_LAST && t % BLEND_INTERVAL == 0) {
        blendPaletteToGrey(static_cast<int16_t>((t - BLEND_FIRST) / BLEND_LEVEL_FRAMES));
        applyPalette(currentPalette);
    }
}

}  // namespace kelvinos
