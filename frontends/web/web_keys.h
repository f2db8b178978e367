// The browser's keys as a PC keyboard gives them to the show's queue.
#pragma once

#include <cstdint>

#include "frontends/common/pc_keys.h"

namespace web {

using frontend::PcKey;

// The PC key for a browser KeyboardEvent.key value ("a", "Escape", "F1",
// "ArrowUp", ...). False for keys the show does not get: modifiers alone, keys
// a PC keyboard has no byte for, and the page's own F11.
bool pcKeyFor(const char* browserKey, PcKey& key);

// From now on key presses go to the keyboard queue while the display is in
// graphics mode (the show is running); otherwise the page keeps them.
void listenForKeys();

}  // namespace web
