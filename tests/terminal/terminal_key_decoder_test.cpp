// Terminal key bytes to PC key bytes: escape sequences become 0 and a scan
// code, and a lone ESC is told from the start of a sequence by time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/terminal/key_decoder.h"

namespace {

using terminal::Key;
using terminal::KeyDecoder;

// The expiry checks are written relative to this value and follow it if it changes. The test that
// feeds a sequence in pieces uses fixed times instead, so it needs a timeout longer than its 10 ms
// gaps.
constexpr int64_t TIMEOUT = terminal::LONE_ESCAPE_MICROS;

Key byte(uint8_t b) {
    return frontend::character(b);
}
Key scan(uint8_t s) {
    return frontend::scanCode(s);
}

// Returns only the keys that this feed completed. An unfinished sequence stays in the decoder for
// the next call, and the time is the caller's number, so no test has to sleep.
std::vector<Key> decodeAll(KeyDecoder& decoder, const std::string& bytes, int64_t now) {
    std::vector<Key> keys;
    decoder.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now, keys);
    return keys;
}

// Uses a fresh decoder that is never expired, so it suits only input whose keys come out on the
// feed itself; a lone ESC would give an empty list here.
std::vector<Key> decodeAll(const std::string& bytes) {
    KeyDecoder decoder;
    return decodeAll(decoder, bytes, 0);
}

TEST(TerminalKeys, SequencesOfArrowEditingAndFunctionKeysBecomeScanCodes) {
    struct Case {
        const char* name;
        std::string bytes;
        uint8_t scanCode;
    };
    // Modifiers do not change the result: ESC [1;5D gives 75 just as ESC [D does. Neither column
    // runs evenly: 15 is F5 but 17 is F6, and the scan codes jump from 68 for F10 to 133 for F11.
    const Case cases[] = {
        {"up", "\x1b[A", 72},
        {"down", "\x1b[B", 80},
        {"right", "\x1b[C", 77},
        {"left", "\x1b[D", 75},
        {"up, application mode", "\x1bOA", 72},
        {"ctrl-left", "\x1b[1;5D", 75},
        {"home", "\x1b[H", 71},
        {"end", "\x1bOF", 79},
        {"home, vt220", "\x1b[1~", 71},
        {"insert", "\x1b[2~", 82},
        {"delete", "\x1b[3~", 83},
        {"end, vt220", "\x1b[4~", 79},
        {"page up", "\x1b[5~", 73},
        {"page down", "\x1b[6~", 81},
        {"home, rxvt", "\x1b[7~", 71},
        {"f1", "\x1bOP", 59},
        {"f4", "\x1bOS", 62},
        {"shift-f1", "\x1b[1;2P", 59},
        {"f1, rxvt", "\x1b[11~", 59},
        {"f5", "\x1b[15~", 63},
        {"f6", "\x1b[17~", 64},
        {"f10", "\x1b[21~", 68},
        {"f11", "\x1b[23~", 133},
        {"f12", "\x1b[24~", 134},
        {"ctrl-f12", "\x1b[24;5~", 134},
        {"f1, linux", "\x1b[[A", 59},
        {"f5, linux", "\x1b[[E", 63},
    };
    for (const Case& c : cases) {
        // Comparing the whole vector also catches parameter bytes that leak out as characters
        // after the scan code.
        EXPECT_EQ(decodeAll(c.bytes), std::vector<Key>{scan(c.scanCode)}) << c.name;
    }
}

TEST(TerminalKeys, CharactersPassThroughAndBackspaceIsThePcs) {
    EXPECT_EQ(decodeAll("a\r 9"), (std::vector<Key>{byte('a'), byte('\r'), byte(' '), byte('9')}));
    EXPECT_EQ(decodeAll("\x7f"), std::vector<Key>{byte(8)});
    EXPECT_EQ(decodeAll("\x03\x1a"), (std::vector<Key>{byte(3), byte(26)}));
    // The two UTF-8 bytes of one accented letter come out as two keys; the decoder does not join
    // them.
    EXPECT_EQ(decodeAll("\xc3\xa9"), (std::vector<Key>{byte(0xc3), byte(0xa9)}));
}

TEST(TerminalKeys, ALoneEscapeIsTheEscKeyOnceItsTimeIsUp) {
    KeyDecoder decoder;
    EXPECT_TRUE(decodeAll(decoder, "\x1b", 1000).empty());
    ASSERT_TRUE(decoder.deadline().has_value());
    EXPECT_EQ(*decoder.deadline(), 1000 + TIMEOUT);
    std::vector<Key> keys;
    // The deadline itself counts as expired: one microsecond earlier gives nothing, the exact time
    // gives ESC.
    decoder.expire(1000 + TIMEOUT - 1, keys);
    EXPECT_TRUE(keys.empty());
    decoder.expire(1000 + TIMEOUT, keys);
    EXPECT_EQ(keys, std::vector<Key>{byte(27)});
    EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(TerminalKeys, ASequenceMayArriveInPiecesWithinTheTimeout) {
    KeyDecoder decoder;
    EXPECT_TRUE(decodeAll(decoder, "\x1b", 0).empty());
    EXPECT_TRUE(decodeAll(decoder, "[1;", 10'000).empty());
    std::vector<Key> keys;
    decoder.expire(20'000, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(decodeAll(decoder, "5A", 30'000), std::vector<Key>{scan(72)});
}

TEST(TerminalKeys, EscapeTwiceIsOneEscNowAndOneThatWaits) {
    KeyDecoder decoder;
    // The second ESC shows that the first began no sequence, so the first comes out without
    // waiting. The second is held and becomes the start of the Down sequence fed next.
    EXPECT_EQ(decodeAll(decoder, "\x1b\x1b", 0), std::vector<Key>{byte(27)});
    EXPECT_EQ(decodeAll(decoder, "[B", 5'000), std::vector<Key>{scan(80)});
    EXPECT_EQ(decodeAll(decoder, "\x1b\x1b[A", 9'000), (std::vector<Key>{byte(27), scan(72)}));
}

TEST(TerminalKeys, NoSequenceEverGivesEsc) {
    // Unknown sequences (focus reports, a cut-off one, Alt with a key) must not end the show.
    KeyDecoder decoder;
    EXPECT_TRUE(decodeAll(decoder, "\x1b[I\x1b[O\x1b[200~", 0).empty());
    // Alt with a key arrives as ESC and the key: the ESC is dropped and the key kept.
    EXPECT_EQ(decodeAll(decoder, "\x1bx", 0), std::vector<Key>{byte('x')});
    EXPECT_TRUE(decodeAll(decoder, "\x1b[1;", 0).empty());
    std::vector<Key> keys;
    // Unlike a lone ESC, a sequence already begun expires without giving a key. It must also be
    // forgotten, or the q fed next would be taken as part of it.
    decoder.expire(TIMEOUT, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(decodeAll(decoder, "q", TIMEOUT), std::vector<Key>{byte('q')});
    // A new ESC cuts a sequence short; only the new one counts.
    EXPECT_EQ(decodeAll(decoder, "\x1b[2\x1b[C", 0), std::vector<Key>{scan(77)});
}

}  // namespace
