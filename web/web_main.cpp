// The web page's entry: the page calls kelvinos_play when Play is pressed.
#include <emscripten.h>

#include "frontends/common/show_host.h"
#include "web/web_keys.h"
#include "web/web_monitor.h"

namespace {
web::WebMonitor monitor;
bool played = false;
}  // namespace

// Runs the show once, on virtual ticks paced by the monitor; returns its exit
// status (start-up failures leave through exit instead), or -1 if it already ran.
extern "C" EMSCRIPTEN_KEEPALIVE int kelvinos_play() {
    if (played)
        return -1;
    played = true;
    web::listenForKeys();
    frontend::PlayOptions play;
    play.stopSignals = false;  // a page has none
    play.ticksStarted = [] { monitor.startClock(); };
    return frontend::playShow(monitor, pc::TickMode::Virtual, play);
}
