// The emulated PC under the show: the DAC's port protocol, the keyboard queue,
// the tick hook and the tick times.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace {

// Drives the emulated machine through the pc:: calls for ports, frame memory, keys and halts, and
// reads the outcome back on the emulator:: side: the VGA state, an attached monitor and the tick
// counters. The machine is global, so the fixture resets it before and after each test. The frame
// tests count writes against FRAME_BLOCKS, because a write moves on to another block and comes
// back to the first after a full round. The tick tests pick a mode first: in virtual mode a halt
// brings the tick, in real time the clock does.
class EmulatedPc : public ::testing::Test {
  protected:
    void SetUp() override { emulator::resetMachine(); }
    void TearDown() override { emulator::resetMachine(); }
};

TEST_F(EmulatedPc, DacTakesRedGreenBlueAndMovesToTheNextEntry) {
    // Starting at 254 makes nine writes cross the end of the table: 1 to 3 fill entry 254, 4 to 6
    // entry 255, and 7 to 9 land in entry 0.
    pc::outPort(pc::PORT_DAC_WRITE_INDEX, 254);
    const uint8_t values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (uint8_t v : values)
        pc::outPort(pc::PORT_DAC_DATA, v);
    // The table is flat, three bytes an entry: the red of entry n is at n * 3 and its blue at n *
    // 3 + 2.
    const auto& dac = emulator::vgaState().dac;
    EXPECT_EQ(dac[254 * 3], 1);
    EXPECT_EQ(dac[254 * 3 + 2], 3);
    EXPECT_EQ(dac[255 * 3], 4);
    EXPECT_EQ(dac[255 * 3 + 2], 6);
    EXPECT_EQ(dac[0], 7) << "the index wraps from 255 to 0";
    EXPECT_EQ(dac[2], 9);
}

TEST_F(EmulatedPc, DacKeepsSixBitsAndANewIndexRestartsTheCycle) {
    pc::outPort(pc::PORT_DAC_WRITE_INDEX, 10);
    // Only the low six bits stay, so 255 is read back as 63 from dac[30], the red of entry 10.
    pc::outPort(pc::PORT_DAC_DATA, 0xFF);
    pc::outPort(pc::PORT_DAC_WRITE_INDEX, 20);  // leaves entry 10 with only its red written
    // Bit 6 is dropped and 5 is left. It has to land in the red of entry 20, dac[60], not in the
    // green that the unfinished entry 10 was waiting for.
    pc::outPort(pc::PORT_DAC_DATA, 0x40 | 5);
    pc::outPort(pc::PORT_DAC_DATA, 6);
    pc::outPort(pc::PORT_DAC_DATA, 7);
    const auto& dac = emulator::vgaState().dac;
    EXPECT_EQ(dac[30], 63);
    EXPECT_EQ(dac[60], 5);
    EXPECT_EQ(dac[61], 6);
    EXPECT_EQ(dac[62], 7);
    // A copy, not a reference, so that it still holds the old state after the next write. The
    // write position is compared too: an ignored port must not advance the colour cycle.
    const emulator::VgaState before = emulator::vgaState();
    pc::outPort(0x3C0, 99);  // other ports do nothing
    EXPECT_EQ(before.dac, emulator::vgaState().dac);
    EXPECT_EQ(before.writePosition, emulator::vgaState().writePosition);
}

TEST_F(EmulatedPc, ModeSwitchClearsFrameMemoryAndAFrameIsOneBlockCopy) {
    uint8_t frame[pc::FRAME_MEMORY_BYTES];
    // The pattern repeats every 256 bytes, so the last byte, 63999 = 249 * 256 + 255, holds 255.
    // Being non-zero, it shows both that the copy reached the end and that the mode switch cleared
    // it.
    for (int i = 0; i < pc::FRAME_MEMORY_BYTES; ++i)
        frame[i] = static_cast<uint8_t>(i);
    pc::setVideoMode(pc::MODE_GRAPHICS);
    pc::copyToFrameMemory(frame, pc::FRAME_MEMORY_BYTES);
    EXPECT_EQ(emulator::vgaState().frameMemory()[63999], static_cast<uint8_t>(63999));
    // The mode is already this one; setting it again must clear the memory all the same.
    pc::setVideoMode(pc::MODE_GRAPHICS);
    EXPECT_EQ(emulator::vgaState().frameMemory()[63999], 0);
    EXPECT_EQ(emulator::vgaState().mode, pc::MODE_GRAPHICS);
}

// Keeps where each frame was shown, as a monitor that reads frames later does.
class HoldingMonitor : public emulator::Monitor {
  public:
    void modeSet(uint8_t) override {}
    void portWritten(uint16_t, uint8_t) override {}
    // Keeps the address and not the pixels, so a later look at it sees whatever the block holds by
    // then.
    void framePresented() override { shown.push_back(emulator::vgaState().frameMemory().data()); }
    void frameBlockReused(const uint8_t* block) override { reused.push_back(block); }
    void idle() override {}
    std::vector<const uint8_t*> shown;
    // In the order they were announced; a null pointer stands for all blocks at once, as a reset
    // announces them.
    std::vector<const uint8_t*> reused;
};

