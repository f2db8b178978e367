// The player's keys: one table, read by every front end. A front end turns its
// native key events into PC keys (pc_keys.h) and looks them up here; the page
// looks up the browser's names for the same keys. Keys not in the table go to
// the show.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "frontends/common/pc_keys.h"

namespace frontend {

enum class PlayerAction {
    None,
    PauseOrResume,
    Back,  // five seconds
    Forward,
    ToStart,
    ToEnd,         // the last frame
    FrameBack,     // one frame, pausing
    FrameForward,  // one frame, pausing
    CycleSubtitles,
    ToggleFullscreen,
    Screenshot,
    EndShow,  // the show's own ESC, paused or not
};

struct PlayerKeyBinding {
    PcKey key;            // as the PC's keyboard gives it
    const char* pageKey;  // the browser's KeyboardEvent.key for it
    PlayerAction action;
};

// Space and Pause, Left and Right, Home, End, "," and ".", S (either case),
// F11, F12 and Esc.
std::span<const PlayerKeyBinding> playerKeyTable();

// The action of a key, or None: then the key is the show's.
PlayerAction playerActionFor(PcKey key);
PlayerAction playerActionForPageKey(std::string_view pageKey);

// Whether a key held down does it again with each repeat of the key: the
// steps do, the switches do not.
bool actionRepeats(PlayerAction action);

// A short name for the action, as the page's script calls it: "pause",
// "back", "forward", "start", "end", "frame-back", "frame-forward",
// "subtitles", "fullscreen", "screenshot", "escape"; "" for None.
const char* playerActionName(PlayerAction action);

// The table for the page: [{"key":" ","action":"pause"}, ...].
std::string playerKeysJson();

}  // namespace frontend
