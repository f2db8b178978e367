// The trace written a few frames at a time, from frame memory itself: the
// same bytes as one write a frame, a pipe still fed frame by frame, and a
// failed write still reported.
#include "frontends/render/trace_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/render/tracing_monitor.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

using render::TracingMonitor;

std::vector<uint8_t> frameOf(int seed) {
    std::vector<uint8_t> frame(pc::FRAME_MEMORY_BYTES);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 13 + static_cast<size_t>(seed) * 101);
    return frame;
}

// A short show: presents between port writes, palette loads that overflow the
// record buffer part-way through a batch, a partial copy, mode switches, a key,
// and a stop after which the frames presented are no longer traced.
void playSomeFrames() {
    std::vector<uint8_t> colours(768);
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint8_t>(i % 64);
    pc::setVideoMode(pc::MODE_GRAPHICS);
    for (int frame = 0; frame < 23; ++frame) {
        if (frame % 5 == 2) {
            for (int load = 0; load < 4; ++load)
                pc::loadColourRegisters(0, colours.data(), 256);
        }
        pc::outPort(pc::PORT_DAC_WRITE_INDEX, static_cast<uint8_t>(frame));
        const std::vector<uint8_t> pixels = frameOf(frame);
        pc::copyToFrameMemory(pixels.data(), frame % 7 == 3 ? 3200 : pc::FRAME_MEMORY_BYTES);
        if (frame == 9)
            pc::setVideoMode(pc::MODE_GRAPHICS);
        if (frame == 12) {
            emulator::pushKey(27);
            pc::readKey();
        }
        if (frame == 18)
            emulator::requestStop(0);
    }
    pc::setVideoMode(pc::MODE_TEXT);
}

std::string traceOf(int heldFrames, const testing_support::TemporaryDirectory& dir) {
    const std::string path = dir.file("held" + std::to_string(heldFrames));
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    {
        render::TraceWriter trace(fd, heldFrames);
        TracingMonitor monitor(trace);
        emulator::resetMachine();
        emulator::attachMonitor(&monitor);
        playSomeFrames();
        emulator::attachMonitor(nullptr);
        EXPECT_TRUE(trace.flush());
        emulator::resetMachine();
    }
    close(fd);
    return testing_support::readFile(path);
}

TEST(TraceWriter, FramesHeldAndWrittenTogetherGiveTheBytesOfOneWriteAFrame) {
    testing_support::TemporaryDirectory dir;
    const std::string oneByOne = traceOf(1, dir);
    // 19 frames traced (the rest came after the stop), 10 palette loads of 256 entries.
    ASSERT_GT(oneByOne.size(), 19u * 64001u + 10u * 256u * 20u);
    for (const int held : {2, emulator::FRAME_BLOCKS, render::TraceWriter::MAX_HELD_FRAMES})
        EXPECT_TRUE(traceOf(held, dir) == oneByOne) << held << " frames held";
}

// Into a pipe every frame goes out as it is presented, whatever may be held.
TEST(TraceWriter, APipeHasEachFrameAsItIsPresented) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_GE(fcntl(ends[1], F_SETPIPE_SZ, 1 << 20), 1 << 18);
    const std::vector<uint8_t> frame = frameOf(5);
    render::TraceWriter trace(ends[1], emulator::FRAME_BLOCKS);
    trace.mode(pc::MODE_GRAPHICS);
    trace.present(frame.data(), pc::FRAME_MEMORY_BYTES);
    std::vector<uint8_t> got(2 * pc::FRAME_MEMORY_BYTES);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    EXPECT_EQ(read(ends[0], got.data(), got.size()), 2 + 1 + pc::FRAME_MEMORY_BYTES);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), got.begin() + 3));
    close(ends[0]);
    close(ends[1]);
}

// A full disk is reported when the held frames are written, and by flush().
TEST(TraceWriter, AFullDeviceIsReportedForHeldFrames) {
    const int fd = open("/dev/full", O_WRONLY);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/full here";
    const std::vector<uint8_t> frame = frameOf(6);
    render::TraceWriter trace(fd, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(trace.failed()) << i;
        trace.present(frame.data(), pc::FRAME_MEMORY_BYTES);
    }
    EXPECT_TRUE(trace.failed());
    EXPECT_EQ(trace.error(), ENOSPC);
    trace.key(1);
    EXPECT_FALSE(trace.flush());
    close(fd);
}

}  // namespace
