#include "frontends/web/web_monitor.h"

#include <emscripten.h>

#include <bit>
#include <cmath>

#include "frontends/common/tick_time.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"

// The page's side (page.js): Module.onModeSet, Module.onPicture, Module.onKeyRead.
EM_JS(void, showMode, (int mode), { Module.onModeSet(mode); });
EM_JS(void, showPicture, (const uint8_t* rgba, int bytes, uint32_t presents),
      { Module.onPicture(new Uint8ClampedArray(HEAPU8.buffer, rgba, bytes), presents); });
EM_JS(void, tellKeyRead, (int key), { Module.onKeyRead(key); });
// A paused show sleeps on a promise that only the player's controls settle
// (wakeSleepingShow): no timer runs while nothing happens.
EM_ASYNC_JS(void, sleepUntilWoken, (), {
    await new Promise(function(wake) { Module.wakeShow = wake; });
    Module.wakeShow = null;
});
EM_JS(void, wakeSleepingShow, (), {
    if (Module.wakeShow)
        Module.wakeShow();
});

// RGBA_BYTES lays the canvas's bytes out in order only on a little-endian machine, as WebAssembly
// is.
static_assert(std::endian::native == std::endian::little);

namespace web {

void WebMonitor::startClock() {
    startMillis_ = emscripten_get_now();
    pausedAtMillis_ = startMillis_;
    ticksDue_ = 0;
}

void WebMonitor::modeSet(uint8_t mode) {
    showMode(mode);
    if (mode == pc::MODE_GRAPHICS)
        changes_.markChanged();
}

void WebMonitor::portWritten(uint16_t port, uint8_t) {
    changes_.portWritten(port);
}

void WebMonitor::framePresented() {
    changes_.framePresented();
}

void WebMonitor::keyRead(uint8_t key) {
    tellKeyRead(key);
}

void WebMonitor::idle() {
    if (changes_.take() && emulator::vgaState().mode == pc::MODE_GRAPHICS)
        draw();
    // Paused, the show waits here, the picture stays, and the browser runs;
    // on resume the deadlines move by the pause's length.
    if (emulator::ticksPaused()) {
        if (!paused_) {
            paused_ = true;
            pausedAtMillis_ = emscripten_get_now();
        }
        sleepUntilWoken();
        return;
    }
    if (paused_) {
        paused_ = false;
        startMillis_ += emscripten_get_now() - pausedAtMillis_;
    }
    sleepUntilNextTick();
}

void WebMonitor::wake() {
    wakeSleepingShow();
}

void WebMonitor::draw() {
    const emulator::VgaState& vga = emulator::vgaState();
    frontend::lookUpPixels(vga.frameMemory().data(),
                           frontend::colourLookup(vga, frontend::RGBA_BYTES), canvasPixels_.data(),
                           canvasPixels_.size());
    showPicture(reinterpret_cast<const uint8_t*>(canvasPixels_.data()),
                static_cast<int>(canvasPixels_.size() * sizeof(uint32_t)),
                static_cast<uint32_t>(changes_.presents()));
}

// Deadlines are absolute, so the show never drifts. Ticks that passed while the
// page was held up (a tab in the background) come as one, as the PC's timer
// ticks do for a show that is late: the show then slows down, it never races.
void WebMonitor::sleepUntilNextTick() {
    const double now = emscripten_get_now();
    const auto passed =
        static_cast<uint64_t>(std::floor((now - startMillis_) / frontend::FRAME_MILLIS));
    if (passed > ticksDue_) {
        ticksDue_ = passed;
        emscripten_sleep(0);  // still let the browser paint and take keys
        return;
    }
    ++ticksDue_;
    const double wait =
        startMillis_ + static_cast<double>(ticksDue_) * frontend::FRAME_MILLIS - now;
    emscripten_sleep(static_cast<unsigned>(std::ceil(wait)));
}

}  // namespace web
