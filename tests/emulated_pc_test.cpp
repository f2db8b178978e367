// The emulated PC under the show: the DAC's port protocol, the keyboard queue,
// the tick hook and the tick times.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace {

class EmulatedPc : public ::testing::Test {
  protected:
    void SetUp() override { emulator::resetMachine(); }
    void TearDown() override { emulator::resetMachine(); }
};

TEST_F(EmulatedPc, DacTakesRedGreenBlueAndMovesToTheNextEntry) {
    pc::outPort(pc::PORT_DAC_WRITE_INDEX, 254);
    const uint8_t values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (uint8_t v : values)
        pc::outPort(pc::PORT_DAC_DATA, v);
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
    pc::outPort(pc::PORT_DAC_DATA, 0xFF);
    pc::outPort(pc::PORT_DAC_WRITE_INDEX, 20);  // leaves entry 10 with only its red written
    pc::outPort(pc::PORT_DAC_DATA, 0x40 | 5);
    pc::outPort(pc::PORT_DAC_DATA, 6);
    pc::outPort(pc::PORT_DAC_DATA, 7);
    const auto& dac = emulator::vgaState().dac;
    EXPECT_EQ(dac[30], 63);
    EXPECT_EQ(dac[60], 5);
    EXPECT_EQ(dac[61], 6);
    EXPECT_EQ(dac[62], 7);
    const emulator::VgaState before = emulator::vgaState();
    pc::outPort(0x3C0, 99);  // other ports do nothing
    EXPECT_EQ(before.dac, emulator::vgaState().dac);
    EXPECT_EQ(before.writePosition, emulator::vgaState().writePosition);
}

TEST_F(EmulatedPc, ModeSwitchClearsFrameMemoryAndAFrameIsOneBlockCopy) {
    uint8_t frame[pc::FRAME_MEMORY_BYTES];
    for (int i = 0; i < pc::FRAME_MEMORY_BYTES; ++i)
        frame[i] = static_cast<uint8_t>(i);
    pc::setVideoMode(pc::MODE_GRAPHICS);
    pc::copyToFrameMemory(frame, pc::FRAME_MEMORY_BYTES);
    EXPECT_EQ(emulator::vgaState().frameMemory[63999], static_cast<uint8_t>(63999));
    pc::setVideoMode(pc::MODE_GRAPHICS);
    EXPECT_EQ(emulator::vgaState().frameMemory[63999], 0);
    EXPECT_EQ(emulator::vgaState().mode, pc::MODE_GRAPHICS);
}

TEST_F(EmulatedPc, KeyboardGivesBytesInOrderAndKeysWithoutACharacterAsTwo) {
    EXPECT_FALSE(pc::keyWaiting());
    emulator::pushKey('a');
    emulator::pushScanCode(72);  // arrow up
    emulator::pushKey(27);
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
    EXPECT_EQ(count, 32);
    EXPECT_EQ(last, 'y');
}

std::atomic<int> showTicks{0};
pc::TickHandler chained = nullptr;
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
    EXPECT_EQ(emulator::ticksDelivered(), 7u);
}

TEST_F(EmulatedPc, TickTimesFollowThePitRateWithoutDrift) {
    EXPECT_EQ(emulator::tickTimeNanos(0), 0);
    EXPECT_EQ(emulator::tickTimeNanos(1),
              54'925'401);  // 65536 / 1193182 s, truncated to the nanosecond
    EXPECT_EQ(emulator::tickTimeNanos(1193182), 65536'000'000'000) << "exact after a whole cycle";
    EXPECT_EQ(emulator::tickTimeNanos(2415) / 1'000'000, 132'644) << "a whole show lasts 132.6 s";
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
    while (emulator::ticksDelivered() < 2)
        emulator::waitForInterrupt(100'000);
    emulator::pauseTicks();
    const uint64_t atPause = emulator::ticksDelivered();
    std::this_thread::sleep_for(400ms);  // more than 7 ticks' time
    EXPECT_LE(emulator::ticksDelivered(), atPause + 1) << "at most the tick that was under way";
    const uint64_t beforeResume = emulator::ticksDelivered();
    emulator::resumeTicks();
    std::this_thread::sleep_for(30ms);
    EXPECT_LE(emulator::ticksDelivered(), beforeResume + 1)
        << "the deadlines moved by the pause: the ticks it held back do not come in a burst";
    while (emulator::ticksDelivered() < beforeResume + 3)
        emulator::waitForInterrupt(100'000);
    EXPECT_FALSE(emulator::ticksPaused());
    emulator::stopTicks();
}

}  // namespace
