// Desktop keys to the PC keyboard's bytes.
#include "frontends/window/key_mapping.h"

#include <gtest/gtest.h>

namespace window {
namespace {

using Kind = PcKey::Kind;

// An expected value of {} is a default-built PcKey, meaning that the press gives nothing here. A
// plain letter must give that, since it arrives as text input: if pcKeyFor answered for it too,
// one press could reach the player twice.
TEST(KeyMapping, KeysWithoutTextGiveTheirByteOrScanCode) {
    struct Case {
        SDL_Keycode key;
        // These bits can change the kind of the result as well as its number: Tab alone is
        // character 9, with Shift it is scan code 15.
        uint16_t modifiers;
        PcKey expected;
    };
    // Ctrl with a letter gives the letter's place in the alphabet, so A gives 1 and Z gives 26.
    // Num Lock matters to the keypad but not to the arrows: with it KP_8 gives nothing, while Up
    // stays 72.
    const Case cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, {Kind::Character, 27}},
        {SDLK_RETURN, KMOD_NONE, {Kind::Character, 13}},
        {SDLK_KP_ENTER, KMOD_NONE, {Kind::Character, 13}},
        {SDLK_BACKSPACE, KMOD_NONE, {Kind::Character, 8}},
        {SDLK_TAB, KMOD_NONE, {Kind::Character, 9}},
        {SDLK_TAB, KMOD_LSHIFT, {Kind::ScanCode, 15}},
        {SDLK_a, KMOD_LCTRL, {Kind::Character, 1}},
        {SDLK_z, KMOD_RCTRL, {Kind::Character, 26}},
        {SDLK_F1, KMOD_NONE, {Kind::ScanCode, 59}},
        {SDLK_F10, KMOD_NONE, {Kind::ScanCode, 68}},
        {SDLK_HOME, KMOD_NONE, {Kind::ScanCode, 71}},
        {SDLK_UP, KMOD_NONE, {Kind::ScanCode, 72}},
        {SDLK_PAGEUP, KMOD_NONE, {Kind::ScanCode, 73}},
        {SDLK_LEFT, KMOD_NONE, {Kind::ScanCode, 75}},
        {SDLK_RIGHT, KMOD_NONE, {Kind::ScanCode, 77}},
        {SDLK_END, KMOD_NONE, {Kind::ScanCode, 79}},
        {SDLK_DOWN, KMOD_NONE, {Kind::ScanCode, 80}},
        {SDLK_PAGEDOWN, KMOD_NONE, {Kind::ScanCode, 81}},
        {SDLK_INSERT, KMOD_NONE, {Kind::ScanCode, 82}},
        {SDLK_DELETE, KMOD_NONE, {Kind::ScanCode, 83}},
        // The keypad is the cursor block without Num Lock, and types digits with it.
        {SDLK_KP_8, KMOD_NONE, {Kind::ScanCode, 72}},
        {SDLK_KP_PERIOD, KMOD_NONE, {Kind::ScanCode, 83}},
        {SDLK_KP_8, KMOD_NUM, {}},
        {SDLK_UP, KMOD_NUM, {Kind::ScanCode, 72}},
        // The player's keys without text: the same PC keys as everywhere.
        {SDLK_F11, KMOD_NONE, {Kind::ScanCode, 133}},
        {SDLK_F12, KMOD_NONE, {Kind::ScanCode, 134}},
        {SDLK_PAUSE, KMOD_NONE, frontend::pauseKey()},
        // Their characters come as text input.
        {SDLK_a, KMOD_NONE, {}},
        {SDLK_a, KMOD_LSHIFT, {}},
        {SDLK_SPACE, KMOD_NONE, {}},
        {SDLK_LSHIFT, KMOD_LSHIFT, {}},
    };
    for (const Case& c : cases) {
        const PcKey got = pcKeyFor(c.key, c.modifiers);
        // The code is printed through int because a byte-wide type would be streamed as a
        // character, unreadable for values such as 27.
        EXPECT_EQ(got, c.expected)
            << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers << ": kind "
            << static_cast<int>(got.kind) << " code " << int{got.code};
    }
}

TEST(KeyMapping, AltEnterIsTheWindowsOwnAndModifiersKeepTextFromThePlayer) {
    // Left and right Alt are separate bits of the mask, so these two lines cover one each, along
    // with the two Enter keys.
    EXPECT_TRUE(isFullscreenShortcut(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(isFullscreenShortcut(SDLK_KP_ENTER, KMOD_RALT));
    EXPECT_FALSE(isFullscreenShortcut(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(isFullscreenShortcut(SDLK_F11, KMOD_NONE));  // the player's, through the table
    EXPECT_TRUE(textMayBePlayerKeys(KMOD_NONE));
    // Shift and Num Lock merely choose which character is typed, so the text must pass. With Ctrl,
    // Alt or the GUI key held the press is a shortcut, and its text must be kept back.
    EXPECT_TRUE(textMayBePlayerKeys(KMOD_LSHIFT | KMOD_NUM));
    EXPECT_FALSE(textMayBePlayerKeys(KMOD_LCTRL));
    EXPECT_FALSE(textMayBePlayerKeys(KMOD_RALT));
    EXPECT_FALSE(textMayBePlayerKeys(KMOD_LGUI));
}

TEST(KeyMapping, TextGivesItsPrintableAsciiBytes) {
    EXPECT_EQ(pcBytesForText("a"), "a");
    // Tilde (0x7E) and space (0x20) are the two ends of the printable range, so a bound that is
    // off by one shows here.
    EXPECT_EQ(pcBytesForText("A~ "), "A~ ");
    // Characters beyond ASCII have no byte; what is around them still counts.
    EXPECT_EQ(pcBytesForText("x\xc3\xa7y"), "xy");
    // DEL is still ASCII but lies one past the last printable character, so it gives no byte.
    EXPECT_EQ(pcBytesForText("\x7f"), "");
    EXPECT_EQ(pcBytesForText(""), "");
}

}  // namespace
}  // namespace window
