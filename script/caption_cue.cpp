#include "script/caption_cue.h"

#include <algorithm>
#include <cstring>

#include "graphics/display.h"
#include "graphics/overlay.h"
#include "graphics/text.h"

namespace kelvinos {

namespace {

// The captions change a few dozen times in the whole show, so the set on
// screen is drawn once into the overlay and laid over each frame after it.
// The cues on stay the same over stretches of clocks, found by one look at
// every cue; a set is known by its table and the first clock of its stretch
// (the tables never change while the show runs).
struct CueStretch {
    const CaptionCue* cues;
    int16_t from, until;  // the clocks [from, until) with the same cues on
    int16_t on;           // how many
};
// The stretch of the last clock looked at, and the one the overlay holds,
// drawn over the scenery in `heldBlock` (a new show forgets it).
CueStretch looked = {nullptr, 0, 0, 0};
CueStretch held = {nullptr, 0, 0, 0};
const uint8_t* heldBlock = nullptr;

// Whether this frame started from the overlay's pixels, the held set on the
// scenery: its captions are then on every row nothing has been drawn on since.
bool startedWithHeld = false;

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

// The clock after a cue's last, where the scene clock still has one.
int16_t afterLast(const CaptionCue& cue) {
    return static_cast<int16_t>(std::min(cue.last + 1, 32767));
}

// The stretch of clocks around `sceneClock` with the same cues of `table` on.
const CueStretch& stretchAt(const CaptionTable& table, int16_t sceneClock) {
    if (table.cues == looked.cues && sceneClock >= looked.from && sceneClock < looked.until)
        return looked;
    looked = {table.cues, -32768, 32767, 0};
    for (int16_t i = 0; i < table.count; ++i) {
        const CaptionCue& cue = table.cues[i];
        if (sceneClock < cue.first) {
            looked.until = std::min(looked.until, cue.first);
        } else if (sceneClock <= cue.last) {
            ++looked.on;
            looked.from = std::max(looked.from, cue.first);
            looked.until = std::min(looked.until, afterLast(cue));
        } else {
            looked.from = std::max(looked.from, afterLast(cue));
        }
    }
    return looked;
}

// Makes the overlay hold the cues of `table` on at `sceneClock` (false where
// none is on): their pixels drawn over a copy of the scenery (where there is
// one), then their mask, unless it holds that set already (`already`).
bool holdCues(const CaptionTable& table, int16_t sceneClock, bool& already) {
    const CueStretch& stretch = stretchAt(table, sceneClock);
    if (stretch.on == 0)
        return false;
    already = stretch.cues == held.cues && stretch.from == held.from && overlayBlock == heldBlock;
    if (already)
        return true;
    held = stretch;
    heldBlock = overlayBlock;
    if (sceneImage != nullptr)
        std::memcpy(overlayPixels(), sceneImage, FRAME_BYTES);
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
    return true;
}

}  // namespace

void forgetCaptionOverlay() {
    looked = held = {nullptr, 0, 0, 0};
    heldBlock = nullptr;
    startedWithHeld = false;
}

const uint8_t* sceneryWithCaptions(const CaptionTable* table, int16_t showClock) {
    bool already = false;
    startedWithHeld = table != nullptr && overlayBlock != nullptr && sceneImage != nullptr &&
                      holdCues(*table, static_cast<int16_t>(showClock - table->clockBase), already);
    return startedWithHeld ? overlayPixels() : sceneImage;
}

void drawCaptionCues(const CaptionTable& table, int16_t sceneClock) {
    const bool started = startedWithHeld;
    startedWithHeld = false;
    if (overlayBlock == nullptr) {
        drawCues(table, sceneClock, false);
        return;
    }
    // A frame started from the overlay's pixels holds them still on every row
    // nothing was drawn on, if they are this set's.
    bool already = false;
    if (holdCues(table, sceneClock, already))
        layOverlay(started && already);
}

}  // namespace kelvinos
