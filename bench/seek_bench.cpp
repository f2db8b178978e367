// What a player's start or seek costs: the show run again from its start on
// virtual time, unseen, up to the frame asked for, until the monitor sees it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/show_entry.h"
#include "frontends/common/show_host.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"

namespace {

// Ends the show as soon as it shows its first frame.
class FirstFrameMonitor : public emulator::Monitor {
  public:
    long firstShown = -1;
    void modeSet(uint8_t) override {}
    void portWritten(uint16_t, uint8_t) override {}
    void framePresented() override {}
    void idle() override {
        if (firstShown < 0 && frontend::shownFrame() >= 0) {
            firstShown = frontend::shownFrame();
            emulator::requestStop(0);
        }
    }
};

// The time from the player's start to frame N on the monitor (the last frame
// is the end, and shows without a wait: 2413 is the last a monitor waits on).
void BM_StartAtFrame(benchmark::State& state) {
    const long frame = state.range(0);
    const std::filesystem::path previous = std::filesystem::current_path();
    if (chdir(KELVINOS_DATA_DIR) != 0)
        std::abort();
    // The show's closing banner goes on standard output, which the results share.
    std::fflush(stdout);
    const int results = dup(1);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    frontend::PlayOptions options;
    options.stopSignals = false;
    options.startFrame = frame;
    for (auto _ : state) {
        emulator::resetMachine();
        kelvinos::resetShow();
        FirstFrameMonitor monitor;
        frontend::playShow(monitor, emulator::TickMode::Virtual, options);
        if (monitor.firstShown != frame) {
            state.SkipWithError("the monitor saw another frame first");
            break;
        }
    }
    std::fflush(stdout);
    dup2(results, 1);
    close(quiet);
    close(results);
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_StartAtFrame)
    ->ArgName("frame")
    ->Arg(0)
    ->Arg(1092)  // 60 s in
    ->Arg(kelvinos::SHOW_FRAMES - 2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
