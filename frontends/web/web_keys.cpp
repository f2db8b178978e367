#include "frontends/web/web_keys.h"

#include <emscripten/html5.h>

#include <cstring>

#include "frontends/common/player_keys.h"
#include "frontends/common/show_host.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace web {

namespace {

struct NamedKey {
    const char* name;
    PcKey key;
};

using frontend::character;
using frontend::scanCode;
namespace scan = frontend::scan_code;
namespace byte = frontend::key_byte;

// KeyboardEvent.key names of the keys that are not one printable character.
constexpr NamedKey NAMED_KEYS[] = {
    {"Escape", character(byte::ESC)},
    {"Enter", character(byte::ENTER)},
    {"Backspace", character(byte::BACKSPACE)},
    {"Tab", character(byte::TAB)},
    {"F1", scanCode(scan::F1)},
    {"F2", scanCode(scan::F1 + 1)},
    {"F3", scanCode(scan::F1 + 2)},
    {"F4", scanCode(scan::F1 + 3)},
    {"F5", scanCode(scan::F1 + 4)},
    {"F6", scanCode(scan::F1 + 5)},
    {"F7", scanCode(scan::F1 + 6)},
    {"F8", scanCode(scan::F1 + 7)},
    {"F9", scanCode(scan::F1 + 8)},
    {"F10", scanCode(scan::F10)},
    {"Home", scanCode(scan::HOME)},
    {"ArrowUp", scanCode(scan::UP)},
    {"PageUp", scanCode(scan::PAGE_UP)},
    {"ArrowLeft", scanCode(scan::LEFT)},
    {"ArrowRight", scanCode(scan::RIGHT)},
    {"End", scanCode(scan::END)},
    {"ArrowDown", scanCode(scan::DOWN)},
    {"PageDown", scanCode(scan::PAGE_DOWN)},
    {"Insert", scanCode(scan::INSERT)},
    {"Delete", scanCode(scan::DELETE)},
};

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    if (emulator::vgaState().mode != pc::MODE_GRAPHICS)
        return EM_FALSE;
    // Browser and page shortcuts (Ctrl+R, Alt+Enter, ...) stay the browser's.
    if (event->ctrlKey || event->altKey || event->metaKey)
        return EM_FALSE;
    // Esc ends the show paused or not (the page has resumed it already); the
    // page's script takes the player's other keys before they come here.
    if (frontend::playerActionForPageKey(event->key) == frontend::PlayerAction::EndShow) {
        frontend::endShow();
        return EM_TRUE;
    }
    PcKey key;
    if (!pcKeyFor(event->key, key))
        return EM_FALSE;
    frontend::pushPcKey(key);
    return EM_TRUE;  // taken: no scrolling, no focus moves, no button presses
}

}  // namespace

bool pcKeyFor(const char* browserKey, PcKey& key) {
    // A printable character is one ASCII byte; anything longer is a key name.
    if (browserKey[0] >= 32 && browserKey[0] <= 126 && browserKey[1] == '\0') {
        key = character(static_cast<uint8_t>(browserKey[0]));
        return true;
    }
    for (const NamedKey& named : NAMED_KEYS) {
        if (std::strcmp(browserKey, named.name) == 0) {
            key = named.key;
            return true;
        }
    }
    return false;
}

void listenForKeys() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, &onKeyDown);
}

}  // namespace web
