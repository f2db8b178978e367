// A caption of the script's timeline, shown on every clock value of a range,
// and a scene's table of them.
#pragma once

#include <cstdint>

namespace kelvinos {

inline constexpr int16_t CENTRED = -1;

struct CaptionCue {
    int16_t first;  // clock range on the scene's clock, both ends inclusive
    int16_t last;
    int16_t x;  // CENTRED for a line centred across the screen
    int16_t y;
    const char* text;
    uint8_t outline;
    uint8_t fill;
};

// A scene's cues in drawing order. The scene's clock is the show clock minus
// clockBase, so a cue is on screen from show clock clockBase + first to
// clockBase + last.
struct CaptionTable {
    const CaptionCue* cues;
    int16_t count;
    int16_t clockBase;
};

// Draws, in table order, every cue whose range holds `sceneClock`. Where the
// overlay has a block, a set of cues is drawn into it once and laid over every
// frame it is on; a table's cues must not change while the show runs.
void drawCaptionCues(const CaptionTable& table, int16_t sceneClock);

// The scenery the frame at `showClock` starts from, its captions `table`'s
// (none for nullptr): where the overlay has a block and a cue is on, the
// overlay's pixels, which then hold the scenery with those captions on it,
// so that drawCaptionCues, called for the same table and clock, lays them
// again only over the rows drawn on since (graphics/overlay.h); sceneImage
// otherwise.
const uint8_t* sceneryWithCaptions(const CaptionTable* table, int16_t showClock);

// Forgets the set drawn into the overlay, so that the next frame draws afresh
// (a new show may run on another font).
void forgetCaptionOverlay();

}  // namespace kelvinos
