// The page as the PC's monitor: the canvas in graphics mode, the console area
// in text mode, and the pace of the show's ticks.
#pragma once

#include <array>
#include <cstdint>

#include "frontends/common/picture_changes.h"
#include "frontends/common/present.h"
#include "platform/emulated/emulator.h"

namespace web {

class WebMonitor : public emulator::Monitor {
  public:
    // Tick k is due k / emulator::PIT_HZ seconds after this call.
    void startClock();

    void modeSet(uint8_t mode) override;
    void portWritten(uint16_t port, uint8_t value) override;
    void framePresented() override;
    void keyRead(uint8_t key) override;
    // Draws what changed, then gives the browser the time until the next tick
    // (or, while paused, all the time until wake()).
    void idle() override;
    // Ends a paused wait in idle(), so the show looks again whether it may go
    // on (a resume, a seek); does nothing when the show is not waiting.
    void wake();

  private:
    void draw();
    void sleepUntilNextTick();

    double startMillis_ = 0;
    uint64_t ticksDue_ = 0;  // the last tick handed to the show
    bool paused_ = false;
    double pausedAtMillis_ = 0;
    frontend::PictureChanges changes_;
    std::array<uint32_t, frontend::SCREEN_PIXELS> canvasPixels_{};  // frontend::RGBA_BYTES
};

}  // namespace web
