// What the page's progress bar needs to know of the show before it plays: its
// length and the rate of its ticks, from the layers that own them.
#include <emscripten.h>

#include "driver/show_entry.h"
#include "platform/frontend.h"

// Frames from the first present to the last, the dimming's included.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvinos_show_frames() {
    return kelvinos::SHOW_FRAMES;
}

// Frames a second: the timer's tick rate.
extern "C" EMSCRIPTEN_KEEPALIVE double kelvinos_tick_hz() {
    return pc::PIT_HZ;
}
