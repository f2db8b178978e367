// The browser's keys as a PC keyboard gives them to the show's queue.
#pragma once

#include <cstdint>

namespace web {

// What one key press puts into the keyboard queue: a character byte, or (for a
// key without a character) 0 followed by its scan code.
struct PcKey {
    bool hasCharacter = true;
    uint8_t code = 0;  // the character byte, or the scan code
};

// The PC key for a browser KeyboardEvent.key value ("a", "Escape", "F1",
// "ArrowUp", ...). False for keys the show does not get: modifiers alone, keys
// a PC keyboard has no byte for, and the page's own F11.
bool pcKeyFor(const char* browserKey, PcKey& key);

// From now on key presses go to the keyboard queue while the display is in
// graphics mode (the show is running); otherwise the page keeps them.
void listenForKeys();

}  // namespace web
