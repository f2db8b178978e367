// The frame loop as seen from outside: what crosses the PC boundary for a run,
// how it ends, and what it prints. Runs the renderer on the project's pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "tests/program_runner.h"
#include "tests/trace_reader.h"

namespace {

using testing_support::eventKinds;
using testing_support::foldPaletteLoads;
using testing_support::readTrace;
using testing_support::rendererPath;
using testing_support::runProgram;
using testing_support::TemporaryDirectory;
using testing_support::TraceEvent;

const std::string DATA_DIR = std::string(KELVINOS_SOURCE_DIR) + "/data";

struct ShowRun {
    testing_support::ProgramResult result;
    std::vector<TraceEvent> events;  // palette loads folded
};

ShowRun render(const std::vector<std::string>& keys, const std::string& dataDir = DATA_DIR) {
    TemporaryDirectory dir;
    std::vector<std::string> args = {"--data", dataDir, "--trace", dir.file("trace.bin")};
    for (const std::string& key : keys) {
        args.push_back("--key");
        args.push_back(key);
    }
    ShowRun run;
    run.result = runProgram(rendererPath(), args);
    run.events = foldPaletteLoads(readTrace(dir.file("trace.bin")).events);
    return run;
}

// The kinds after the first palette load: per frame, presents and loads.
std::string afterStart(const ShowRun& run) {
    return eventKinds(run.events).substr(2);
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::string banner(const std::string& output) {
    return output.substr(0, output.find('\n'));
}

TEST(FrameLoop, EscInTheFirstFrameGivesFifteenDimmedFrames) {
    const ShowRun run = render({"0:27"});
    EXPECT_EQ(run.result.exitStatus, 0);
    // Mode 13h and the scenery palette; frame 0 reads ESC, blacks out, then is
    // presented and dimmed, and so are the 14 frames after it; then text mode.
    ASSERT_EQ(eventKinds(run.events), "MLKL" + repeat("PL", 15) + "M");
    EXPECT_EQ(run.events.front().value, 0x13);
    EXPECT_EQ(run.events.back().value, 3);
    EXPECT_EQ(run.events[2].value, 27);

    // Each dimming load is one step below the one before it.
    const TraceEvent* previous = &run.events[3];
    for (size_t i = 5; i < run.events.size(); i += 2) {
        for (int b = 0; b < 768; ++b) {
            const int c = previous->palette[b];
            ASSERT_EQ(run.events[i].palette[b], c == 0 ? 0 : c - 1 - c / 20) << "byte " << b;
        }
        previous = &run.events[i];
    }
}

TEST(FrameLoop, PrintsTheBannerBeforeAndAfter) {
    const ShowRun run = render({"0:27"});
    const std::string& out = run.result.standardOutput;
    const std::string line = banner(out);
    EXPECT_NE(line.find("@"), std::string::npos) << "the banner ends with a contact address";
    EXPECT_EQ(out, line + "\n\n" + line + "\n");
    EXPECT_EQ(run.result.standardError, "");
}

TEST(FrameLoop, WithoutKeysTheShowEndsByItselfAfter2415Frames) {
    const ShowRun run = render({});
    EXPECT_EQ(run.result.exitStatus, 0);
    int presents = 0;
    for (const TraceEvent& e : run.events)
        presents += e.kind == TraceEvent::Present;
    EXPECT_EQ(presents, kelvinos::SHOW_FRAMES);
    EXPECT_EQ(eventKinds(run.events).substr(eventKinds(run.events).size() - 31),
              repeat("PL", 15) + "M");
}

TEST(FrameLoop, KeysEndTheShowOnlyWhenTheyAreEscAndTheShowIsRunning) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int framesPresented;
    };
    const Case cases[] = {
        {"ESC in frame 10", {"10:27"}, 25},
        {"other keys are read one a frame before the ESC",
         {"3:65", "3:66", "3:67", "3:27"},
         3 + 3 + 1 + 14},
        {"a two-byte key whose code is 27 counts as ESC", {"5:0", "5:27"}, 5 + 1 + 15},
        {"ESC during the dimming frames changes nothing", {"10:27", "12:27", "24:27"}, 25},
        {"a key other than ESC ends nothing", {"0:65", "1:13"}, kelvinos::SHOW_FRAMES},
    };
    for (const Case& c : cases) {
        const ShowRun run = render(c.keys);
        int presents = 0;
        for (const TraceEvent& e : run.events)
            presents += e.kind == TraceEvent::Present;
        EXPECT_EQ(presents, c.framesPresented) << c.name;
        EXPECT_EQ(run.result.exitStatus, 0) << c.name;
    }
}

TEST(FrameLoop, EachFrameReadsAtMostOneKey) {
    const ShowRun run = render({"2:65", "2:66", "2:27"});
    // Keys are read in frames 2, 3 and 4, each before that frame's present.
    const std::string kinds = afterStart(run);
    EXPECT_EQ(kinds.substr(0, 10),
              "L"
              "P"
              "P"
              "KP"
              "KP"
              "KPL");
}

TEST(StartUp, AMissingPictureEndsTheProgramBeforeTheDisplayChanges) {
    TemporaryDirectory data;
    std::filesystem::copy_file(DATA_DIR + "/KELV2.PCX", data.file("KELV2.PCX"));
    std::filesystem::copy_file(DATA_DIR + "/SCEN2.PCX", data.file("SCEN2.PCX"));
    std::string trace;
    const auto result = testing_support::runRendererWithTrace({"--data", data.path()}, trace);
    EXPECT_EQ(result.exitStatus, 1);
    const std::string line = banner(result.standardOutput);
    EXPECT_EQ(result.standardOutput, line + "\n\nNao foi possivel abrir o arquivo GARRA.PCX.\n");
    EXPECT_EQ(trace.size(), 0u);
}

}  // namespace

#ifdef KELVINOS_FAIL_MALLOC_SHIM
namespace {

TEST(StartUp, AFailedAllocationEndsTheProgramBeforeAnyPictureIsRead) {
    // The five blocks, in the order they are asked for: walkers (300 records of
    // six 16-bit fields), the back buffer, the two sheets, the scenery.
    const struct {
        const char* size;
        const char* nth;
    } blocks[] = {{"3600", "1"}, {"64000", "1"}, {"1000", "1"}, {"672", "1"}, {"64000", "2"}};
    for (const auto& block : blocks) {
        std::string trace;
        const auto result =
            testing_support::runRendererWithTrace({"--data", DATA_DIR}, trace,
                                                  {{"LD_PRELOAD", KELVINOS_FAIL_MALLOC_SHIM},
                                                   {"KELVINOS_FAIL_MALLOC_SIZE", block.size},
                                                   {"KELVINOS_FAIL_MALLOC_NTH", block.nth}});
        EXPECT_EQ(result.exitStatus, 1) << block.size << " #" << block.nth;
        EXPECT_EQ(result.standardOutput, banner(result.standardOutput) + "\n\nFalta memoria.\n")
            << block.size << " #" << block.nth;
        EXPECT_EQ(trace.size(), 0u);
    }
}

}  // namespace
#endif
