// The one place that runs the show: every front end hands its monitor to
// playShow, which attaches it, starts the ticks, calls the show's entry and
// takes everything down again in one order.
//
// It also makes the show a timeline. The show is deterministic, so any frame
// of it is reached by running it again from its start on virtual time, unseen
// (no presents reach the monitor, its texts are kept from the console), up to
// that frame; from there it goes on as before. A rerun takes milliseconds.
#pragma once

#include <functional>
#include <string>

#include "platform/emulated/emulator.h"

namespace frontend {

struct PlayOptions {
    // Ctrl-C, SIGTERM and SIGHUP stop the show with 128 + the signal's number.
    bool stopSignals = true;
    // Called on the tick thread after each tick (real time), to wake the
    // monitor's own event wait. Must be thread-safe; may be null.
    emulator::TickListener tickListener = nullptr;
    // Called whenever the ticks (re)start: tick k is due k ticks after it.
    std::function<void()> ticksStarted;
    // After a start-up failure (a picture missing or damaged), a line of the
    // front end's own on standard error, after the show's message, names the
    // folder the pictures were looked for in: "PROGRAM: the pictures were
    // looked for in FOLDER". No line unless both are given. What else must not
    // outlive such an exit (a raw terminal) the front end gives to
    // frontend::onExit (exit_path.h).
    const char* programName = nullptr;
    std::string pictureFolder;
    // The frame (from 0) the monitor first shows; the ones before it run unseen.
    long startFrame = 0;
    // Keeps what the show prints from the console while it reruns unseen
    // (true), or lets it through again (false). Null: standard output is set
    // aside where the C library allows it (glibc), and not hidden elsewhere.
    std::function<void(bool hidden)> hideConsole;
    // Keeps what the show prints (its banners) from the console for the whole
    // run; should the show end the process with a message, it all comes out.
    bool quiet = false;
};

// Plays the show on `monitor` and returns the process's exit status: the
// show's own, or the stop signal's. The monitor is detached on return.
int playShow(emulator::Monitor& monitor, emulator::TickMode mode, const PlayOptions& options = {});

// --- The player's controls, for the show that playShow is playing -------------
// Called on the show's thread: from a monitor's event handling (inside its
// idle), or, on the web page, between the show's slices. Without a show playing
// they do nothing (but endShow).

// Pause: the ticks stop and the picture stays; resume goes on from the moment
// of the resume, no tick lost or doubled.
void pauseShow();
void resumeShow();
bool showPaused();

// Shows frame `frame` (from 0; kept within the show) next, then plays on from
// there, paused if it was. The running show ends at once, unseen, and runs
// again up to that frame as soon as the caller returns to it.
void seekShow(long frame);

// The frame on the monitor now (from 0), or -1 before the first.
long shownFrame();

// Where the show is going: the frame of a seek not yet shown, else the one on
// the monitor (0 before the first). Steps start from here, so that keys
// pressed faster than the picture follows still add up.
long seekTarget();

// Esc, paused or not: the show goes on, and its keyboard gets ESC, at once or
// as soon as a seek on its way has shown its frame; the show then ends as
// ever, dimming first. Without a show playing, ESC goes to the keyboard as it is.
void endShow();

}  // namespace frontend
