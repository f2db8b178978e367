// The DOS program's own logic, compiled for the host: its heap, its command
// tail, the machine check at start-up, and the check mode's records, which must
// be the emulated PC's digest records for the same events.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/check_options.h"
#include "platform/dos/digest_log.h"
#include "platform/dos/heap.h"
#include "platform/dos/machine_check.h"
#include "tests/program_runner.h"
#include "tests/show_digests.h"

namespace {

using namespace testing_support;

// The five sizes add up to 131472 of the region's 140000 bytes, so at most 8528 are left, less the
// headers. That is why the later request for 20000 must fail while these five succeed.
TEST(DosHeap, GivesTheShowsFiveBlocksAndRefusesWhatDoesNotFit) {
    // The alignment is needed by the last check, which expects the first block at exactly region +
    // 8, after its header.
    alignas(8) static uint8_t region[140000];
    dos::heapInit(region, sizeof region);
    std::vector<uint8_t*> blocks;
    for (uint32_t size : {1800u, 64000u, 1000u, 672u, 64000u}) {
        auto* block = static_cast<uint8_t*>(dos::heapAllocate(size));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
        EXPECT_GE(block, region);
        EXPECT_LE(block + size, region + sizeof region);
        // Each block is filled with its own index, so a later block reaching over the start of an
        // earlier one changes the byte compared below.
        std::memset(block, static_cast<int>(blocks.size()), size);
        blocks.push_back(block);
    }
    // No overlap: each block still holds what was written into it.
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i][0], i);
    EXPECT_EQ(dos::heapAllocate(20000), nullptr);
    // Adding a header or rounding up in 32 bits would wrap this size to a small one, which would
    // seem to fit.
    EXPECT_EQ(dos::heapAllocate(0xFFFFFFFFu), nullptr);

    // Freed in the show's order, the neighbours join: one block as large as both.
    dos::heapRelease(blocks[0]);
    dos::heapRelease(blocks[1]);
    dos::heapRelease(region + 3);  // never given out: ignored
    dos::heapRelease(nullptr);
    // 65000 bytes fit neither in the second block's 64000 nor in the free tail of under 8528, only
    // in the first two blocks joined (1800 + 64000 = 65800).
    auto* joined = static_cast<uint8_t*>(dos::heapAllocate(65000));
    EXPECT_EQ(joined, blocks[0]);
    dos::heapRelease(joined);
    // The joined block went back just before, so after this loop nothing is in use and the whole
    // region can be asked for at once.
    for (size_t i = 2; i < blocks.size(); ++i)
        dos::heapRelease(blocks[i]);
    // All joined again: one block as large as the region, less its header.
    EXPECT_EQ(dos::heapAllocate(sizeof region - 64), region + 8);
}

TEST(DosHeap, TooLittleMemoryLeavesNothingToGive) {
    alignas(8) static uint8_t region[64];
    // With no bytes, or only a few, taking the header off the size must not go below zero and wrap
    // to a huge free block.
    for (uint32_t size : {0u, 7u, 20u}) {
        dos::heapInit(region, size);
        EXPECT_EQ(dos::heapAllocate(1), nullptr) << size;
    }
    // From region + 3 the next multiple of 8 is region + 8, which leaves 35 of the 40 bytes. The
    // bound below is region + 43, the end of the memory handed over, not of the 64-byte array.
    dos::heapInit(region + 3, 40);  // misaligned start: moved up, still inside
    auto* block = static_cast<uint8_t*>(dos::heapAllocate(8));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
    EXPECT_LE(block + 8, region + 43);
}

// The argument is the processor's machine status word. Its bit 0 means protected mode, which a DOS
// program sees set only when it runs in virtual 8086 mode, so 0x0000 and 0xFFF0 pass while 0x0001,
// 0x0011 and 0xFFFF are refused.
TEST(DosStartUp, RefusesVirtual8086ModeOnlyWithItsOneLineMessage) {
    EXPECT_EQ(dos::machineRefusal(0x0000), nullptr);
    EXPECT_EQ(dos::machineRefusal(0xFFF0), nullptr);  // a 286's unused bits set
    for (uint16_t msw : {0x0001, 0x0011, 0xFFFF}) {
        const char* message = dos::machineRefusal(msw);
        ASSERT_NE(message, nullptr) << msw;
        const std::string text = message;
        EXPECT_NE(text.find("virtual 8086"), std::string::npos) << text;
        // The first newline must also be the last character, which rules out both a second line
        // and a missing line end.
        EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
        EXPECT_LE(text.size() - 1, 79u) << "wraps on an 80-column screen: " << text;
    }
}

struct TailCase {
    const char* tail;
    bool ok;
    const char* messageNames;  // for failures: what the message must mention
};

