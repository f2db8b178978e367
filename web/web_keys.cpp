/*
 * Turns browser key presses into keyboard queue entries. The window callback ignores presses
 * outside graphics mode or with Ctrl, Alt or Meta held, translates the rest through pcKeyFor, and
 * pushes a character or a scan code. Its return value decides whether the browser still acts on
 * the key.
 */
#include "web/web_keys.h"

#include <emscripten/html5.h>

#include <cstring>

#include "platform/frontend.h"
#include "platform/pc.h"

namespace web {

namespace {

struct NamedKey {
    const char* name;
    PcKey key;
};

// Names must match the browser's exactly, case included. Rows marked true carry ASCII control
// codes, the others scan codes.
constexpr NamedKey NAMED_KEYS[] = {
    {"Escape", {true, 27}},      {"Enter", {true, 13}},   {"Backspace", {true, 8}},
    {"Tab", {true, 9}},          {"F1", {false, 59}},     {"F2", {false, 60}},
    {"F3", {false, 61}},         {"F4", {false, 62}},     {"F5", {false, 63}},
    {"F6", {false, 64}},         {"F7", {false, 65}},     {"F8", {false, 66}},
    {"F9", {false, 67}},         {"F10", {false, 68}},    {"Home", {false, 71}},
    {"ArrowUp", {false, 72}},    {"PageUp", {false, 73}}, {"ArrowLeft", {false, 75}},
    {"ArrowRight", {false, 77}}, {"End", {false, 79}},    {"ArrowDown", {false, 80}},
    {"PageDown", {false, 81}},   {"Insert", {false, 82}}, {"Delete", {false, 83}},
};

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    if (pc::vgaState().mode != pc::MODE_GRAPHICS)
        return EM_FALSE;
    // Browser and page shortcuts (Ctrl+R, Alt+Enter, ...) stay the browser's.
    if (event->ctrlKey || event->altKey || event->metaKey)
        return EM_FALSE;
    // Shift is not tested above because the browser's key value already reflects it: Shift with a
    // arrives as "A" and is queued as 65.
    PcKey key;
    if (!pcKeyFor(event->key, key))
        return EM_FALSE;
    if (key.hasCharacter) {
        pc::pushKey(key.code);
    } else {
        pc::pushScanCode(key.code);
    }
    return EM_TRUE;  // taken: no scrolling, no focus moves, no button presses
}

}  // namespace

bool pcKeyFor(const char* browserKey, PcKey& key) {
    // A printable character is one ASCII byte; anything longer is a key name.
    if (browserKey[0] >= 32 && browserKey[0] <= 126 && browserKey[1] == '\0') {
        key = {true, static_cast<uint8_t>(browserKey[0])};
        return true;
    }
    for (const NamedKey& named : NAMED_KEYS) {
        if (std::strcmp(browserKey, named.name) == 0) {
            key = named.key;
            return true;
        }
    }
    // Reached with key untouched, also for an empty string or a non-ASCII character.
    return false;
}

void listenForKeys() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, &onKeyDown);
}

}  // namespace web
