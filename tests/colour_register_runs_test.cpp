// A run of colour register loads (pc::loadColourRegisters) is the port writes
// of loading each entry in turn: what a monitor is told, the VGA it leaves,
// and the trace's records are the same whichever way a monitor takes them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/render/trace_writer.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

struct Write {
    uint16_t port;
    uint8_t value;
    uint16_t writePosition;  // as the monitor sees the VGA right after the write
    bool operator==(const Write&) const = default;
};

// Takes each write, or whole runs, and keeps what it was told.
class Recorder : public emulator::Monitor {
  public:
    explicit Recorder(bool runs) : runs_(runs) {}
    void modeSet(uint8_t) override {}
    void portWritten(uint16_t port, uint8_t value) override {
        writes.push_back({port, value, emulator::vgaState().writePosition});
    }
    bool takesColourRuns() const override { return runs_; }
    void colourRegistersLoaded(uint8_t first, const uint8_t* colours, int count) override {
        runFirst = first;
        runColours.assign(colours, colours + 3 * count);
    }
    void framePresented() override {}
    void idle() override {}

    std::vector<Write> writes;
    int runFirst = -1;
    std::vector<uint8_t> runColours;

  private:
    bool runs_;
};

// Colours with bits above the six the DAC keeps, for entries 250 on, past 255.
std::vector<uint8_t> someColours(int entries) {
    std::vector<uint8_t> colours(3 * static_cast<size_t>(entries));
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint8_t>(i * 37 + 200);
    return colours;
}

// The VGA after the run, starting from a pixel mask and position the run must replace.
emulator::VgaState loadedWith(emulator::Monitor* monitor, const std::vector<uint8_t>& colours,
                              bool asRun) {
    emulator::resetMachine();
    emulator::attachMonitor(monitor);
    pc::outPort(pc::PORT_DAC_PIXEL_MASK, 0x0F);
    pc::outPort(pc::PORT_DAC_WRITE_INDEX, 3);
    const int count = static_cast<int>(colours.size() / 3);
    if (asRun) {
        pc::loadColourRegisters(250, colours.data(), count);
    } else {
        for (int i = 0; i < count; ++i) {
            pc::outPort(pc::PORT_DAC_PIXEL_MASK, 0xFF);
            pc::outPort(pc::PORT_DAC_WRITE_INDEX, static_cast<uint8_t>(250 + i));
            for (int c = 0; c < 3; ++c)
                pc::outPort(pc::PORT_DAC_DATA, colours[3 * i + c]);
        }
    }
    emulator::attachMonitor(nullptr);
    const emulator::VgaState state = emulator::vgaState();
    emulator::resetMachine();
    return state;
}

TEST(ColourRegisterRuns, LeaveTheVgaAndTellTheMonitorAsTheWritesOneByOne) {
    for (const int entries : {6, 10, 1}) {  // ending at 255, past it, and one entry
        const std::vector<uint8_t> colours = someColours(entries);
        Recorder oneByOne(false), perWrite(false), inRuns(true);
        const emulator::VgaState expected = loadedWith(&oneByOne, colours, false);
        const emulator::VgaState writes = loadedWith(&perWrite, colours, true);
        const emulator::VgaState run = loadedWith(&inRuns, colours, true);
        const emulator::VgaState unwatched = loadedWith(nullptr, colours, true);
        for (const emulator::VgaState* state : {&writes, &run, &unwatched}) {
            EXPECT_EQ(state->dac, expected.dac) << entries;
            EXPECT_EQ(state->pixelMask, 0xFF) << entries;
            EXPECT_EQ(state->writePosition, expected.writePosition) << entries;
        }
        // A monitor that does not take runs sees every write as it comes.
        EXPECT_TRUE(perWrite.writes == oneByOne.writes) << entries;
        ASSERT_EQ(inRuns.writes.size(), 2u);  // only the two before the run
        EXPECT_EQ(inRuns.runFirst, 250);
        EXPECT_EQ(inRuns.runColours, colours);
    }
}

TEST(ColourRegisterRuns, TheTraceHasTheRecordsOfEachWrite) {
    const std::vector<uint8_t> colours = someColours(256);
    testing_support::TemporaryDirectory dir;
    const auto traceOf = [&](bool asRun) {
        const std::string path = dir.file(asRun ? "run.bin" : "writes.bin");
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        {
            render::TraceWriter trace(fd);
            trace.port(pc::PORT_DAC_WRITE_INDEX, 9);
            if (asRun) {
                trace.colourRegisters(7, colours.data(), 256);
            } else {
                for (int i = 0; i < 256; ++i) {
                    trace.port(pc::PORT_DAC_PIXEL_MASK, 0xFF);
                    trace.port(pc::PORT_DAC_WRITE_INDEX, static_cast<uint8_t>(7 + i));
                    for (int c = 0; c < 3; ++c)
                        trace.port(pc::PORT_DAC_DATA, colours[3 * i + c]);
                }
            }
            trace.key(27);
            EXPECT_TRUE(trace.flush());
        }
        close(fd);
        return testing_support::readFile(path);
    };
    const std::string writes = traceOf(false);
    EXPECT_EQ(writes.size(), 4u + 256u * 20u + 2u);
    EXPECT_EQ(traceOf(true), writes);
}

}  // namespace