// Frames with neighbouring seeds differ in every byte: seed 1 starts 1, 8, 15 and seed 2 starts 2,
// 9, 16, both wrapping at 256.
std::vector<uint8_t> frameOf(uint8_t seed) {
    std::vector<uint8_t> frame(pc::FRAME_MEMORY_BYTES);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 7 + seed);
    return frame;
}

// Whatever writes frame memory next (a present, a partial copy, a mode
// switch), the frame a monitor was shown stays where it was, unchanged, until
// the monitor is told its block is used again.
TEST_F(EmulatedPc, AShownFrameStaysPutUntilItsBlockIsUsedAgain) {
    HoldingMonitor monitor;
    emulator::attachMonitor(&monitor);
    pc::setVideoMode(pc::MODE_GRAPHICS);
    const std::vector<uint8_t> first = frameOf(1), second = frameOf(2);
    pc::copyToFrameMemory(first.data(), pc::FRAME_MEMORY_BYTES);
    ASSERT_EQ(monitor.shown.size(), 1u);
    const uint8_t* held = monitor.shown[0];
    // Drops what was announced before the frame was held, so finding the held block in the list
    // later can only mean a reuse after that.
    monitor.reused.clear();
    // The held frame took one block, which leaves FRAME_BLOCKS - 1 writes before its turn comes
    // again. Counting from 1 makes the kinds of write take turns: full copy, partial copy, mode
    // switch.
    for (int write = 1; write < emulator::FRAME_BLOCKS; ++write) {
        switch (write % 3) {
            case 1:
                pc::copyToFrameMemory(second.data(), pc::FRAME_MEMORY_BYTES);
                break;
            case 2: {
                // A partial copy keeps the rest of the frame that was there.
                const std::vector<uint8_t> before(emulator::vgaState().frameMemory().begin(),
                                                  emulator::vgaState().frameMemory().end());
                // The source starts 5 bytes in but the destination is still the start of frame
                // memory: bytes 5 to 324 of the second frame land at 0 to 319.
                pc::copyToFrameMemory(second.data() + 5, 320);
                const auto now = emulator::vgaState().frameMemory();
                EXPECT_TRUE(std::equal(second.begin() + 5, second.begin() + 325, now.begin()));
                EXPECT_TRUE(std::equal(before.begin() + 320, before.end(), now.begin() + 320));
                break;
            }
            default:
                pc::setVideoMode(pc::MODE_GRAPHICS);
                EXPECT_EQ(std::ranges::count(emulator::vgaState().frameMemory(), 0),
                          pc::FRAME_MEMORY_BYTES);
                break;
        }
        EXPECT_NE(emulator::vgaState().frameMemory().data(), held) << write;
        EXPECT_TRUE(std::equal(first.begin(), first.end(), held)) << write;
        EXPECT_TRUE(std::ranges::find(monitor.reused, held) == monitor.reused.end()) << write;
    }
    // The next write uses the held frame's block again, and says so first.
    pc::setVideoMode(pc::MODE_TEXT);
    ASSERT_FALSE(monitor.reused.empty());
    EXPECT_EQ(monitor.reused.back(), held);
    EXPECT_EQ(emulator::vgaState().frameMemory().data(), held);

    // A reset gives every block back, all of frame memory 0.
    pc::copyToFrameMemory(first.data(), pc::FRAME_MEMORY_BYTES);
    emulator::resetMachine();
    EXPECT_EQ(monitor.reused.back(), nullptr);
    EXPECT_EQ(std::ranges::count(emulator::vgaState().frameMemory(), 0), pc::FRAME_MEMORY_BYTES);
    emulator::attachMonitor(nullptr);
}

// A copy of the VGA is a picture of it: later writes leave the copy's frame as it was.
TEST_F(EmulatedPc, ACopyOfTheVgaKeepsItsOwnFrame) {
    const std::vector<uint8_t> first = frameOf(3), second = frameOf(4);
    pc::copyToFrameMemory(first.data(), pc::FRAME_MEMORY_BYTES);
    const emulator::VgaState copy = emulator::vgaState();
    // Enough writes to go through every block once, so a copy that merely pointed into the
    // machine's blocks would show the second frame by now.
    for (int i = 0; i < emulator::FRAME_BLOCKS; ++i)
        pc::copyToFrameMemory(second.data(), pc::FRAME_MEMORY_BYTES);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), copy.frameMemory().begin()));
    EXPECT_NE(copy.frameMemory().data(), emulator::vgaState().frameMemory().data());
}

