// TIME.TXT of the DOS program's /TIME: how many ticks late the show ended and
// the frames at which it fell further behind, from the tick of every present.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/present_times.h"

namespace {

std::string formatted(std::vector<uint32_t> ticks, int32_t count, uint32_t capacity = 4096) {
    const dos::PresentTimes times = {ticks.data(), static_cast<int32_t>(ticks.size()), count};
    std::string text(capacity, '\0');
    text.resize(dos::formatPresentTimes(times, text.data(), capacity));
    return text;
}

TEST(DosPresentTimes, SaysHowLateTheShowEndedAndWhereItFellBehind) {
    const struct {
        std::vector<uint32_t> ticks;
        const char* text;
    } cases[] = {
        // A tick a present, from whatever tick the first came at.
        {{1000, 1001, 1002, 1003}, "presents 4\nlate 0\n"},
        {{0, 1, 3, 4, 7}, "presents 5\nlate 3\nframe 2 late 1\nframe 4 late 3\n"},
        // The tick count wraps from 2^32 - 1 to 0 between two presents.
        {{0xFFFFFFFFu, 0, 2}, "presents 3\nlate 1\nframe 2 late 1\n"},
        {{}, "presents 0\nlate 0\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatted(c.ticks, static_cast<int32_t>(c.ticks.size())), c.text);
}

TEST(DosPresentTimes, MorePresentsThanKeptAndTooSmallATextEndAtALine) {
    // Six presents, four kept: the lateness is the last kept one's.
    EXPECT_EQ(formatted({5, 6, 8, 9}, 6), "presents 6\nlate 1\nframe 2 late 1\n");
    EXPECT_EQ(formatted({0, 2, 4}, 3, 20), "presents 3\nlate 2\n");
    EXPECT_EQ(formatted({0, 2, 4}, 3, 5), "");
    // A line that does not fit ends the text, though a shorter one might.
    EXPECT_EQ(formatted({0, 12345678, 12345679, 12345690}, 4, 40), "presents 4\nlate 12345687\n");
}

}  // namespace
