// The web page's entry: the page calls kelvinos_play when Play is pressed.
#include <emscripten.h>

#include "driver/show.h"
#include "platform/frontend.h"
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
    pc::attachMonitor(&monitor);
    web::listenForKeys();
    pc::startTicks(pc::TickMode::Virtual);
    monitor.startClock();
    const int status = kelvinos::main();
    pc::stopTicks();
    pc::attachMonitor(nullptr);
    return status;
}
