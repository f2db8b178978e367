/*
 * Both entries point at the scenes' own tables, whose ranges become show clock by adding
 * clockBase.
 */
#include "script/caption_timeline.h"

#include "script/closing_credits.h"
#include "script/opening_scene.h"

namespace kelvinos {

const CaptionTable* const CAPTION_TABLES[CAPTION_TABLE_COUNT] = {&OPENING_CAPTIONS,
                                                                 &CREDIT_CAPTIONS};

}  // namespace kelvinos
