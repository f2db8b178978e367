// The web page's entry: the page calls kelvinos_play when Play is pressed,
// and the player's controls while the show plays.
#include <emscripten.h>

#include "driver/show_entry.h"
#include "frontends/common/show_host.h"
#include "frontends/web/web_keys.h"
#include "frontends/web/web_monitor.h"

// The page's side (page.js): Module.onConsoleHidden, where it has one.
EM_JS(void, tellConsoleHidden, (bool hidden), {
    if (Module.onConsoleHidden)
        Module.onConsoleHidden(hidden);
});

namespace {
web::WebMonitor monitor;
bool playing = false;
bool played = false;
}  // namespace

// Runs the show, on virtual ticks paced by the monitor; returns its exit
// status (start-up failures leave through exit instead), or -1 while it runs
// already. Each call after the first plays on a machine put back as at
// power-on, so "Play again" needs no reload. `startFrame`: the first frame
// shown (from 0).
extern "C" EMSCRIPTEN_KEEPALIVE int kelvinos_play(int startFrame) {
    if (playing)
        return -1;
    if (played) {
        emulator::resetMachine();
        kelvinos::resetShow();
    } else {
        web::listenForKeys();
    }
    playing = true;
    played = true;
    frontend::PlayOptions play;
    play.stopSignals = false;  // a page has none
    play.ticksStarted = [] { monitor.startClock(); };
    play.startFrame = startFrame;
    // While the show reruns unseen its banners are not the page's to show.
    play.hideConsole = [](bool hidden) { tellConsoleHidden(hidden); };
    const int status = frontend::playShow(monitor, emulator::TickMode::Virtual, play);
    playing = false;
    return status;
}

// The player's controls; the page calls them (plain ccall, not async) while
// kelvinos_play runs. They do nothing before the show starts or after it ends.
extern "C" EMSCRIPTEN_KEEPALIVE void kelvinos_pause() {
    frontend::pauseShow();
}
extern "C" EMSCRIPTEN_KEEPALIVE void kelvinos_resume() {
    frontend::resumeShow();
    monitor.wake();
}
extern "C" EMSCRIPTEN_KEEPALIVE int kelvinos_paused() {
    return frontend::showPaused() ? 1 : 0;
}
// Shows frame `frame` (from 0) next and plays on from there.
extern "C" EMSCRIPTEN_KEEPALIVE void kelvinos_seek(int frame) {
    frontend::seekShow(frame);
    monitor.wake();  // a paused show reruns to the frame now
}
// The frame on the canvas now (from 0), or -1 before the first.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvinos_frame() {
    return static_cast<int>(frontend::shownFrame());
}
