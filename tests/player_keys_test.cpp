// The player's one key table: every front end's keys and the page's names
// for them lead to the same actions, and the rest go to the show.
#include "frontends/common/player_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace frontend {
namespace {

// Each row gives one key twice, as a PcKey and as a page's key name, and both lookups must answer
// with the same action. A key known to one lookup and not the other fails here.
TEST(PlayerKeys, EachKeyAndItsPageNameGiveOneAction) {
    struct Case {
        PcKey key;
        const char* pageKey;
        PlayerAction action;
    };
    // Upper and lower case of a letter are separate keys, so both have a row. The last row is the
    // empty key with the empty name, which must fall through to None.
    const Case cases[] = {
        {character(' '), " ", PlayerAction::PauseOrResume},
        {pauseKey(), "Pause", PlayerAction::PauseOrResume},
        {scanCode(scan_code::LEFT), "ArrowLeft", PlayerAction::Back},
        {scanCode(scan_code::RIGHT), "ArrowRight", PlayerAction::Forward},
        {scanCode(scan_code::HOME), "Home", PlayerAction::ToStart},
        {scanCode(scan_code::END), "End", PlayerAction::ToEnd},
        {character(','), ",", PlayerAction::FrameBack},
        {character('.'), ".", PlayerAction::FrameForward},
        {character('s'), "s", PlayerAction::CycleSubtitles},
        {character('S'), "S", PlayerAction::CycleSubtitles},
        {scanCode(scan_code::F11), "F11", PlayerAction::ToggleFullscreen},
        {scanCode(scan_code::F12), "F12", PlayerAction::Screenshot},
        {character(27), "Escape", PlayerAction::EndShow},
        // The show's: everything else.
        {character('q'), "q", PlayerAction::None},
        {character(13), "Enter", PlayerAction::None},
        {scanCode(scan_code::UP), "ArrowUp", PlayerAction::None},
        {scanCode(scan_code::F1), "F1", PlayerAction::None},
        {{}, "", PlayerAction::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playerActionFor(c.key), c.action) << c.pageKey;
        EXPECT_EQ(playerActionForPageKey(c.pageKey), c.action) << c.pageKey;
    }
}

TEST(PlayerKeys, OnlyTheStepsRepeatWhenHeld) {
    for (const PlayerKeyBinding& binding : playerKeyTable()) {
        // Moving by a step can go on while a key is held. Repeating PauseOrResume would flip the
        // show back and forth, so it must give false here.
        const bool step = binding.action == PlayerAction::Back ||
                          binding.action == PlayerAction::Forward ||
                          binding.action == PlayerAction::FrameBack ||
                          binding.action == PlayerAction::FrameForward;
        EXPECT_EQ(actionRepeats(binding.action), step) << binding.pageKey;
    }
}

TEST(PlayerKeys, ThePagesTableIsTheSameTableAsJson) {
    const std::string json = playerKeysJson();
    std::set<std::string> names;
    for (const PlayerKeyBinding& binding : playerKeyTable()) {
        // The names are pasted in without escaping, so this match holds only while no name has a
        // quote or a backslash. Neither the order of the rows nor extra ones are checked.
        const std::string row = std::string("{\"key\":\"") + binding.pageKey + "\",\"action\":\"" +
                                playerActionName(binding.action) + "\"}";
        EXPECT_NE(json.find(row), std::string::npos) << row << " in " << json;
        // Two keys bound to one action add one name to the set. Two actions sharing a name would
        // merge too, leaving fewer than 11.
        names.insert(playerActionName(binding.action));
    }
    EXPECT_EQ(json.front(), '[');
    EXPECT_EQ(json.back(), ']');
    // Every action has a name of its own.
    EXPECT_EQ(names.size(), 11u);
    // An empty name could still be one of 11 different ones, so it is ruled out separately.
    EXPECT_EQ(names.count(""), 0u);
}

}  // namespace
}  // namespace frontend
