// What every monitor keeps of the PC's effects between two draws: whether the
// picture changed (a present, or a write that changes colours: a DAC data or
// pixel mask write; the DAC's index alone does not), and which of the show's
// frames is on it.
#pragma once

#include <cstdint>

namespace frontend {

class PictureChanges {
  public:
    // From the monitor's portWritten and framePresented.
    void portWritten(uint16_t port);
    void framePresented();
    // Something else of the picture changed (a mode set, the window uncovered).
    void markChanged() { changed_ = true; }

    bool changed() const { return changed_; }
    // Whether it changed since the last take, and from now on not.
    bool take();

    // Presents seen so far.
    long presents() const { return presents_; }
    // The show's frame on the monitor (from 0): the count of the show being
    // played, which seeking moves, or, with none (a monitor tested on its
    // own), the presents seen here; -1 before the first.
    long shownFrame() const;

  private:
    bool changed_ = false;
    long presents_ = 0;
};

}  // namespace frontend
