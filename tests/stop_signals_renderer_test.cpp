// SIGINT, SIGTERM and SIGHUP sent to the renderer from outside at random
// moments of the show and of its dimming. The renderer writes its trace into a
// pipe that this test reads, so it can run at most a frame or two ahead of the
// reader: the signal lands close to the frame chosen. Each run must end with
// 128 plus the signal, both banners, a trace that is whole and ends in text
// mode, and no frame shown after the stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

using testing_support::readFile;

const std::string DATA_DIR = std::string(KELVINOS_SOURCE_DIR) + "/data";
// What the pipe and the renderer's own buffer hold: frames it may present
// before it notices a signal sent when the reader has seen a present.
constexpr int FRAMES_IN_FLIGHT = 2;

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

// The outputs under signals: a stop at any moment, a reader that goes away, a
// file that may grow no more, an encoder that stops reading. Each must end
// with the signal's status or an error of its own (exit 2 with a message),
// and leave no part of any output behind.
class Renderer {
  public:
    // Runs the renderer with stdout and stderr into files in `dir`, with `path`
    // as PATH if given, in a session and process group of its own when
    // `ownGroup` (as a shell's job is).
    Renderer(const testing_support::TemporaryDirectory& dir, std::vector<std::string> args,
             const std::string& path = "", bool ownGroup = false)
        : dir_(dir) {
        args.insert(args.begin(), testing_support::rendererPath());
        if (!path.empty())
            args.insert(args.begin(), "PATH=" + path);
        // Neither forks: the pid started is the renderer's.
        args.insert(args.begin(), ownGroup ? "/usr/bin/setsid" : "/usr/bin/env");
        if (ownGroup)
            args.insert(args.begin() + 1, "/usr/bin/env");
        pid_ = testing_support::startProgram(args.front(), {args.begin() + 1, args.end()},
                                             dir.file("stdout"), dir.file("stderr"));
    }
    pid_t pid() const { return pid_; }
    int wait() { return testing_support::waitForProgram(pid_); }
    // As wait(), but a renderer that has not ended after `seconds` is killed
    // and gives -1: a stop it ignores fails the test instead of hanging it.
    int waitAtMost(int seconds) {
        for (int waited = 0; waited < seconds * 100; ++waited) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            usleep(10'000);
        }
        kill(pid_, SIGKILL);
        wait();
        return -1;
    }
    std::string standardError() const { return readFile(dir_.file("stderr")); }

  private:
    const testing_support::TemporaryDirectory& dir_;
    pid_t pid_ = -1;
};

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file size limit, as a full disk: SIGXFSZ, which would end the program
// where it stands, is an error like any other.
TEST(OutputSignals, AFileSizeLimitIsAnErrorThatLeavesNothing) {
    // The limit in 512-byte blocks: one frame's PNG is a few kilobytes, the
    // ROM font 1,024 bytes.
    const struct {
        const char* what;
        int limit;
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {"gif", 64, {"--gif", "OUT/a.gif"}, "a.gif: File too large"},
        {"webp", 64, {"--webp", "OUT/a.webp"}, "a.webp: File too large"},
        {"trace", 64, {"--trace", "OUT/t.bin"}, "t.bin: File too large"},
        {"png frames", 2, {"--png", "OUT/frames"}, ".png: File too large"},
        {"rom font", 1, {"--rom-font", "OUT/font.bin"}, "font.bin: File too large"},
        {"all three",
         2,
         {"--trace", "OUT/t.bin", "--gif", "OUT/a.gif", "--png", "OUT/frames"},
         "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TemporaryDirectory out;
        std::string command = "ulimit -f " + std::to_string(c.limit) + "; exec " +
                              testing_support::rendererPath() + " --data " + DATA_DIR;
        for (const std::string& option : c.options)
            command += " " + (option.rfind("OUT", 0) == 0 ? out.path() + option.substr(3) : option);
        const auto result = testing_support::runProgram("/bin/sh", {"-c", command});
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_NE(result.standardError.find(c.message), std::string::npos) << result.standardError;
        EXPECT_TRUE(std::filesystem::is_empty(out.path())) << namesIn(out.path())[0];
    }
}

// The trace's reader goes away (as `| head -c 100` does): SIGPIPE, which
// would end the program where it stands, is an error like any other.
TEST(OutputSignals, AReaderThatGoesAwayIsAnErrorThatLeavesNothing) {
    testing_support::TemporaryDirectory dir;
    testing_support::TemporaryDirectory out;
    const std::string fifo = out.file("trace");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Renderer renderer(dir, {"--data", DATA_DIR, "--trace", fifo, "--gif", out.file("p.gif")});
    const int fd = open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char bytes[100];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = read(fd, bytes + got, sizeof bytes - got);
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    close(fd);
    EXPECT_EQ(renderer.wait(), 2);
    EXPECT_NE(renderer.standardError().find("trace: Broken pipe"), std::string::npos)
        << renderer.standardError();
    EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{"trace"});
}

