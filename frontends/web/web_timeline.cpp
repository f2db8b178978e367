// What the page's progress bar needs to know of the show before it plays: its
// length, the rate of its ticks, the player's step and keys and where a time
// lies in it, from the layers that own them.
#include <emscripten.h>

#include <cstdint>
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
    return emulator::PIT_HZ;
}

// How far the player's Left and Right move, in frames: five seconds.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvinos_seek_step_frames() {
    return static_cast<int>(frontend::SEEK_STEP_FRAMES);
}

// The last frame a seek can show and hold: the show's very last present is
// followed at once by text mode, with no wait in which a rerun could stop.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvinos_end_frame() {
    return kelvinos::SHOW_FRAMES - 2;
}

// The frame that a time in the show names (seconds, "72.5", or minutes and
// seconds, "1:15"), as the page's address gives it with ?start=: `length`
// bytes at `text`, all of them read, so a NUL inside is no end of the text.
// Every time the progress bar can show is one: a time from the end frame on
// up to the length the bar gives (2:13) names the end frame. -1 for text
// that is no time, or a time past that.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvinos_start_frame(const char* text, int length) {
    int64_t millis = 0;
    if (length < 0 ||
        !frontend::parseShowTime(std::string(text, static_cast<size_t>(length)), millis))
        return -1;
    const long lastFrame = kelvinos_end_frame();
    const long frame = frontend::frameAtMillis(millis);
    if (frame < lastFrame)
        return static_cast<int>(frame);
    // The bar's length: the show's, rounded to whole seconds.
    const int64_t barMillis =
        (emulator::tickTimeNanos(kelvinos::SHOW_FRAMES) + 500'000'000) / 1'000'000'000 * 1000;
    return millis <= barMillis ? static_cast<int>(lastFrame) : -1;
}

// The player's keys, from the table every player reads: a JSON list of
// {key: KeyboardEvent.key, action: "pause", "back", ...}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kelvinos_player_keys_json() {
    static const std::string json = frontend::playerKeysJson();
    return json.c_str();
}
