// The opening scene, clock 0 to 1619: blackout, title, the dialogue in the
// dark, the brightness sequence, the rolling bottle and the second exchange.
#pragma once

#include <cstdint>

#include "script/caption_cue.h"

namespace kelvinos {

inline constexpr const char* TITLE_TEXT = "- Kelvinos 2 -";
inline constexpr int16_t BOTTLE_FRAMES[4] = {0, 1, 0, 2};
inline constexpr uint16_t BOTTLE_SHEET_BYTES = 672;

// Three 32 x 7 bottle frames loaded from GARRA.PCX, a heap block owned by main.
extern uint8_t* bottleSheet;

// Every caption of the opening scene, on the show clock.
extern const CaptionTable OPENING_CAPTIONS;

void playOpeningScene(int16_t clock);

}  // namespace kelvinos
