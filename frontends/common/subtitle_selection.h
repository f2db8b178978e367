// A player's subtitles: off, Portuguese or English, changed by its key, and
// what to show below the picture at each frame.
#pragma once

#include <string>

#include "frontends/common/subtitle_track.h"

namespace frontend {

class SubtitleSelection {
  public:
    explicit SubtitleSelection(SubtitleChoice choice = SubtitleChoice::Off) : choice_(choice) {}

    SubtitleChoice choice() const { return choice_; }
    bool on() const { return choice_ != SubtitleChoice::Off; }

    // The key: off, Portuguese, English, off. Pressed at `frame`, the new
    // choice is named for a moment (NOTE_FRAMES) while no caption is on
    // screen, unless `note` is false (the player's display names it).
    void cycle(long frame, bool note = true);
    static constexpr long NOTE_FRAMES = 36;

    struct Shown {
        std::string text;   // lines separated by newlines; empty: nothing
        bool note = false;  // the player's own words, not the show's
        bool operator==(const Shown&) const = default;
    };
    // What the band shows at `frame` (frames counted from the show's first).
    Shown shownAt(long frame) const;

  private:
    SubtitleChoice choice_;
    long chosenAt_ = -1;  // the frame of the last key press, if any
};

}  // namespace frontend