// Switches are read in either letter case and in any order relative to /CHECK in these cases. A
// key byte stops at 255, so 256 is refused, and /KEY without /CHECK must be answered by naming the
// missing /CHECK, not the switch that was typed.
TEST(DosCommandTail, ReadsTheCheckSwitchesAndNamesWhatIsWrong) {
    const TailCase cases[] = {
        {"", true, ""},
        {"   ", true, ""},
        {" /check", true, ""},
        {" /CHECK /KEY:500:27 /key:0:0", true, ""},
        {" /CHECK /CTRLC:100", true, ""},
        {" /CHECK /BREAK:7", true, ""},
        {" /?", true, ""},
        {" /time /CHECK", true, ""},
        {" /TIME:5", false, "/TIME:5"},
        {" /BOGUS", false, "/BOGUS"},
        {" game", false, "game"},
        {" /CHECKS", false, "/CHECKS"},
        {" /CHECK:1", false, "/CHECK:1"},
        {" /KEY:5:27", false, "/CHECK"},
        {" /CHECK /KEY:5", false, "/KEY:5"},
        {" /CHECK /KEY:5:", false, "/KEY:5:"},
        {" /CHECK /KEY:5:256", false, "/KEY:5:256"},
        {" /CHECK /KEY::27", false, "/KEY::27"},
        {" /CHECK /KEY:5:2x", false, "/KEY:5:2x"},
        {" /CHECK /KEY:99999999999:1", false, "/KEY:99999999999:1"},
        {" /CHECK /CTRLC", false, "/CTRLC"},
        {" /CHECK /BREAK:-1", false, "/BREAK:-1"},
    };
    for (const TailCase& c : cases) {
        dos::CheckOptions options;
        char message[96];
        // The fill leaves no zero byte behind, so a terminator found below was written by the
        // parser. That is asserted before the buffer is read as a string, which would otherwise
        // run past its end.
        std::memset(message, 'x', sizeof message);
        const bool ok = dos::parseCommandTail(c.tail, static_cast<int>(std::strlen(c.tail)),
                                              options, message, sizeof message);
        EXPECT_EQ(ok, c.ok) << "\"" << c.tail << "\"";
        if (!c.ok) {
            ASSERT_NE(std::memchr(message, '\0', sizeof message), nullptr) << c.tail;
            EXPECT_NE(std::string(message).find(c.messageNames), std::string::npos)
                << c.tail << ": " << message;
        }
    }
    dos::CheckOptions options;
    char message[96];
    const char tail[] = " /CHECK /KEY:500:27 /KEY:501:0 /CTRLC:100 /BREAK:200";
    // The length is passed without the array's final zero, since a DOS command tail is counted
    // rather than zero-terminated.
    ASSERT_TRUE(dos::parseCommandTail(tail, sizeof tail - 1, options, message, sizeof message));
    EXPECT_TRUE(options.check);
    ASSERT_EQ(options.keyCount, 2);
    EXPECT_EQ(options.keys[0].frame, 500);
    EXPECT_EQ(options.keys[0].byte, 27);
    EXPECT_EQ(options.keys[1].frame, 501);
    EXPECT_EQ(options.ctrlCFrame, 100);
    EXPECT_EQ(options.ctrlBreakFrame, 200);
    // A message buffer too small is cut, never overrun.
    char small[8];
    std::memset(small, 'x', sizeof small);
    // The limit of 6 is less than the real 8 bytes: five characters and the terminator fill
    // indexes 0 to 5, and the 'x' at index 6 shows that nothing went past the limit.
    EXPECT_FALSE(dos::parseCommandTail(" /BOGUS", 7, options, small, 6));
    EXPECT_EQ(std::strlen(small), 5u);
    EXPECT_EQ(small[6], 'x');
}

TEST(DosCommandTail, TheHelpFitsAnEightyColumnScreen) {
    std::istringstream help(dos::CHECK_USAGE);
    int count = 0;
    for (std::string line; std::getline(help, line); ++count)
        EXPECT_LE(line.size(), 79u) << line;
    // Without this, an empty help text would pass, as the loop would have no line to measure.
    EXPECT_GT(count, 3);
}

// Relies on each record ending in a newline: after the last one, `at` equals the text's size and
// the loop stops.
std::vector<std::string> lines(const dos::DigestLog& log) {
    std::vector<std::string> result;
    std::string text(log.text, log.length);
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        result.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return result;
}

