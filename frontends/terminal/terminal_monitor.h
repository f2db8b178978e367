// The emulated PC's monitor and keyboard on a terminal: mode 13h on the
// alternate screen in half-block characters, keys from standard input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/on_screen_display.h"
#include "frontends/common/picture_changes.h"
#include "frontends/common/present.h"
#include "frontends/common/subtitle_selection.h"
#include "frontends/terminal/cell_sampler.h"
#include "frontends/terminal/half_block_encoder.h"
#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/picture_layout.h"
#include "frontends/terminal/picture_output.h"
#include "platform/emulated/emulator.h"

namespace terminal {

class TerminalMonitor : public emulator::Monitor {
  public:
    // Keys come from `inputFd`, the picture goes to `outputFd` (the terminal of
    // openTerminal); a byte on `wakeFd` (the tick, a signal) ends a wait early.
    // Subtitles, while on, go on the rows below the picture; S changes them.
    // The player's display, with `osd`, goes on the terminal's last row.
    TerminalMonitor(ColourDepth depth, int inputFd, int outputFd, int wakeFd,
                    frontend::SubtitleChoice subtitles = frontend::SubtitleChoice::Off,
                    bool osd = true);

    void modeSet(uint8_t mode) override;
    void portWritten(uint16_t port, uint8_t value) override;
    void framePresented() override;
    // Draws what changed, as far as the terminal takes it now, then waits for
    // a key, the tick, a signal or room to write.
    void idle() override;

    // Whether some of the picture still waits for the terminal to take it.
    bool outputPending() const { return !output_.empty(); }
    // The subtitles as they stand, S and all.
    frontend::SubtitleChoice subtitles() const { return subtitles_.choice(); }

  private:
    void handleSignals();
    void suspend();
    void relayout();
    void draw();
    void waitForEvents();
    void readKeys(int64_t nowMicros);
    void deliver(const std::vector<Key>& keys);
    frontend::OsdView displayNow() const;
    void encodeStatus(const frontend::OsdView& view, bool redrawn);

    ColourDepth depth_;
    int inputFd_;
    int wakeFd_;
    PictureOutput output_;
    bool graphics_ = false;
    frontend::PictureChanges changes_;  // a present or a colour change since the last draw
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
    frontend::SubtitleSelection::Shown subtitleShown_;
    frontend::OnScreenDisplay display_;
    frontend::OsdView statusShown_;  // what the status row shows
};

}  // namespace terminal
