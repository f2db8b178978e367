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
    void SetUp() override { pc::resetMachine(); }
    void TearDown() override { pc::resetMachine(); }
};

TEST_F(EmulatedPc, DacTakesRedGreenBlueAndMovesToTheNextEntry) {
    pc::outPort(pc::PORT_DAC_WRITE_INDEX, 254);
    const uint8_t values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (uint8_t v : values)
        pc::outPort(pc::PORT_DAC_DATA, v);
    const auto& dac = pc::vgaState().dac;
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
    const auto& dac = pc::vgaState().dac;
    EXPECT_EQ(dac[30], 63);
    EXPECT_EQ(dac[60], 5);
    EXPECT_EQ(dac[61], 6);
    EXPECT_EQ(dac[62], 7);
    const pc::VgaState before = pc::vgaState();
    pc::outPort(0x3C0, 99);  // other ports do nothing
    EXPECT_EQ(before.dac, pc::vgaState().dac);
    EXPECT_EQ(before.writePosition, pc::vgaState().writePosition);
}

TEST_F(EmulatedPc, ModeSwitchClearsFrameMemoryAndAFrameIsOneBlockCopy) {
    uint8_t frame[pc::FRAME_MEMORY_BYTES];
    for (int i = 0; i < pc::FRAME_MEMORY_BYTES; ++i)
        frame[i] = static_cast<uint8_t>(i);
    pc::setVideoMode(pc::MODE_GRAPHICS);
    pc::copyToFrameMemory(frame, pc::FRAME_MEMORY_BYTES);
    EXPECT_EQ(pc::vgaState().frameMemory[63999], static_cast<uint8_t>(63999));
    pc::setVideoMode(pc::MODE_GRAPHICS);
    EXPECT_EQ(pc::vgaState().frameMemory[63999], 0);
    EXPECT_EQ(pc::vgaState().mode, pc::MODE_GRAPHICS);
}

TEST_F(EmulatedPc, KeyboardGivesBytesInOrderAndKeysWithoutACharacterAsTwo) {
    EXPECT_FALSE(pc::keyWaiting());
    pc::pushKey('a');
    pc::pushScanCode(72);  // arrow up
    pc::pushKey(27);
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
        pc::pushKey('x');
    pc::pushScanCode(59);  // does not fit: neither byte goes in
    pc::pushKey('y');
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
    pc::startTicks(pc::TickMode::Virtual);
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
    EXPECT_EQ(pc::ticksDelivered(), 7u);
}

TEST_F(EmulatedPc, TickTimesFollowThePitRateWithoutDrift) {
    EXPECT_EQ(pc::tickTimeNanos(0), 0);
    EXPECT_EQ(pc::tickTimeNanos(1), 54'925'401);  // 65536 / 1193182 s, truncated to the nanosecond
    EXPECT_EQ(pc::tickTimeNanos(1193182), 65536'000'000'000) << "exact after a whole cycle";
    EXPECT_EQ(pc::tickTimeNanos(2415) / 1'000'000, 132'644) << "a whole show lasts 132.6 s";
    for (uint64_t k = 1; k < 5000; ++k) {
        const int64_t step = pc::tickTimeNanos(k) - pc::tickTimeNanos(k - 1);
        ASSERT_TRUE(step == 54'925'401 || step == 54'925'402) << k;
    }
}

TEST_F(EmulatedPc, WhilePausedNoTickComesAndAfterwardsTheyGoOnOneAtATime) {
    pc::startTicks(pc::TickMode::Virtual);
    pc::pauseTicks();
    for (int i = 0; i < 3; ++i)
        pc::halt();
    EXPECT_EQ(pc::ticksDelivered(), 0u) << "virtual time stands still while paused";
    pc::resumeTicks();
    pc::halt();
    EXPECT_EQ(pc::ticksDelivered(), 1u);

    using namespace std::chrono_literals;
    pc::startTicks(pc::TickMode::RealTime);
    while (pc::ticksDelivered() < 2)
        pc::waitForInterrupt(100'000);
    pc::pauseTicks();
    const uint64_t atPause = pc::ticksDelivered();
    std::this_thread::sleep_for(400ms);  // more than 7 ticks' time
    EXPECT_LE(pc::ticksDelivered(), atPause + 1) << "at most the tick that was under way";
    const uint64_t beforeResume = pc::ticksDelivered();
    pc::resumeTicks();
    std::this_thread::sleep_for(30ms);
    EXPECT_LE(pc::ticksDelivered(), beforeResume + 1)
        << "the deadlines moved by the pause: the ticks it held back do not come in a burst";
    while (pc::ticksDelivered() < beforeResume + 3)
        pc::waitForInterrupt(100'000);
    EXPECT_FALSE(pc::ticksPaused());
    pc::stopTicks();
}

}  // namespace