// A stop at any moment: most in the first milliseconds, while the outputs
// are being opened, the rest while frames are being written.
TEST(OutputSignals, AStopAtAnyMomentLeavesNoPart) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int i = 0; i < 40; ++i) {
        const int signalNumber = signals[i % 3];
        const int delayUs = i < 30 ? std::uniform_int_distribution<int>(0, 10'000)(random)
                                   : std::uniform_int_distribution<int>(10'000, 400'000)(random);
        SCOPED_TRACE("signal " + std::to_string(signalNumber) + " after " +
                     std::to_string(delayUs) + " us");
        testing_support::TemporaryDirectory dir;
        testing_support::TemporaryDirectory out;
        Renderer renderer(dir, {"--data", DATA_DIR, "--trace", out.file("t.bin"), "--gif",
                                out.file("a.gif"), "--png", out.file("frames")});
        usleep(static_cast<useconds_t>(delayUs));
        kill(renderer.pid(), signalNumber);
        EXPECT_EQ(renderer.wait(), 128 + signalNumber) << renderer.standardError();
        EXPECT_TRUE(std::filesystem::is_empty(out.path())) << namesIn(out.path())[0];
    }
}

// A stop while the outputs are being opened: the trace and the GIF are open
// under their temporary names while the WebP's FIFO waits for a reader that
// never comes. Neither may be left.
TEST(OutputSignals, AStopWhileTheOutputsAreOpenedLeavesNoPart) {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(signalNumber));
        testing_support::TemporaryDirectory dir;
        testing_support::TemporaryDirectory out;
        const std::string fifo = out.file("waits");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        Renderer renderer(dir, {"--data", DATA_DIR, "--trace", out.file("t.bin"), "--gif",
                                out.file("a.gif"), "--webp", fifo});
        while (namesIn(out.path()).size() < 3)
            usleep(1000);
        kill(renderer.pid(), signalNumber);
        EXPECT_EQ(renderer.waitAtMost(20), 128 + signalNumber) << renderer.standardError();
        EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{"waits"});
    }
}

