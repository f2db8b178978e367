#include "script/caption_cue.h"

#include <cstring>

#include "graphics/display.h"
#include "graphics/overlay.h"
#include "graphics/text.h"

namespace kelvinos {

namespace {

// The captions change a few dozen times in the whole show, so the set on
// screen is drawn once into the overlay and laid over each frame after it.
// A set is known by its table and which of its cues are on: the tables never
// change while the show runs.
constexpr int16_t MOST_CUES_CACHED = 64;

struct CachedCaptions {
    const uint8_t* block;
    const CaptionCue* cues;
    int16_t count;
    uint64_t on;
};
CachedCaptions cached = {nullptr, nullptr, 0, 0};

bool cueOn(const CaptionCue& cue, int16_t sceneClock) {
    return sceneClock >= cue.first && sceneClock <= cue.last;
}

int16_t cueX(const CaptionCue& cue) {
    if (cue.x != CENTRED)
        return cue.x;
    return static_cast<int16_t>(160 - 4 * static_cast<int16_t>(std::strlen(cue.text)));
}

// Every cue that is on, in table order; in `outline` and `fill` where given
// (the mask's pass draws all of them in 0xFF), in their own colours otherwise.
void drawCues(const CaptionTable& table, int16_t sceneClock, bool inkOnly) {
    for (int16_t i = 0; i < table.count; ++i) {
        const CaptionCue& cue = table.cues[i];
        if (!cueOn(cue, sceneClock))
            continue;
        drawCaption(cueX(cue), cue.y, cue.text, inkOnly ? 0xFF : cue.outline,
                    inkOnly ? 0xFF : cue.fill);
    }
}

// Draws the cues on into the overlay: their pixels, then their mask.
void drawIntoOverlay(const CaptionTable& table, int16_t sceneClock) {
    clearOverlay();
    for (int16_t i = 0; i < table.count; ++i) {
        const CaptionCue& cue = table.cues[i];
        if (!cueOn(cue, sceneClock))
            continue;
        // A caption's glyphs and their outlines lie within one cell and a
        // column of its first and last letters (an accent mark set over
        // the letter before it reaches 9 columns left of its own cell at
        // most) and from 3 rows above it to 1 below.
        const int16_t x = cueX(cue);
        const auto length = static_cast<int16_t>(std::strlen(cue.text));
        addOverlayArea(static_cast<int16_t>(x - 10), static_cast<int16_t>(cue.y - 3),
                       static_cast<int16_t>(x + 8 * length + 1), static_cast<int16_t>(cue.y + 9));
    }
    // The glyph routines draw into backBuffer; the overlay stands in for it.
    uint8_t* const frame = backBuffer;
    backBuffer = overlayPixels();
    drawCues(table, sceneClock, false);
    backBuffer = overlayMask();
    drawCues(table, sceneClock, true);
    backBuffer = frame;
    trimOverlay();
}

}  // namespace

void forgetCaptionOverlay() {
    cached = {nullptr, nullptr, 0, 0};
}

void drawCaptionCues(const CaptionTable& table, int16_t sceneClock) {
    if (overlayBlock == nullptr || table.count > MOST_CUES_CACHED) {
        drawCues(table, sceneClock, false);
        return;
    }
    uint64_t on = 0;
    for (int16_t i = 0; i < table.count; ++i) {
        if (cueOn(table.cues[i], sceneClock))
            on |= uint64_t{1} << i;
    }
    if (on == 0)
        return;
    if (on != cached.on || table.cues != cached.cues || table.count != cached.count ||
        overlayBlock != cached.block) {
        drawIntoOverlay(table, sceneClock);
        cached = {overlayBlock, table.cues, table.count, on};
    }
    layOverlay();
}

}  // namespace kelvinos
