// Desktop keys as the PC's keyboard gives them: a key with a character gives
// its byte, a key without one gives 0 and then its scan code. The player's
// keys among them (frontends/common/player_keys.h) never reach the show;
// Alt+Enter is the window's own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "frontends/common/pc_keys.h"

namespace window {

// Alt+Enter: the other key that switches fullscreen (F11 is the player's).
bool isFullscreenShortcut(SDL_Keycode key, uint16_t modifiers);

// Whether typed text is the player's keys where the table has them: not with
// Ctrl, Alt or the system key held, which make other keys of them.
bool textMayBePlayerKeys(uint16_t modifiers);

using frontend::PcKey;

// What a key press gives the keyboard queue when its character does not come
// as text input: Esc, Enter, Backspace, Tab, Ctrl+letter, the keys that have
// only a scan code (F1 to F12, the cursor block, the keypad without Num Lock)
// and Pause. Printable keys give None here: their bytes come from pcBytesForText.
PcKey pcKeyFor(SDL_Keycode key, uint16_t modifiers);

// The bytes of typed text that the PC can take: printable ASCII. Other
// characters have no byte of their own and are left out.
std::string pcBytesForText(const char* utf8);

}  // namespace window
