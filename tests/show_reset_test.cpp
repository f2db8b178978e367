// Several shows in one process, as tests, benchmarks and seeking run them:
// after resetShow and emulator::resetMachine the show starts as the program does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "frontends/common/show_host.h"
#include "platform/emulated/emulator.h"

namespace {

// One FNV-1a hash of the picture and colours of every presented frame.
class FrameHasher : public emulator::Monitor {
  public:
    void modeSet(uint8_t) override {}
    void portWritten(uint16_t, uint8_t) override {}
    void idle() override {}
    void framePresented() override {
        const emulator::VgaState& vga = emulator::vgaState();
        uint64_t hash = 1469598103934665603u;
        const auto add = [&](const uint8_t* bytes, size_t n) {
            for (size_t i = 0; i < n; ++i)
                hash = (hash ^ bytes[i]) * 1099511628211u;
        };
        add(vga.frameMemory().data(), vga.frameMemory().size());
        add(vga.dac.data(), vga.dac.size());
        frames.push_back(hash);
    }
    std::vector<uint64_t> frames;
};

// The whole show on virtual time, in this process, on the project's pictures.
std::vector<uint64_t> playHere() {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::string(KELVINOS_SOURCE_DIR) + "/data");
    emulator::resetMachine();
    FrameHasher monitor;
    frontend::PlayOptions options;
    options.stopSignals = false;
    EXPECT_EQ(frontend::playShow(monitor, emulator::TickMode::Virtual, options), 0);
    std::filesystem::current_path(previous);
    return monitor.frames;
}

TEST(ResetShow, ASecondShowInOneProcessIsTheFirstAgain) {
    kelvinos::resetShow();
    const std::vector<uint64_t> first = playHere();
    ASSERT_EQ(first.size(), static_cast<size_t>(kelvinos::SHOW_FRAMES));

    // Without the reset the show goes on from where the last one ended: the
    // script is over, so only the 15 frames of the end are left.
    EXPECT_EQ(playHere().size(), static_cast<size_t>(kelvinos::DIMMING_STEPS));

    kelvinos::resetShow();
    EXPECT_TRUE(playHere() == first);
    kelvinos::resetShow();
}

}  // namespace
