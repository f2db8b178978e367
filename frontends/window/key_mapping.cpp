/*
 * Translates SDL key presses and typed text into the PC keyboard's bytes and scan codes. pcKeyFor
 * settles the keys with fixed meanings first, then function keys, Pause and control letters, and
 * leaves the rest to cursorKeyFor, whose empty PcKey means the press gives nothing. Printable
 * characters take the other path, through pcBytesForText. The functions keep no state, so the
 * modifiers passed in decide each result.
 */
#include "frontends/window/key_mapping.h"

namespace window {

namespace {

using frontend::character;
using frontend::scanCode;
namespace scan = frontend::scan_code;
namespace byte = frontend::key_byte;

// The cursor block and, without Num Lock, the keypad that doubles as it.
PcKey cursorKeyFor(SDL_Keycode key, bool numLock) {
    // These keys mean the same whatever Num Lock says, so they are matched before it is looked at.
    switch (key) {
        case SDLK_HOME:
            return scanCode(scan::HOME);
        case SDLK_UP:
            return scanCode(scan::UP);
        case SDLK_PAGEUP:
            return scanCode(scan::PAGE_UP);
        case SDLK_LEFT:
            return scanCode(scan::LEFT);
        case SDLK_RIGHT:
            return scanCode(scan::RIGHT);
        case SDLK_END:
            return scanCode(scan::END);
        case SDLK_DOWN:
            return scanCode(scan::DOWN);
        case SDLK_PAGEDOWN:
            return scanCode(scan::PAGE_DOWN);
        case SDLK_INSERT:
            return scanCode(scan::INSERT);
        case SDLK_DELETE:
            return scanCode(scan::DELETE);
        default:
            break;
    }
    if (numLock)
        return {};  // the keypad types digits, which come as text
    // Keypad 5 has no case here, so without Num Lock it gives nothing.
    switch (key) {
        case SDLK_KP_7:
            return scanCode(scan::HOME);
        case SDLK_KP_8:
            return scanCode(scan::UP);
        case SDLK_KP_9:
            return scanCode(scan::PAGE_UP);
        case SDLK_KP_4:
            return scanCode(scan::LEFT);
        case SDLK_KP_6:
            return scanCode(scan::RIGHT);
        case SDLK_KP_1:
            return scanCode(scan::END);
        case SDLK_KP_2:
            return scanCode(scan::DOWN);
        case SDLK_KP_3:
            return scanCode(scan::PAGE_DOWN);
        case SDLK_KP_0:
            return scanCode(scan::INSERT);
        case SDLK_KP_PERIOD:
            return scanCode(scan::DELETE);
        default:
            return {};
    }
}

}  // namespace

bool isFullscreenShortcut(SDL_Keycode key, uint16_t modifiers) {
    return (modifiers & KMOD_ALT) != 0 && (key == SDLK_RETURN || key == SDLK_KP_ENTER);
}

bool textMayBePlayerKeys(uint16_t modifiers) {
    return (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
}

// Alt+Enter comes out as a plain Enter here, so a caller that wants the shortcut must ask
// isFullscreenShortcut first.
PcKey pcKeyFor(SDL_Keycode key, uint16_t modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    // KMOD_MODE is AltGr: held with Ctrl it stops a letter from becoming a control code, just as
    // Alt does.
    const bool alt = (modifiers & (KMOD_ALT | KMOD_MODE)) != 0;
    switch (key) {
        case SDLK_ESCAPE:
            return character(byte::ESC);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return character(byte::ENTER);
        case SDLK_BACKSPACE:
            return character(byte::BACKSPACE);
        case SDLK_TAB:
            return shift ? scanCode(scan::SHIFT_TAB) : character(byte::TAB);
        default:
            break;
    }
    // SDL numbers F1 to F10 in a row, so the distance from F1 carries over: F5 gives scan::F1 + 4.
    if (key >= SDLK_F1 && key <= SDLK_F10)
        return scanCode(static_cast<uint8_t>(scan::F1 + (key - SDLK_F1)));
    if (key == SDLK_F11)
        return scanCode(scan::F11);
    if (key == SDLK_F12)
        return scanCode(scan::F12);
    if (key == SDLK_PAUSE)
        return frontend::pauseKey();
    // Control letters give their control codes; the text input leaves them out.
    if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z)
        return character(static_cast<uint8_t>(key - SDLK_a + 1));
    return cursorKeyFor(key, (modifiers & KMOD_NUM) != 0);
}

std::string pcBytesForText(const char* utf8) {
    std::string bytes;
    for (const char* c = utf8; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // Each byte of a multi-byte UTF-8 character is 128 or more, so such a character drops out
        // whole: "aéb" gives "ab". Control codes and DEL (127) go too.
        if (byte >= 32 && byte < 127)
            bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

}  // namespace window
