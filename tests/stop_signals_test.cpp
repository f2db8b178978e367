// Stopping the show with SIGINT, SIGTERM or SIGHUP at each moment of a run, in
// the process that plays it: the host every front end plays it through, the
// show on virtual time, and a monitor that raises the signal at the chosen
// moment. Wherever it lands, the tick hook must be the one from before the
// show, the display back in text mode, no frame shown after the stop, the
// closing banner printed if the show had started and the exit status 128 plus
// the signal. Each run is a child process of its own (a death test), since a
// stop before the show has started ends the process from inside the show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "frontends/common/show_host.h"
#include "platform/emulated/emulator.h"
#include "platform/pc.h"
#include "tests/picture_fixtures.h"
#include "tests/program_runner.h"

namespace {

enum class Moment {
    BeforeTheShow,     // during start-up: banner, blocks, pictures
    AsMode13hIsSet,    // the display has just switched
    InThePaletteLoad,  // halfway through loading the scenery's colours
    InAShowFrame,      // as frame 500 is presented
    WaitingForATick,   // in the 1,000th wait for the tick
    InTheDimming,      // ESC in frame 100, the signal in frame 107
    InTheLastDimming,  // the same, the signal in frame 114
    AsTextModeIsSet,   // the show is over and gives the console back
};

// ESC goes into the queue after this many presents, for the dimming moments.
constexpr int ESC_AFTER_PRESENTS = 100;

class StoppingMonitor : public emulator::Monitor {
  public:
    StoppingMonitor(Moment moment, int signalNumber)
        : moment_(moment), signalNumber_(signalNumber) {}

    void modeSetting(uint8_t mode) override {
        if (mode == pc::MODE_TEXT && moment_ == Moment::AsTextModeIsSet)
            stop();
    }
    void modeSet(uint8_t mode) override {
        if (mode == pc::MODE_GRAPHICS)
            showStarted_ = true;
        if (mode == pc::MODE_GRAPHICS && moment_ == Moment::AsMode13hIsSet)
            stop();
    }
    void portWritten(uint16_t, uint8_t) override {
        if (++ports_ == 640 && moment_ == Moment::InThePaletteLoad)
            stop();
    }
    void framePresented() override {
        ++presents_;
        if (stopped_)
            ++presentsAfterStop_;
        const bool dimming = moment_ == Moment::InTheDimming || moment_ == Moment::InTheLastDimming;
        if (dimming && presents_ == ESC_AFTER_PRESENTS)
            emulator::pushKey(27);
        if ((moment_ == Moment::InAShowFrame && presents_ == 500) ||
            (moment_ == Moment::InTheDimming && presents_ == ESC_AFTER_PRESENTS + 8) ||
            (moment_ == Moment::InTheLastDimming && presents_ == ESC_AFTER_PRESENTS + 15)) {
            stop();
        }
    }
    void idle() override {
        if (++idles_ == 1000 && moment_ == Moment::WaitingForATick)
            stop();
    }

    void stopBeforeTheShow() {
        if (moment_ == Moment::BeforeTheShow)
            stop();
    }
    bool stopped() const { return stopped_; }
    bool showStarted() const { return showStarted_; }
    int presentsAfterStop() const { return presentsAfterStop_; }

  private:
    void stop() {
        stopped_ = true;
        raise(signalNumber_);  // delivered before raise returns
    }

    Moment moment_;
    int signalNumber_;
    bool stopped_ = false;
    bool showStarted_ = false;
    long ports_ = 0;
    int presents_ = 0;
    int presentsAfterStop_ = 0;
    int idles_ = 0;
};

// What the child checks as it ends, however it ends.
struct ChildState {
    StoppingMonitor* monitor = nullptr;
    pc::TickHandler tickVectorBefore = nullptr;
    std::string outputPath;
};
ChildState child;

// At exit: says "stopped cleanly" on standard error, or what was wrong.
void reportAtExit() {
    std::fflush(stdout);
    std::ifstream in(child.outputPath, std::ios::binary);
    const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string banner = output.substr(0, output.find('\n'));
    std::string problems;
    if (!child.monitor->stopped())
        problems += "the moment never came; ";
    if (pc::getTickVector() != child.tickVectorBefore)
        problems += "the tick hook is still the show's; ";
    if (emulator::vgaState().mode != pc::MODE_TEXT)
        problems +=
            "the display is left in mode " + std::to_string(emulator::vgaState().mode) + "; ";
    if (child.monitor->presentsAfterStop() > 0)
        problems +=
            std::to_string(child.monitor->presentsAfterStop()) + " frames shown after the stop; ";
    const std::string expected =
        child.monitor->showStarted() ? banner + "\n\n" + banner + "\n" : banner + "\n\n";
    if (banner.rfind("Kelvinos 2", 0) != 0 || output != expected)
        problems += "printed \"" + output + "\"; ";
    std::fputs(problems.empty() ? "stopped cleanly\n" : problems.c_str(), stderr);
}

// The child's whole run: the show in `dataDir`, stopped at `moment`.
[[noreturn]] void playAndStop(const std::string& dataDir, Moment moment, int signalNumber) {
    if (chdir(dataDir.c_str()) != 0)
        std::_Exit(100);
    child.outputPath = dataDir + "/stdout.txt";
    std::fflush(stdout);
    const int output = open(child.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0 || dup2(output, STDOUT_FILENO) < 0)
        std::_Exit(101);

    static StoppingMonitor monitor(moment, signalNumber);
    child.monitor = &monitor;
    child.tickVectorBefore = pc::getTickVector();
    std::atexit(reportAtExit);
    frontend::PlayOptions play;
    play.ticksStarted = [] { monitor.stopBeforeTheShow(); };
    // As a front end plays it: a stop is no start-up failure to explain.
    play.programName = "kelvinos2";
    play.pictureFolder = dataDir;
    std::exit(frontend::playShow(monitor, emulator::TickMode::Virtual, play));
}

TEST(StopSignalsDeathTest, EndTheShowCleanlyWhereverTheyLand) {
    // Forked children, which leave the pictures' directory to the parent to remove.
    GTEST_FLAG_SET(death_test_style, "fast");
    const struct {
        const char* name;
        Moment moment;
    } moments[] = {
        {"before the show", Moment::BeforeTheShow},
        {"as mode 13h is set", Moment::AsMode13hIsSet},
        {"in the first palette load", Moment::InThePaletteLoad},
        {"in a frame of the show", Moment::InAShowFrame},
        {"while waiting for a tick", Moment::WaitingForATick},
        {"in the dimming", Moment::InTheDimming},
        {"in the dimming's last frame", Moment::InTheLastDimming},
        {"as text mode is set", Moment::AsTextModeIsSet},
    };
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        for (const auto& m : moments) {
            testing_support::TemporaryDirectory data;
            testing_support::writeShowPictures(data.path());
            EXPECT_EXIT(playAndStop(data.path(), m.moment, signalNumber),
                        ::testing::ExitedWithCode(128 + signalNumber), "^stopped cleanly\n$")
                << "signal " << signalNumber << " " << m.name;
        }
    }
}

}  // namespace