// A reader that opens its FIFO and then takes nothing: the trace fills it in
// the show, the GIF and the WebP once the show has ended. Once it is full, a
// stop must still end the run, and leave no part of the other outputs.
TEST(OutputSignals, AReaderThatTakesNothingCannotHoldUpAStop) {
    for (const char* option : {"--trace", "--gif", "--webp"}) {
        for (int signalNumber : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(option) + ", signal " + std::to_string(signalNumber));
            testing_support::TemporaryDirectory dir;
            testing_support::TemporaryDirectory out;
            const std::string fifo = out.file("stalled");
            ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            std::vector<std::string> args = {"--data", DATA_DIR, option, fifo};
            if (std::string(option) == "--trace")
                args.insert(args.end(), {"--gif", out.file("a.gif")});
            Renderer renderer(dir, args);
            const int fd = open(fifo.c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            // Full: the writer has no room left for another write of its own.
            for (int waiting = 0; waiting < 60'000; ++waiting) {
                int held = 0;
                if (ioctl(fd, FIONREAD, &held) == 0 && held > 60'000)
                    break;
                usleep(1000);
            }
            usleep(100'000);
            kill(renderer.pid(), signalNumber);
            EXPECT_EQ(renderer.waitAtMost(20), 128 + signalNumber) << renderer.standardError();
            close(fd);
            EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{"stalled"});
        }
    }
}

// A stop once the show has ended, while a large GIF or WebP is still being
// made (the writers' own tests show that a stop gives the file up at once):
// the export ends then, and nothing of it is kept.
TEST(OutputSignals, AStopWhileAnAnimationIsFinishedEndsItAtOnce) {
    const std::vector<std::string> cases[] = {
        {"--gif", "s.gif", "--scale", "16", "--aspect"},
        {"--webp", "s.webp", "--scale", "4", "--aspect"},
    };
    for (const std::vector<std::string>& options : cases) {
        SCOPED_TRACE(options[0]);
        testing_support::TemporaryDirectory dir;
        testing_support::TemporaryDirectory out;
        const std::string fifo = dir.file("trace");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::vector<std::string> args = {"--data", DATA_DIR, "--trace", fifo};
        for (const std::string& option : options)
            args.push_back(option == options[1] ? out.file(option) : option);
        Renderer renderer(dir, args);
        const int fd = open(fifo.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        TraceStream trace(fd);
        char tag = 0;
        uint8_t value = 0;
        int presents = 0;
        bool ended = false;
        while (!ended && trace.next(tag, value)) {
            presents += tag == 'P';
            ended = presents == kelvinos::SHOW_FRAMES && tag == 'M' && value == 3;
        }
        ASSERT_TRUE(ended) << "the show did not end in text mode";
        // Well into making the file, which takes seconds after the show.
        close(fd);
        usleep(500'000);
        kill(renderer.pid(), SIGINT);
        EXPECT_EQ(renderer.waitAtMost(60), 128 + SIGINT) << renderer.standardError();
        EXPECT_TRUE(std::filesystem::is_empty(out.path())) << "the export went on after the stop";
    }
}

// A stand-in for ffmpeg, first on the PATH: `body` is its shell script.
std::string fakeFfmpeg(const testing_support::TemporaryDirectory& dir, const std::string& body) {
    const std::string bin = dir.file("bin");
    std::filesystem::create_directory(bin);
    std::ofstream(bin + "/ffmpeg") << "#!/bin/sh\n" << body << "\n";
    chmod((bin + "/ffmpeg").c_str(), 0755);
    return bin + ":/usr/bin:/bin";
}

// ffmpeg that takes no frames, so that the pipe fills and the write waits;
// and one that takes them all and then never ends, as one still encoding
// the end of a large video. A stop must end the video all the same.
// Whether `path` appears within a minute: a renderer that ends before its
// stand-in ffmpeg makes it fails the case instead of hanging the suite.
bool appears(const std::string& path) {
    for (int waited = 0; waited < 60'000; ++waited) {
        if (std::filesystem::exists(path))
            return true;
        usleep(1000);
    }
    return false;
}

TEST(OutputSignals, AStopWhileFfmpegIsSlowEndsTheVideo) {
    const struct {
        const char* what;
        const char* body;  // the stand-in's script; READY is made once it is there
    } cases[] = {
        {"takes no frames", "touch READY; exec sleep 1000"},
        {"never ends",
         "for last; do :; done; cat > /dev/null; : > \"$last\"; touch READY; exec "
         "sleep 1000"},
    };
    for (const auto& c : cases) {
        for (int signalNumber : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(signalNumber));
            testing_support::TemporaryDirectory dir;
            testing_support::TemporaryDirectory out;
            std::string body = "echo $$ > '" + dir.file("ffmpeg.pid") + "'; " + c.body;
            body.replace(body.find("READY"), 5, "'" + dir.file("ready") + "'");
            const std::string path = fakeFfmpeg(dir, body);
            Renderer renderer(dir, {"--data", DATA_DIR, "--video", out.file("v.mp4")}, path);
            ASSERT_TRUE(appears(dir.file("ready"))) << renderer.standardError();
            // Long enough for the pipe to fill, or for the show to end.
            usleep(200'000);
            kill(renderer.pid(), signalNumber);
            EXPECT_EQ(renderer.waitAtMost(20), 128 + signalNumber) << renderer.standardError();
            EXPECT_TRUE(std::filesystem::is_empty(out.path())) << namesIn(out.path())[0];
            const pid_t ffmpeg = std::stoi(readFile(dir.file("ffmpeg.pid")));
            if (kill(ffmpeg, 0) == 0) {
                ADD_FAILURE() << "ffmpeg still runs";
                kill(ffmpeg, SIGKILL);
            }
        }
    }
}

// How many bytes the process `pid` has read so far, from /proc; -1 once it is gone.
long bytesRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string field;
    long value = 0;
    while (io >> field >> value) {
        if (field == "rchar:")
            return value;
    }
    return -1;
}

// Ctrl-C at the terminal goes to the whole process group: it is the stop,
// not a failure of ffmpeg, wherever in the video it comes. The moment is
// chosen by how far ffmpeg has read, so that it falls within the run
// however fast the machine is.
TEST(OutputSignals, CtrlCToTheProcessGroupDuringAVideoIsAStop) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The whole video's frames: 320 x 200 RGB, one a frame. The stop comes
    // before nine tenths of them are taken, while the show still runs.
    const long wholeVideo = 320L * 200 * 3 * kelvinos::SHOW_FRAMES;
    for (int i = 0; i < 30; ++i) {
        const long after =
            i < 5 ? 0 : std::uniform_int_distribution<long>(0, wholeVideo * 9 / 10)(random);
        SCOPED_TRACE("after ffmpeg read " + std::to_string(after) + " bytes");
        testing_support::TemporaryDirectory dir;
        testing_support::TemporaryDirectory out;
        // Makes its output and reads every frame, as ffmpeg would (keeping
        // none, to spare the disk); ends at SIGINT, as ffmpeg does.
        const std::string path = fakeFfmpeg(
            dir, "for last; do :; done; : > \"$last\"; echo $$ > '" + dir.file("ffmpeg.pid.part") +
                     "'; mv '" + dir.file("ffmpeg.pid.part") + "' '" + dir.file("ffmpeg.pid") +
                     "'; exec cat > /dev/null");
        Renderer renderer(dir, {"--data", DATA_DIR, "--video", out.file("v.mp4")}, path, true);
        ASSERT_TRUE(appears(dir.file("ffmpeg.pid"))) << renderer.standardError();
        const pid_t ffmpeg = std::stoi(readFile(dir.file("ffmpeg.pid")));
        for (long read = bytesRead(ffmpeg); read >= 0 && read < after; read = bytesRead(ffmpeg))
            usleep(1000);
        kill(-renderer.pid(), SIGINT);
        const int status = renderer.wait();
        const std::string error = renderer.standardError();
        EXPECT_EQ(status, 128 + SIGINT) << error;
        EXPECT_EQ(error.find("ffmpeg"), std::string::npos) << error;
        EXPECT_TRUE(std::filesystem::is_empty(out.path())) << namesIn(out.path())[0];
        EXPECT_NE(kill(ffmpeg, 0), 0) << "ffmpeg still runs";
    }
}

}  // namespace
