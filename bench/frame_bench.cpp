// The cost of one frame of the show at representative clock values, beside
// the floor every frame pays: two plain copies of 64,000 bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/show.h"
#include "frontends/common/show_host.h"
#include "frontends/render/trace_writer.h"
#include "frontends/render/tracing_monitor.h"
#include "graphics/display.h"
#include "graphics/overlay.h"
#include "graphics/pcx_loader.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"
#include "script/opening_scene.h"
#include "script/show_clock.h"
#include "walkers/walkers.h"

namespace {

using namespace kelvinos;

std::vector<uint8_t> scene(FRAME_BYTES), back(FRAME_BYTES), video(FRAME_BYTES);
std::vector<uint8_t> walkerBytes(WALKER_SHEET_BYTES), bottleBytes(BOTTLE_SHEET_BYTES);
std::vector<Walker> walkerRecords(WALKER_CAPACITY);
std::vector<uint8_t> overlayBytes(OVERLAY_BYTES), wideSheetBytes(WIDE_WALKER_SHEET_BYTES);
Palette sceneryPalette;

std::string picture(const char* name) {
    return std::string(KELVINOS_DATA_DIR) + "/" + name;
}

void loadPicture(const char* name, uint8_t* destination, uint16_t length) {
    if (loadPcx(picture(name).c_str(), destination, length) != PCX_LOADED) {
        std::fprintf(stderr, "frame_bench: cannot load %s\n", picture(name).c_str());
        std::exit(1);
    }
}

// The show as its frame loop finds it before the first frame, on this file's
// buffers. Each benchmark sets it up afresh: another one (the whole show) may
// have run in between and left the show's globals reset or freed.
void prepareShow() {
    static const bool loaded = [] {
        loadPicture("KELV2.PCX", walkerBytes.data(), WALKER_SHEET_BYTES);
        loadPicture("GARRA.PCX", bottleBytes.data(), BOTTLE_SHEET_BYTES);
        loadPicture("SCEN2.PCX", scene.data(), FRAME_BYTES);
        std::memcpy(sceneryPalette, currentPalette, sizeof(Palette));
        return true;
    }();
    (void)loaded;
    resetShow();
    sceneImage = scene.data();
    backBuffer = back.data();
    walkerSheet = walkerBytes.data();
    bottleSheet = bottleBytes.data();
    walkers = walkerRecords.data();
    overlayBlock = overlayBytes.data();
    wideWalkerSheet = wideSheetBytes.data();
    std::memcpy(currentPalette, sceneryPalette, sizeof(Palette));
    std::memcpy(savedPalette, sceneryPalette, sizeof(Palette));
    placeWalkers();
}

// Takes the show's effects and shows nothing; a palette load in one call, as
// the renderer takes it.
class NoMonitor : public emulator::Monitor {
  public:
    void modeSet(uint8_t) override {}
    void portWritten(uint16_t, uint8_t) override {}
    bool takesColourRuns() const override { return true; }
    void framePresented() override {}
    void idle() override {}
};

// The trace written to /dev/null, as the renderer's `--trace` writes it.
struct NullTrace {
    NullTrace() : sink(open("/dev/null", O_WRONLY)), trace(sink, emulator::FRAME_BLOCKS) {}
    ~NullTrace() {
        trace.flush();
        close(sink);
    }
    int sink;
    render::TraceWriter trace;
};

// Traces the show's effects there; the trace is made before the monitor that uses it.
class TraceMonitor : private NullTrace, public render::TracingMonitor {
  public:
    TraceMonitor() : TracingMonitor(trace) {}
};

void BM_FloorTwoFrameCopies(benchmark::State& state) {
    prepareShow();
    for (auto _ : state) {
        std::memcpy(back.data(), scene.data(), FRAME_BYTES);
        benchmark::ClobberMemory();
        std::memcpy(video.data(), back.data(), FRAME_BYTES);
        benchmark::ClobberMemory();
    }
    // The machine's memcpy speed on blocks that stay in its caches: the
    // figure that sets every ratio to this floor.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * FRAME_BYTES);
}
BENCHMARK(BM_FloorTwoFrameCopies);

// One frame as the loop composes it: scenery, 30 walkers, the script, the
// present, with a monitor attached as every front end has one, so that each
// port write of a palette load reaches it. The show is first run up to the
// clock, so that the walkers stand where they stand in that frame (at 300,
// 960 and 1500 three walk and the rest still fall far above the picture) and
// the captions' overlay holds that frame's set, and each run starts from there
// again: 30 walker records copied back, about 1 % of the floor.
void composeFramesAt(benchmark::State& state, emulator::Monitor& monitor) {
    prepareShow();
    emulator::attachMonitor(&monitor);
    const auto clock = static_cast<int16_t>(state.range(0));
    while (showClock < clock)
        composeFrame();
    std::vector<Walker> walkersAtClock(walkers, walkers + ACTIVE_WALKERS);
    for (auto _ : state) {
        std::memcpy(walkers, walkersAtClock.data(), ACTIVE_WALKERS * sizeof(Walker));
        showClock = clock;
        composeFrame();
        presentFrame();
        benchmark::ClobberMemory();
    }
    emulator::attachMonitor(nullptr);
}

void BM_ComposeFrame(benchmark::State& state) {
    NoMonitor monitor;
    composeFramesAt(state, monitor);
}

// The same through the trace's writer, as `kelvinos2-render --trace /dev/null`.
void BM_ComposeFrameTraced(benchmark::State& state) {
    TraceMonitor monitor;
    composeFramesAt(state, monitor);
}

#define SHOW_CLOCKS(benchmark)                                   \
    BENCHMARK(benchmark)                                         \
        ->ArgName("clock")                                       \
        ->Arg(300)  /* a caption on the dark picture */          \
        ->Arg(960)  /* the slider, the bottle and a ramp step */ \
        ->Arg(1500) /* two captions and the bottle */            \
        ->Arg(2130) /* a grey blend step and the credits */      \
        ->Arg(2400) /* a frame of the end: scenery and walkers */
SHOW_CLOCKS(BM_ComposeFrame);
SHOW_CLOCKS(BM_ComposeFrameTraced);

void BM_DimmingStep(benchmark::State& state) {
    prepareShow();
    for (auto _ : state) {
        dimPalette();
        std::memcpy(currentPalette, savedPalette, sizeof(Palette));
    }
}
BENCHMARK(BM_DimmingStep);

void BM_LoadPicture(benchmark::State& state) {
    const char* names[] = {"KELV2.PCX", "GARRA.PCX", "SCEN2.PCX"};
    const uint16_t lengths[] = {WALKER_SHEET_BYTES, BOTTLE_SHEET_BYTES, FRAME_BYTES};
    const auto which = static_cast<size_t>(state.range(0));
    const std::string path = picture(names[which]);
    std::vector<uint8_t> destination(lengths[which]);
    for (auto _ : state) {
        loadPcx(path.c_str(), destination.data(), lengths[which]);
        benchmark::ClobberMemory();
    }
    state.SetLabel(names[which]);
}
BENCHMARK(BM_LoadPicture)->DenseRange(0, 2);

// The whole show on virtual time with a monitor that shows nothing: 2,415 frames.
void BM_WholeShowHeadless(benchmark::State& state) {
    const std::string dataDir = KELVINOS_DATA_DIR;
    NoMonitor monitor;
    frontend::PlayOptions options;
    options.stopSignals = false;
    for (auto _ : state) {
        emulator::resetMachine();
        resetShow();
        const std::filesystem::path previous = std::filesystem::current_path();
        if (chdir(dataDir.c_str()) != 0)
            std::abort();
        // The show prints its banners on standard output, which the results share.
        std::fflush(stdout);
        const int results = dup(1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        const int status = frontend::playShow(monitor, emulator::TickMode::Virtual, options);
        std::fflush(stdout);
        dup2(results, 1);
        close(quiet);
        close(results);
        std::filesystem::current_path(previous);
        if (status != 0)
            state.SkipWithError("the show failed");
    }
}
BENCHMARK(BM_WholeShowHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
