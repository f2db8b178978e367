// Every caption of the show as data, scene by scene: the tables the scenes
// draw from, for whatever else needs the words and their times (subtitles).
#pragma once

#include <cstdint>

#include "script/caption_cue.h"

namespace kelvinos {

inline constexpr int16_t CAPTION_TABLE_COUNT = 2;

// The opening scene's captions, then the closing credits', in show order.
extern const CaptionTable* const CAPTION_TABLES[CAPTION_TABLE_COUNT];

}  // namespace kelvinos
