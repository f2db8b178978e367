// The host as a timeline: a seek reruns the show unseen up to its frame, and
// from there every frame is the one a straight run shows; a pause holds the
// frame with no tick; the console sees one opening and one closing banner for
// the whole run, whatever seeking came between. Each run is a child process
// of its own (a death test), its standard output in a file.
#include "frontends/common/show_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "frontends/common/player.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"
#include "tests/trace_reader.h"

namespace {

using testing_support::readFile;

const std::string DATA_DIR = std::string(KELVINOS_SOURCE_DIR) + "/data";

// Records what the monitor shows at each of its waits (the last frame goes by
// without one), by the host's frame
// number, and lets the test act there.
class RecordingMonitor : public emulator::Monitor {
  public:
    std::function<void(long frame)> atFrame;
    std::vector<long> shownFrames;               // in the order shown
    std::map<long, std::string> pictureOfFrame;  // frame memory and colours
    int idlesWithoutNewFrame = 0;

    void modeSet(uint8_t) override {}
    void portWritten(uint16_t, uint8_t) override {}
    void framePresented() override {}
    void idle() override {
        const long frame = frontend::shownFrame();
        if (frame < 0)
            return;  // the first frame's wait, before its present
        if (!shownFrames.empty() && shownFrames.back() == frame) {
            ++idlesWithoutNewFrame;
        } else {
            shownFrames.push_back(frame);
            const emulator::VgaState& vga = emulator::vgaState();
            pictureOfFrame[frame] = testing_support::digest(vga.frameMemory().data(), 64000) +
                                    testing_support::digest(vga.dac.data(), 768);
        }
        if (atFrame)
            atFrame(frame);
    }
};

// "0-300 100-150 ...": the runs of consecutive frames, for a message.
std::string runsOf(const std::vector<long>& frames) {
    std::string text;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i == 0 || frames[i] != frames[i - 1] + 1)
            text +=
                (i ? "-" + std::to_string(frames[i - 1]) + " " : "") + std::to_string(frames[i]);
    }
    return frames.empty() ? text : text + "-" + std::to_string(frames.back());
}

[[noreturn]] void failChild(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::_Exit(1);
}

// In the child: a straight run, then one with `act` at its waits; checks that
// every frame the second shows is the straight run's, and ends with status 0.
void playTwice(const std::string& outputPath, const std::function<void(long)>& act,
               const std::function<void(const RecordingMonitor&)>& check) {
    if (chdir(DATA_DIR.c_str()) != 0)
        failChild("no " + DATA_DIR);
    std::fflush(stdout);
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (output < 0 || dup2(output, STDOUT_FILENO) < 0)
        failChild("cannot redirect standard output");

    RecordingMonitor straight;
    frontend::PlayOptions options;
    options.stopSignals = false;
    if (frontend::playShow(straight, emulator::TickMode::Virtual, options) != 0)
        failChild("the straight run failed");
    emulator::resetMachine();
    kelvinos::resetShow();

    RecordingMonitor moved;
    moved.atFrame = act;
    if (frontend::playShow(moved, emulator::TickMode::Virtual, options) != 0)
        failChild("the run with seeks failed");
    for (const auto& [frame, picture] : moved.pictureOfFrame) {
        if (straight.pictureOfFrame.at(frame) != picture)
            failChild("frame " + std::to_string(frame) + " differs from the straight run's");
    }
    check(moved);
    std::fflush(stdout);
    std::_Exit(0);
}

// Both runs: a banner, a blank line, and a banner at the end.
void expectBannersOfTwoRuns(const std::string& output) {
    const std::string banner = output.substr(0, output.find('\n'));
    ASSERT_NE(banner.find("Kelvinos 2"), std::string::npos) << output;
    const std::string run = banner + "\n\n" + banner + "\n";
    EXPECT_EQ(output, run + run);
}

class ShowHost : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access((DATA_DIR + "/SCEN2.PCX").c_str(), R_OK) != 0)
            GTEST_SKIP() << "the project's pictures are not in data/";
        GTEST_FLAG_SET(death_test_style, "fast");
    }
    testing_support::TemporaryDirectory dir;
};

