// The PC keyboard as every front end feeds it: a key press gives one
// character byte, or, for a key without a character, 0 and then its scan code.
// The named scan codes below are the one table of them.
#pragma once

#include <cstdint>

namespace frontend {

struct PcKey {
    // Pause: the BIOS keeps that key to itself, so it puts nothing in the queue.
    enum class Kind { None, Character, ScanCode, Pause };
    Kind kind = Kind::None;
    uint8_t code = 0;  // the character byte, or the scan code
    bool operator==(const PcKey&) const = default;
};

constexpr PcKey character(uint8_t code) {
    return {PcKey::Kind::Character, code};
}
constexpr PcKey scanCode(uint8_t code) {
    return {PcKey::Kind::ScanCode, code};
}
constexpr PcKey pauseKey() {
    return {PcKey::Kind::Pause, 0};
}

// Character bytes of keys that have a name rather than a letter.
namespace key_byte {
inline constexpr uint8_t BACKSPACE = 8;
inline constexpr uint8_t TAB = 9;
inline constexpr uint8_t ENTER = 13;
inline constexpr uint8_t ESC = 27;
inline constexpr uint8_t SPACE = 32;
}  // namespace key_byte

// Scan codes of the keys that have no character.
namespace scan_code {
inline constexpr uint8_t SHIFT_TAB = 15;
inline constexpr uint8_t F1 = 59;  // F1 to F10 are 59 to 68
inline constexpr uint8_t F10 = 68;
inline constexpr uint8_t HOME = 71;
inline constexpr uint8_t UP = 72;
inline constexpr uint8_t PAGE_UP = 73;
inline constexpr uint8_t LEFT = 75;
inline constexpr uint8_t RIGHT = 77;
inline constexpr uint8_t END = 79;
inline constexpr uint8_t DOWN = 80;
inline constexpr uint8_t PAGE_DOWN = 81;
inline constexpr uint8_t INSERT = 82;
inline constexpr uint8_t DELETE = 83;
inline constexpr uint8_t F11 = 133;
inline constexpr uint8_t F12 = 134;
}  // namespace scan_code

// Puts the key's bytes into the keyboard queue; None and Pause put nothing.
void pushPcKey(PcKey key);

}  // namespace frontend
