// The show driver: start-up, the frame loop with its pacing and end, shutdown.
#pragma once

#include <atomic>
#include <cstdint>

#include "driver/show_entry.h"
#include "platform/pc.h"

namespace kelvinos {

// The one line printed before and after the show; it ends with the contact address.
inline constexpr const char* CONTACT_ADDRESS = "kelvinos2@example.org";

// Set to 1 by tickHandler on every tick; the frame loop waits for it and clears it.
extern std::atomic<int16_t> tickFlag;
// The handler that held the timer-tick hook before the show.
extern pc::TickHandler previousTickHandler;

// Prints the formatted message on standard output and ends the program with
// status 1. Only reached at start-up, before the display or the tick hook change.
[[noreturn]] void fatalExit(const char* message, ...) __attribute__((format(printf, 1, 2)));

// Installed on the timer-tick hook: raises tickFlag, then passes the tick on.
void tickHandler();

// The frame loop; returns after the 15th dimming step of the end.
void runShow();

// One frame composed in backBuffer, as the loop does it: the scenery, the
// walkers, then the script's frame. Returns advanceShow's result.
int16_t composeFrame();

// One step of the end: every byte of currentPalette dimmed, then loaded.
void dimPalette();

// The dimming factor: the double nearest 0.95, which lies just below it.
inline constexpr double FADE_FACTOR = 0.95;

// One dimming step of a palette byte: the exact product of c and FADE_FACTOR,
// truncated, in integer arithmetic (a double product would round 20 up to 19).
uint8_t dimComponent(uint8_t c);

}  // namespace kelvinos
