// What the page's progress bar needs to know of the show before it plays: its
// length, the rate of its ticks, the player's step and keys and where a time
// lies in it, from the layers that own them.
#include <emscripten.h>

#include <string>

#include "driver/show_entry.h"
#include "frontends/common/player.h"
#include "frontends/common/player_keys.h"
#include "platform/emulated/emulator.h"

// Frames from the first present to the last, the dimming's included.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvinos_show_frames() {
    return kelvinos::SHOW_FRAMES;
}

// Frames a second: the timer's tick rate.
extern "C" EMSCRIPTEN_KEEPALIVE double kelvinos_tick_hz() {
    return pc::PIT_HZ;
}

// How far the player's Left and Right move, in frames: five seconds.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvinos_seek_step_frames() {
    return static_cast<int>(frontend::SEEK_STEP_FRAMES);
}

// The frame that a time in the show names (seconds, "72.5", or minutes and
// seconds, "1:15"), as the page's address gives it with ?start=; -1 for text
// that is no time, or a time past the end.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvinos_start_frame(const char* text) {
    long frame = 0;
    std::string error;
    return frontend::parseStartTime(text, frame, error) ? static_cast<int>(frame) : -1;
}

// The player's keys, from the table every player reads: a JSON list of
// {key: KeyboardEvent.key, action: "pause", "back", ...}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kelvinos_player_keys_json() {
    static const std::string json = frontend::playerKeysJson();
    return json.c_str();
}