TEST_F(EmulatedPc, KeyboardGivesBytesInOrderAndKeysWithoutACharacterAsTwo) {
    EXPECT_FALSE(pc::keyWaiting());
    emulator::pushKey('a');
    emulator::pushScanCode(72);  // arrow up
    emulator::pushKey(27);
    // Three keys make four bytes: the arrow has no character and comes as a 0 followed by its scan
    // code.
    const uint8_t expected[] = {'a', 0, 72, 27};
    for (uint8_t byte : expected) {
        ASSERT_TRUE(pc::keyWaiting());
        EXPECT_EQ(pc::readKey(), byte);
    }
    EXPECT_FALSE(pc::keyWaiting());
    EXPECT_EQ(pc::readKey(), 0) << "reading an empty queue gives 0 and does not wait";
}

TEST_F(EmulatedPc, AFullKeyboardQueueDropsNewKeysWhole) {
    for (int i = 0; i < 31; ++i)
        emulator::pushKey('x');
    emulator::pushScanCode(59);  // does not fit: neither byte goes in
    emulator::pushKey('y');
    int count = 0;
    uint8_t last = 0;
    while (pc::keyWaiting()) {
        last = pc::readKey();
        ++count;
    }
    // The queue holds 32 bytes: 31 and the final y. Had the 0 of the scan code gone in alone, it
    // would have taken the last place and y would be missing.
    EXPECT_EQ(count, 32);
    EXPECT_EQ(last, 'y');
}

std::atomic<int> showTicks{0};
// Must be set before countingHandler is installed, since that handler calls it without a check.
pc::TickHandler chained = nullptr;
// Passes each tick on after counting it; without that the BIOS tick count would stand still while
// this handler is installed.
void countingHandler() {
    ++showTicks;
    chained();
}

TEST_F(EmulatedPc, VirtualTicksComeAtEveryHaltAndReachTheHandlerItReplaced) {
    emulator::startTicks(emulator::TickMode::Virtual);
    EXPECT_EQ(pc::biosTickCount(), 0u);
    pc::halt();
    EXPECT_EQ(pc::biosTickCount(), 1u) << "the default handler counts ticks";
    showTicks = 0;
    chained = pc::getTickVector();
    pc::setTickVector(&countingHandler);
    for (int i = 0; i < 5; ++i)
        pc::halt();
    EXPECT_EQ(showTicks, 5);
    EXPECT_EQ(pc::biosTickCount(), 6u);
    pc::setTickVector(chained);
    pc::halt();
    EXPECT_EQ(showTicks, 5);
    // One tick before the handler was installed, five under it and one after it was taken out.
    EXPECT_EQ(emulator::ticksDelivered(), 7u);
}

TEST_F(EmulatedPc, TickTimesFollowThePitRateWithoutDrift) {
    EXPECT_EQ(emulator::tickTimeNanos(0), 0);
    EXPECT_EQ(emulator::tickTimeNanos(1),
              54'925'401);  // 65536 / 1193182 s, truncated to the nanosecond
    EXPECT_EQ(emulator::tickTimeNanos(1193182), 65536'000'000'000) << "exact after a whole cycle";
    EXPECT_EQ(emulator::tickTimeNanos(2415) / 1'000'000, 132'644) << "a whole show lasts 132.6 s";
    // The exact period lies between these two values. Truncating each time from the start, not
    // each step, keeps the error under a nanosecond however large k grows.
    for (uint64_t k = 1; k < 5000; ++k) {
        const int64_t step = emulator::tickTimeNanos(k) - emulator::tickTimeNanos(k - 1);
        ASSERT_TRUE(step == 54'925'401 || step == 54'925'402) << k;
    }
}

TEST_F(EmulatedPc, WhilePausedNoTickComesAndAfterwardsTheyGoOnOneAtATime) {
    emulator::startTicks(emulator::TickMode::Virtual);
    emulator::pauseTicks();
    for (int i = 0; i < 3; ++i)
        pc::halt();
    EXPECT_EQ(emulator::ticksDelivered(), 0u) << "virtual time stands still while paused";
    emulator::resumeTicks();
    pc::halt();
    EXPECT_EQ(emulator::ticksDelivered(), 1u);

    using namespace std::chrono_literals;
    emulator::startTicks(emulator::TickMode::RealTime);
    // Makes sure real ticks are flowing before the pause, or the standstill would prove nothing.
    while (emulator::ticksDelivered() < 2)
        emulator::waitForInterrupt(100'000);
    emulator::pauseTicks();
    const uint64_t atPause = emulator::ticksDelivered();
    std::this_thread::sleep_for(400ms);  // more than 7 ticks' time
    EXPECT_LE(emulator::ticksDelivered(), atPause + 1) << "at most the tick that was under way";
    // Read again, because the tick under way at the pause may have arrived since.
    const uint64_t beforeResume = emulator::ticksDelivered();
    emulator::resumeTicks();
    // Shorter than one tick of about 55 ms, so at most one deadline can fall within it.
    std::this_thread::sleep_for(30ms);
    EXPECT_LE(emulator::ticksDelivered(), beforeResume + 1)
        << "the deadlines moved by the pause: the ticks it held back do not come in a burst";
    while (emulator::ticksDelivered() < beforeResume + 3)
        emulator::waitForInterrupt(100'000);
    EXPECT_FALSE(emulator::ticksPaused());
    emulator::stopTicks();
}

}  // namespace