TEST_F(ShowHost, SeekingBackThenForwardShowsTheFramesOfAStraightRun) {
    const std::string output = dir.file("stdout");
    auto act = [seeks = 0](long frame) mutable {
        if (seeks == 0 && frame == 300) {
            ++seeks;
            frontend::seekShow(100);
        } else if (seeks == 1 && frame == 150) {
            ++seeks;
            frontend::seekShow(1600);
        } else if (seeks == 2 && frame == 1700) {
            ++seeks;
            frontend::seekShow(99'999);  // kept within the show: its last frame, the end
        }
    };
    auto check = [](const RecordingMonitor& run) {
        std::vector<long> expected;
        for (long f = 0; f <= 300; ++f)
            expected.push_back(f);
        for (long f = 100; f <= 150; ++f)
            expected.push_back(f);
        for (long f = 1600; f <= 1700; ++f)
            expected.push_back(f);
        // The last frame goes by without a wait: a seek to it is the end.
        if (run.shownFrames != expected)
            failChild("the frames shown are " + runsOf(run.shownFrames));
    };
    EXPECT_EXIT(playTwice(output, act, check), ::testing::ExitedWithCode(0), "^$");
    expectBannersOfTwoRuns(readFile(output));
}

TEST_F(ShowHost, APausedShowHoldsItsFrameWithoutTicksAndGoesOnWhereItWas) {
    const std::string output = dir.file("stdout");
    auto act = [waits = 0](long frame) mutable {
        if (frame == 500 && !frontend::showPaused() && waits == 0) {
            frontend::pauseShow();
            ++waits;
        } else if (frontend::showPaused() && ++waits > 20) {
            if (emulator::ticksDelivered() != 501)
                failChild("a tick came while paused");
            frontend::resumeShow();
        }
    };
    auto check = [](const RecordingMonitor& run) {
        if (run.idlesWithoutNewFrame < 20)
            failChild("the pause did not hold frame 500");
        for (size_t i = 0; i < run.shownFrames.size(); ++i) {
            if (run.shownFrames[i] != static_cast<long>(i))
                failChild("the frames shown are " + runsOf(run.shownFrames));
        }
    };
    EXPECT_EXIT(playTwice(output, act, check), ::testing::ExitedWithCode(0), "^$");
    expectBannersOfTwoRuns(readFile(output));
}

TEST_F(ShowHost, AStartFrameShowsThatFrameFirst) {
    const std::string output = dir.file("stdout");
    EXPECT_EXIT(
        {
            if (chdir(DATA_DIR.c_str()) != 0)
                failChild("no " + DATA_DIR);
            RecordingMonitor monitor;
            frontend::PlayOptions options;
            options.stopSignals = false;
            options.startFrame = 1092;
            const int output = open(dir.file("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (output < 0 || dup2(output, STDOUT_FILENO) < 0)
                failChild("cannot redirect standard output");
            frontend::playShow(monitor, emulator::TickMode::Virtual, options);
            std::fflush(stdout);
            if (monitor.shownFrames.front() != 1092 ||
                monitor.shownFrames.back() != kelvinos::SHOW_FRAMES - 2)
                failChild("the frames shown are " + runsOf(monitor.shownFrames));
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
    const std::string text = readFile(output);
    const std::string banner = text.substr(0, text.find('\n'));
    EXPECT_EQ(text, banner + "\n\n" + banner + "\n")
        << "the unseen frames hide no banner of the start";
}

// The player's keys, pressed all within one wait at frame 200: each step goes
// on from where the last was going, so none is lost; the frame steps pause.
// Then Esc, paused or not, ends the show after its dimming, with status 0.
TEST_F(ShowHost, PlayerKeysWithinOneWaitAddUpAndEscEndsEvenAPausedShow) {
    using frontend::PlayerAction;
    const long step = frontend::SEEK_STEP_FRAMES;
    struct Case {
        const char* name;
        std::vector<PlayerAction> keys;
        long next;  // the frame shown next
        bool paused;
    };
    const std::vector<PlayerAction> tenForward(10, PlayerAction::Forward);
    const Case cases[] = {
        {"ten Right", tenForward, 200 + 10 * step, false},
        {"Right, Left, Left",
         {PlayerAction::Forward, PlayerAction::Back, PlayerAction::Back},
         200 - step,
         false},
        {"three .", std::vector<PlayerAction>(3, PlayerAction::FrameForward), 203, true},
        {"Space, ,", {PlayerAction::PauseOrResume, PlayerAction::FrameBack}, 199, true},
        {"Home", {PlayerAction::ToStart}, 0, false},
        // Esc with a seek on its way: the seek's frame, then the dimming.
        {"Right, Esc", {PlayerAction::Forward, PlayerAction::EndShow}, 200 + step, false},
        // The end is a place: End, or steps past it, stop at the last frame, paused.
        {"End", {PlayerAction::ToEnd}, frontend::LAST_START_FRAME, true},
        {"thirty Right", std::vector<PlayerAction>(30, PlayerAction::Forward),
         frontend::LAST_START_FRAME, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                if (chdir(DATA_DIR.c_str()) != 0 || !freopen("/dev/null", "w", stdout))
                    failChild("no " + DATA_DIR);
                RecordingMonitor monitor;
                bool pressed = false;
                long escapedAt = -1;
                int waitsAfter = 0;
                bool pausedAtNext = false;
                monitor.atFrame = [&](long frame) {
                    if (!pressed && frame == 200) {
                        pressed = true;
                        for (const PlayerAction key : c.keys)
                            frontend::usePlayerAction(key);
                        return;
                    }
                    const bool escaped = std::find(c.keys.begin(), c.keys.end(),
                                                   PlayerAction::EndShow) != c.keys.end();
                    if (!pressed || escaped || escapedAt >= 0)
                        return;
                    if (waitsAfter++ == 0)
                        pausedAtNext = frontend::showPaused();
                    // Held a while, then Esc: paused or not, it ends the show.
                    if (waitsAfter == 10) {
                        escapedAt = frame;
                        frontend::usePlayerAction(PlayerAction::EndShow);
                    }
                };
                frontend::PlayOptions options;
                options.stopSignals = false;
                const int status =
                    frontend::playShow(monitor, emulator::TickMode::Virtual, options);
                const auto at =
                    std::find(monitor.shownFrames.begin(), monitor.shownFrames.end(), 200);
                if (at == monitor.shownFrames.end() || at + 1 == monitor.shownFrames.end() ||
                    *(at + 1) != c.next || pausedAtNext != c.paused)
                    failChild("the frames shown are " + runsOf(monitor.shownFrames));
                if (escapedAt < 0)
                    escapedAt = c.next;  // Esc came with the keys
                // The dimming: 15 frames after Esc, the last of them without a
                // wait, or up to the last frame a monitor sees, where that comes first.
                const long after = monitor.shownFrames.back() - escapedAt;
                const bool toTheLast = monitor.shownFrames.back() == kelvinos::SHOW_FRAMES - 2;
                if (status != 0 || (after < 12 && !toTheLast) || after > 15)
                    failChild("status " + std::to_string(status) + ", " + std::to_string(after) +
                              " frames after Esc: " + runsOf(monitor.shownFrames));
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "^$");
    }
}

}  // namespace
