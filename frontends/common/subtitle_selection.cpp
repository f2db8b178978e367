/*
 * Keeps the player's subtitle choice and works out the text for a frame, with a real caption
 * taking precedence over the note that names a new choice.
 */
#include "frontends/common/subtitle_selection.h"

namespace frontend {

void SubtitleSelection::cycle(long frame, bool note) {
    choice_ = nextSubtitleChoice(choice_);
    chosenAt_ = note ? frame : -1;
}

SubtitleSelection::Shown SubtitleSelection::shownAt(long frame) const {
    if (!on())
        return {};
    if (const std::string* text = showSubtitleText(choice_, frame))
        return {*text, false};
    // The lower bound hides the note after a jump back to before the key press. Pressed at frame
    // 100, it can show on frames 100 to 135.
    if (chosenAt_ >= 0 && frame >= chosenAt_ && frame - chosenAt_ < NOTE_FRAMES)
        return {subtitleChoiceName(choice_), true};
    return {};
}

}  // namespace frontend
