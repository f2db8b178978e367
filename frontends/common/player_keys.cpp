/*
 * Every lookup here runs over one constant table: by PC key, by the page's name for the key, and
 * row by row into JSON. A row added to it therefore reaches all three. An action's name and
 * whether it repeats come from two switches instead, so a new action has to be considered there
 * too.
 */
#include "frontends/common/player_keys.h"

namespace frontend {

namespace {

namespace scan = scan_code;

// Keys match exactly, so S needs a row for each case. Both searches stop at the first match, so a
// second row for the same key would never be reached by them.
constexpr PlayerKeyBinding PLAYER_KEYS[] = {
    {character(key_byte::SPACE), " ", PlayerAction::PauseOrResume},
    {pauseKey(), "Pause", PlayerAction::PauseOrResume},
    {scanCode(scan::LEFT), "ArrowLeft", PlayerAction::Back},
    {scanCode(scan::RIGHT), "ArrowRight", PlayerAction::Forward},
    {scanCode(scan::HOME), "Home", PlayerAction::ToStart},
    {scanCode(scan::END), "End", PlayerAction::ToEnd},
    {character(','), ",", PlayerAction::FrameBack},
    {character('.'), ".", PlayerAction::FrameForward},
    {character('s'), "s", PlayerAction::CycleSubtitles},
    {character('S'), "S", PlayerAction::CycleSubtitles},
    {scanCode(scan::F11), "F11", PlayerAction::ToggleFullscreen},
    {scanCode(scan::F12), "F12", PlayerAction::Screenshot},
    {character(key_byte::ESC), "Escape", PlayerAction::EndShow},
};

// JSON string contents: the table's names are printable ASCII.
std::string quoted(std::string_view text) {
    // Only the quote and the backslash are escaped, which is enough for printable ASCII; a control
    // character in a name would make the JSON invalid.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::span<const PlayerKeyBinding> playerKeyTable() {
    return PLAYER_KEYS;
}

PlayerAction playerActionFor(PcKey key) {
    if (key.kind == PcKey::Kind::None)
        return PlayerAction::None;
    for (const PlayerKeyBinding& binding : PLAYER_KEYS) {
        if (binding.key == key)
            return binding.action;
    }
    return PlayerAction::None;
}

PlayerAction playerActionForPageKey(std::string_view pageKey) {
    for (const PlayerKeyBinding& binding : PLAYER_KEYS) {
        if (pageKey == binding.pageKey)
            return binding.action;
    }
    return PlayerAction::None;
}

bool actionRepeats(PlayerAction action) {
    switch (action) {
        case PlayerAction::Back:
        case PlayerAction::Forward:
        case PlayerAction::FrameBack:
        case PlayerAction::FrameForward:
            return true;
        // A new action lands here and does not repeat until it is listed above.
        default:
            return false;
    }
}

const char* playerActionName(PlayerAction action) {
    switch (action) {
        case PlayerAction::None:
            return "";
        case PlayerAction::PauseOrResume:
            return "pause";
        case PlayerAction::Back:
            return "back";
        case PlayerAction::Forward:
            return "forward";
        case PlayerAction::ToStart:
            return "start";
        case PlayerAction::ToEnd:
            return "end";
        case PlayerAction::FrameBack:
            return "frame-back";
        case PlayerAction::FrameForward:
            return "frame-forward";
        case PlayerAction::CycleSubtitles:
            return "subtitles";
        case PlayerAction::ToggleFullscreen:
            return "fullscreen";
        case PlayerAction::Screenshot:
            return "screenshot";
        case PlayerAction::EndShow:
            return "escape";
    }
    // Only a value outside the enumeration gets here. With no default above, a compiler can warn
    // about an enumerator left out.
    return "";
}

std::string playerKeysJson() {
    std::string json = "[";
    for (const PlayerKeyBinding& binding : PLAYER_KEYS) {
        // Longer than the opening bracket means a row is already in, so a comma goes before each
        // row but the first.
        if (json.size() > 1)
            json += ',';
        json += "{\"key\":" + quoted(binding.pageKey) +
                ",\"action\":" + quoted(playerActionName(binding.action)) + "}";
    }
    return json + "]";
}

}  // namespace frontend
