// The emulated PC's monitor and keyboard on a terminal: mode 13h on the
// alternate screen in half-block characters, keys from standard input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/present.h"
#include "frontends/common/subtitle_selection.h"
#include "frontends/terminal/cell_sampler.h"
#include "frontends/terminal/half_block_encoder.h"
#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/picture_layout.h"
#include "frontends/terminal/picture_output.h"
#include "platform/emulated/emulator.h"

namespace terminal {

class TerminalMonitor : public pc::Monitor {
  public:
    // Keys come from `inputFd`, the picture goes to `outputFd` (the terminal of
    // openTerminal); a byte on `wakeFd` (the tick, a signal) ends a wait early.
    // Subtitles, while on, go on the rows below the picture; S changes them.
    TerminalMonitor(ColourDepth depth, int inputFd, int outputFd, int wakeFd,
                    frontend::SubtitleChoice subtitles = frontend::SubtitleChoice::Off);

    void modeSet(uint8_t mode) override;
    void portWritten(uint16_t port, uint8_t value) override;
    void framePresented() override;
    // Draws what changed, as far as the terminal takes it now, then waits for
    // a key, the tick, a signal or room to write.
    void idle() override;

    // Whether some of the picture still waits for the terminal to take it.
    bool outputPending() const { return !output_.empty(); }

  private:
    void handleSignals();
    void suspend();
    void relayout();
    void draw();
    void waitForEvents();
    void readKeys(int64_t nowMicros);
    void deliver(const std::vector<Key>& keys);

    ColourDepth depth_;
    int inputFd_;
    int wakeFd_;
    PictureOutput output_;
    bool graphics_ = false;
    bool changed_ = false;  // a present or a colour change since the last draw
    bool fits_ = false;
    bool tooSmallShown_ = false;
    Layout layout_;
    ScreenState screen_;
    CellSampler sampler_;
    CellGrid cells_;
    std::vector<bool> sampledRows_;  // the cell rows of cells_ the last sample changed
    std::string bytes_;
    KeyDecoder decoder_;
    std::vector<Key> keys_;
    frontend::SubtitleSelection subtitles_;
    // The show's frame on screen: the host's count, which seeking moves, or
    // this monitor's own where it runs without one (tests).
    long shownFrame() const;
    long frames_ = 0;  // presents so far
    frontend::SubtitleSelection::Shown subtitleShown_;
};

}  // namespace terminal
