#include "script/caption_cue.h"

#include "graphics/text.h"

namespace kelvinos {

void drawCaptionCues(const CaptionTable& table, int16_t sceneClock) {
    for (int16_t i = 0; i < table.count; ++i) {
        const CaptionCue& cue = table.cues[i];
        if (sceneClock < cue.first || sceneClock > cue.last)
            continue;
        if (cue.x == CENTRED) {
            drawCenteredCaption(cue.y, cue.text, cue.outline, cue.fill);
        } else {
            drawCaption(cue.x, cue.y, cue.text, cue.outline, cue.fill);
        }
    }
}

}  // namespace kelvinos
