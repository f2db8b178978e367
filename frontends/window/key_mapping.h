// Desktop keys as the PC's keyboard gives them to the show: a key with a
// character gives its byte, a key without one gives 0 and then its scan code.
// A few keys belong to the window itself and never reach the show.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "frontends/common/pc_keys.h"

namespace window {

enum class WindowKey { None, ToggleFullscreen, Screenshot, CycleSubtitles };

// Alt+Enter and F11 switch fullscreen, F12 saves a screenshot, S (without
// Ctrl or Alt) turns subtitles to Portuguese, English and off.
WindowKey windowKeyFor(SDL_Keycode key, uint16_t modifiers);

using frontend::PcKey;

// What a key press gives the keyboard queue when its character does not come
// as text input: Esc, Enter, Backspace, Tab, Ctrl+letter, and the keys that
// have only a scan code (F1 to F10, the cursor block, the keypad without Num
// Lock). Printable keys give None here: their bytes come from pcBytesForText.
PcKey pcKeyFor(SDL_Keycode key, uint16_t modifiers);

// The bytes of typed text that the PC can take: printable ASCII. Other
// characters have no byte of their own and are left out.
std::string pcBytesForText(const char* utf8);

}  // namespace window
