// SIGINT, SIGTERM and SIGHUP sent to the renderer from outside at random
// moments of the show and of its dimming. The renderer writes its trace into a
// pipe that this test reads, so it can run at most a frame or two ahead of the
// reader: the signal lands close to the frame chosen. Each run must end with
// 128 plus the signal, both banners, a trace that is whole and ends in text
// mode, and no frame shown after the stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "tests/program_runner.h"

namespace {

const std::string DATA_DIR = std::string(KELVINOS_SOURCE_DIR) + "/data";
// What the pipe and the renderer's own buffer hold: frames it may present
// before it notices a signal sent when the reader has seen a present.
constexpr int FRAMES_IN_FLIGHT = 2;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads trace records from a pipe, skipping the frames' pixels.
class TraceStream {
  public:
    explicit TraceStream(int fd) : fd_(fd) {}

    // The next record's tag and first value byte; false at the end or on a
    // record that is cut off or of no known kind (then broken() is true).
    bool next(char& tag, uint8_t& value) {
        uint8_t byte = 0;
        if (!take(&byte, 1))
            return false;
        tag = static_cast<char>(byte);
        const size_t payload = tag == 'M' || tag == 'K' ? 1
                               : tag == 'O'             ? 3
                               : tag == 'P'             ? 64000
                                                        : 0;
        if (payload == 0) {
            broken_ = true;
            return false;
        }
        uint8_t bytes[3] = {};
        if (!take(bytes, payload < 3 ? payload : 3) || !skip(payload < 3 ? 0 : payload - 3)) {
            broken_ = true;
            return false;
        }
        value = tag == 'O' ? bytes[2] : bytes[0];
        return true;
    }
    bool broken() const { return broken_; }

  private:
    bool take(uint8_t* out, size_t n) {
        while (n > 0) {
            if (at_ == size_ && !refill())
                return false;
            const size_t count = std::min(n, size_ - at_);
            std::copy(buffer_ + at_, buffer_ + at_ + count, out);
            out += count;
            at_ += count;
            n -= count;
        }
        return true;
    }
    bool skip(size_t n) {
        while (n > 0) {
            if (at_ == size_ && !refill())
                return false;
            const size_t count = std::min(n, size_ - at_);
            at_ += count;
            n -= count;
        }
        return true;
    }
    bool refill() {
        ssize_t n = 0;
        do {
            n = read(fd_, buffer_, sizeof buffer_);
        } while (n < 0 && errno == EINTR);
        at_ = 0;
        size_ = n > 0 ? static_cast<size_t>(n) : 0;
        return n > 0;
    }

    int fd_;
    uint8_t buffer_[16384];
    size_t at_ = 0;
    size_t size_ = 0;
    bool broken_ = false;
};

struct Trial {
    int signalNumber;
    int escFrame;       // -1: no ESC
    int signalPresent;  // the signal goes once this many presents were read
};

void runTrial(const Trial& trial) {
    testing_support::TemporaryDirectory dir;
    const std::string fifo = dir.file("trace");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    std::vector<std::string> args = {testing_support::rendererPath(), "--data", DATA_DIR, "--trace",
                                     fifo};
    if (trial.escFrame >= 0) {
        args.push_back("--key");
        args.push_back(std::to_string(trial.escFrame) + ":27");
    }
    const pid_t pid = testing_support::startProgram(args.front(), {args.begin() + 1, args.end()},
                                                    dir.file("stdout"), dir.file("stderr"));

    const int fd = open(fifo.c_str(), O_RDONLY);  // once the renderer opens it too
    ASSERT_GE(fd, 0);
    TraceStream trace(fd);
    int presents = 0;
    int presentsAfterSignal = -1;
    bool signalled = trial.signalPresent == 0;
    if (signalled)
        kill(pid, trial.signalNumber);
    char tag = 0;
    char lastTag = 0;
    uint8_t value = 0;
    uint8_t lastValue = 0;
    while (trace.next(tag, value)) {
        lastTag = tag;
        lastValue = value;
        if (tag != 'P')
            continue;
        ++presents;
        if (signalled)
            ++presentsAfterSignal;
        if (!signalled && presents == trial.signalPresent) {
            kill(pid, trial.signalNumber);
            signalled = true;
            presentsAfterSignal = 0;
        }
    }
    close(fd);
    // A signal that killed it would give the same number: the trace's end in
    // text mode below tells them apart.
    EXPECT_EQ(testing_support::waitForProgram(pid), 128 + trial.signalNumber);
    const std::string output = readFile(dir.file("stdout"));
    const std::string banner = output.substr(0, output.find('\n'));
    EXPECT_EQ(output, banner + "\n\n" + banner + "\n");
    EXPECT_EQ(readFile(dir.file("stderr")), "");
    EXPECT_FALSE(trace.broken()) << "the trace is cut in the middle of a record";
    EXPECT_TRUE(lastTag == 'M' && lastValue == 3) << "the trace does not end in text mode";
    EXPECT_LE(presentsAfterSignal, FRAMES_IN_FLIGHT) << "frames shown after the stop";
}

TEST(StopSignalsInTheRenderer, EndTheShowCleanlyAtRandomMoments) {
    if (access((DATA_DIR + "/SCEN2.PCX").c_str(), R_OK) != 0)
        GTEST_SKIP() << "the project's pictures are not in data/";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    // Far enough from the end that the show is still running when the signal
    // comes, a few frames of the pipe later.
    const int margin = FRAMES_IN_FLIGHT + 2;
    for (int i = 0; i < 30; ++i) {
        Trial trial{signals[i % 3], -1, 0};
        if (i % 3 == 2) {
            // In the dimming after an ESC.
            trial.escFrame = std::uniform_int_distribution<int>(0, 2399)(random);
            trial.signalPresent =
                trial.escFrame + std::uniform_int_distribution<int>(0, 15 - margin)(random);
        } else {
            trial.signalPresent =
                std::uniform_int_distribution<int>(0, kelvinos::SHOW_FRAMES - margin)(random);
        }
        SCOPED_TRACE("signal " + std::to_string(trial.signalNumber) + " after " +
                     std::to_string(trial.signalPresent) + " presents, ESC in frame " +
                     std::to_string(trial.escFrame));
        runTrial(trial);
    }
}

}  // namespace