// Feeds the renderer's trace of a run, event by event, into the DOS program's log.
std::vector<std::string> logOfTrace(const Trace& trace, dos::DigestLog& log,
                                    std::vector<char>& text) {
    // The log writes into the caller's `text`, which must outlive it; the lines returned are
    // copies.
    dos::logStart(log, text.data(), static_cast<uint32_t>(text.size()));
    for (const TraceEvent& e : trace.events) {
        switch (e.kind) {
            case TraceEvent::Mode:
                dos::logMode(log, e.value);
                break;
            case TraceEvent::Port:
                dos::logPort(log, e.port, e.value);
                break;
            case TraceEvent::Present:
                dos::logPresent(log, trace.frame(e), 64000);
                break;
            case TraceEvent::Key:
                dos::logKey(log, e.value);
                break;
            default:
                break;
        }
    }
    dos::logFinish(log);
    return lines(log);
}

TEST(DosCheckLog, GivesTheEmulatedPcsRecordsForTheWholeShow) {
    TemporaryDirectory dir;
    // Key byte 65 is not ESC, so the trace gets a key event while the show still runs to its end.
    const ProgramResult result =
        runProgram(rendererPath(), {"--data", std::string(KELVINOS_SOURCE_DIR) + "/data", "--key",
                                    "2000:65", "--trace", dir.file("trace.bin")});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const Trace trace = readTrace(dir.file("trace.bin"));
    static dos::DigestLog log;
    std::vector<char> text(200 * 1024);
    std::vector<std::string> logged = logOfTrace(trace, log, text);
    EXPECT_FALSE(log.overflowed);
    // The colour-register lines are the DOS log's own; the rest is the same list.
    std::vector<std::string> withoutColours;
    for (const std::string& line : logged) {
        if (line[0] != 'C')
            withoutColours.push_back(line);
    }
    EXPECT_EQ(withoutColours, showDigests(trace));
    // One colour line for each present: the script's 2400 frames and the 15 dimming steps after
    // them.
    EXPECT_EQ(logged.size() - withoutColours.size(), 2415u);
}

// A load of all 256 entries, 1280 port writes, is folded into a single L line with the digest of
// its 768 bytes. Writes that do not belong to one must come out singly as O lines, in their place
// among the other records.
TEST(DosCheckLog, KeepsStrayPortWritesAndSeesLoadsAfterThem) {
    static dos::DigestLog log;
    std::vector<char> text(4096);
    dos::logStart(log, text.data(), static_cast<uint32_t>(text.size()));
    dos::logPort(log, 0x3C6, 0xFF);
    dos::logPort(log, 0x3C8, 7);  // a load must start at entry 0
    dos::logPort(log, 0x3C9, 1);
    uint8_t palette[768];
    for (int entry = 0; entry < 256; ++entry) {
        dos::logPort(log, 0x3C6, 0xFF);
        dos::logPort(log, 0x3C8, static_cast<uint8_t>(entry));
        for (int c = 0; c < 3; ++c) {
            // Masking to six bits keeps the values within what the DAC holds, so the palette can
            // be compared byte for byte with the log's copy of the registers.
            palette[entry * 3 + c] = static_cast<uint8_t>((entry + c) & 63);
            dos::logPort(log, 0x3C9, palette[entry * 3 + c]);
        }
    }
    // This write looks like the start of another load, but a present follows, so it must appear as
    // an O line ahead of the P line.
    dos::logPort(log, 0x3C6, 0xFF);
    const uint8_t frame[4] = {1, 2, 3, 4};
    dos::logPresent(log, frame, sizeof frame);
    dos::logFinish(log);
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx",
                  static_cast<unsigned long long>(dos::fnv1a(palette, sizeof palette)));
    // O lines give port and value in decimal: 966 is 0x3C6, 968 is 0x3C8 and 969 is 0x3C9.
    const std::vector<std::string> expected = {
        "O 966 255",
        "O 968 7",
        "O 969 1",
        std::string("L ") + digest,
        "O 966 255",
        "P " + testing_support::digest(frame, sizeof frame),
        "C " + testing_support::digest(log.dac, sizeof log.dac)};
    EXPECT_EQ(lines(log), expected);
    EXPECT_EQ(std::memcmp(log.dac, palette, sizeof palette), 0);
}

TEST(DosCheckLog, AFullLogSaysSoInsteadOfWritingPastItsEnd) {
    static dos::DigestLog log;
    std::vector<char> text(40, '#');
    // The log is told of 30 bytes of the 40, so the last ten '#' show whether it wrote beyond its
    // capacity.
    dos::logStart(log, text.data(), 30);
    for (int i = 0; i < 10; ++i)
        dos::logKey(log, 27);
    EXPECT_TRUE(log.overflowed);
    EXPECT_EQ(log.length, 30u);
    EXPECT_EQ(std::string(text.data() + 30, 10), std::string(10, '#'));
}

}  // namespace
