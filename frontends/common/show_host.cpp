#include "frontends/common/show_host.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/show_entry.h"
#include "frontends/common/exit_path.h"
#include "frontends/common/pc_keys.h"
#include "frontends/common/stop_signals.h"
#include "platform/pc.h"

namespace frontend {

namespace {

// What the show prints while the console is hidden goes to a memory stream.
// Should the process end meanwhile (a start-up failure in a rerun), it is
// written out after all, so that no message is lost.
class ConsoleAside {
  public:
    void hide(const std::function<void(bool)>& hook) {
        if (hidden_)
            return;
        std::fflush(stdout);
        hidden_ = true;
        hook_ = hook;
        if (hook_) {
            hook_(true);
            return;
        }
#ifdef __GLIBC__
        aside_ = open_memstream(&text_, &length_);
        if (aside_) {
            console_ = stdout;
            stdout = aside_;
        }
#endif
    }

    // Gives the console back; `keep`: with what was printed meanwhile.
    void show(bool keep) {
        if (!hidden_)
            return;
        std::fflush(stdout);
        hidden_ = false;
        if (hook_) {
            hook_(false);
            return;
        }
#ifdef __GLIBC__
        if (!aside_)
            return;
        stdout = console_;
        std::fclose(aside_);
        aside_ = nullptr;
        if (keep && length_ > 0) {
            std::fwrite(text_, 1, length_, stdout);
            std::fflush(stdout);
        }
        std::free(text_);
        text_ = nullptr;
        length_ = 0;
#else
        (void)keep;
#endif
    }

  private:
    bool hidden_ = false;
    std::function<void(bool)> hook_;
#ifdef __GLIBC__
    FILE* console_ = nullptr;
    FILE* aside_ = nullptr;
    char* text_ = nullptr;
    size_t length_ = 0;
#endif
};

// Stands between the PC and the front end's monitor: counts the frames, keeps
// the presents of an unseen rerun from the monitor, and carries out seeks.
class Host final : public emulator::Monitor {
  public:
    Host(emulator::Monitor& monitor, emulator::TickMode mode, const PlayOptions& options)
        : monitor_(monitor), mode_(mode), options_(options) {}

    int play();

    void modeSetting(uint8_t mode) override {
        // The show ends before the frame asked for came (the last one): the
        // monitor sees the end as ever.
        if (unseen_ && !abandoned_ && mode == pc::MODE_TEXT) {
            unseen_ = false;
            showConsole();
        }
        if (!unseen_)
            monitor_.modeSetting(mode);
    }
    void modeSet(uint8_t mode) override {
        if (!unseen_) {
            monitor_.modeSet(mode);
        } else if (mode == pc::MODE_GRAPHICS) {
            showConsole();  // a rerun's opening texts stay hidden, later ones do not
        }
    }
    void portWritten(uint16_t port, uint8_t value) override {
        if (!unseen_)
            monitor_.portWritten(port, value);
    }
    bool takesColourRuns() const override { return unseen_ || monitor_.takesColourRuns(); }
    void colourRegistersLoaded(uint8_t first, const uint8_t* colours, int count) override {
        if (!unseen_)
            monitor_.colourRegistersLoaded(first, colours, count);
    }
    void framePresented() override {
        ++presents_;
        if (!unseen_)
            monitor_.framePresented();
    }
    void keyRead(uint8_t key) override {
        if (!unseen_)
            monitor_.keyRead(key);
    }
    void idle() override;

    void pause();
    void resume();
    bool paused() const { return paused_; }
    void seek(long frame);
    long frame() const { return presents_ - 1; }
    long target() const {
        if (abandoned_)
            return seekTo_;
        return unseen_ ? showFrom_ : std::max(0L, frame());
    }
    void end();

    // The show ended the process: the console back, with whatever it was kept from.
    void restoreConsole() { console_.show(true); }

  private:
    // The console back after a stretch unseen, without what the show printed
    // meanwhile; a quiet run keeps it hidden throughout.
    void showConsole() {
        if (!options_.quiet)
            console_.show(false);
    }

    void startTicks(emulator::TickMode mode);
    void abandonRun();
    void reveal();

    emulator::Monitor& monitor_;
    const emulator::TickMode mode_;
    const PlayOptions& options_;
    ConsoleAside console_;
    long presents_ = 0;  // in this run of the show
    long showFrom_ = 0;  // the frame the monitor sees first in this run
    bool unseen_ = false;
    bool paused_ = false;
    long seekTo_ = 0;
    bool abandoned_ = false;       // this run was stopped to seek
    bool escapeOnReveal_ = false;  // Esc came while a seek was on its way
};

std::atomic<Host*> playing{nullptr};

void stopTicks() {
    emulator::stopTicks();
    emulator::setTickListener(nullptr);
}

// The show ended the process from inside (a start-up failure): the steps of
// the exit path that are the host's.
void setExitSteps(const PlayOptions& options) {
    onExit(ExitStep::StopTicks, stopTicks);
    onExit(ExitStep::RestoreConsole, [] {
        if (Host* host = playing.exchange(nullptr))
            host->restoreConsole();
    });
    if (!options.programName || options.pictureFolder.empty())
        return;
    onExit(ExitStep::ExplainFailure,
           [name = std::string(options.programName), folder = options.pictureFolder] {
               // A stop before the show began ends it from inside too; that is no
               // failure to explain.
               if (emulator::stopRequested())
                   return;
               std::fflush(stdout);  // the show's message first
               std::fprintf(stderr, "%s: the pictures were looked for in %s\n", name.c_str(),
                            folder.c_str());
           });
}

void clearExitSteps() {
    for (ExitStep step : {ExitStep::StopTicks, ExitStep::RestoreConsole, ExitStep::ExplainFailure})
        onExit(step, nullptr);
}

void Host::startTicks(emulator::TickMode mode) {
    emulator::startTicks(mode);
    if (mode == mode_ && options_.ticksStarted)
        options_.ticksStarted();
}

int Host::play() {
    int status = 0;
    showFrom_ = std::clamp(options_.startFrame, 0L, static_cast<long>(kelvinos::SHOW_FRAMES) - 1);
    if (options_.quiet)
        console_.hide(options_.hideConsole);
    for (bool rerun = false;; rerun = true) {
        presents_ = 0;
        // A rerun is unseen up to its frame even when that is the first: its
        // opening texts stay hidden, the console comes back with the picture,
        // and a paused show shows that frame.
        unseen_ = showFrom_ > 0 || rerun;
        abandoned_ = false;
        // Unseen frames go by on virtual time, as fast as the machine allows.
        startTicks(unseen_ ? emulator::TickMode::Virtual : mode_);
        if (paused_ && !unseen_)
            emulator::pauseTicks();

        status = kelvinos::main();

        emulator::stopTicks();
        if (!abandoned_ || stopSignalStatus() != 0)
            break;
        // The run ended to seek: the same show again from its start.
        showFrom_ = seekTo_;
        emulator::resetMachine();
        kelvinos::resetShow();
    }
    console_.show(!options_.quiet);  // a stop while hidden: the closing texts are the user's
    if (abandoned_)
        return stopSignalStatus();
    return exitStatusAfterShow(status);
}

void Host::idle() {
    if (unseen_) {
        if (presents_ <= showFrom_)
            return;  // on to the next virtual tick
        reveal();
    }
    monitor_.idle();
}

// Ends this run at once, unseen: the show runs its own end in microseconds,
// and the monitor's wait returns at once.
void Host::abandonRun() {
    abandoned_ = true;
    unseen_ = true;
    console_.hide(options_.hideConsole);  // the show's closing texts
    if (paused_)
        emulator::resumeTicks();  // a rerun does not wait; the pause comes back with the picture
    emulator::requestStop(0);
}

// The frame asked for is in frame memory: the monitor shows it, and the show
// goes on from here on the front end's own time.
void Host::reveal() {
    unseen_ = false;
    showConsole();
    startTicks(mode_);
    if (paused_)
        emulator::pauseTicks();
    if (escapeOnReveal_) {
        escapeOnReveal_ = false;
        emulator::pushKey(key_byte::ESC);
    }
    monitor_.modeSet(emulator::vgaState().mode);
}

void Host::pause() {
    if (paused_)
        return;
    paused_ = true;
    if (!unseen_)
        emulator::pauseTicks();
}

void Host::resume() {
    if (!paused_)
        return;
    paused_ = false;
    emulator::resumeTicks();
}

void Host::end() {
    resume();
    // A rerun on its way starts from a machine just reset: the key waits for
    // the frame it goes to.
    if (unseen_ || abandoned_) {
        escapeOnReveal_ = true;
    } else {
        emulator::pushKey(key_byte::ESC);
    }
}

void Host::seek(long frame) {
    seekTo_ = std::clamp(frame, 0L, static_cast<long>(kelvinos::SHOW_FRAMES) - 1);
    if (!abandoned_ && !emulator::stopRequested())
        abandonRun();
}

}  // namespace

int playShow(emulator::Monitor& monitor, emulator::TickMode mode, const PlayOptions& options) {
    Host host(monitor, mode, options);
    emulator::attachMonitor(&host);
    if (options.stopSignals)
        installStopSignals();
    emulator::setTickListener(options.tickListener);
    playing.store(&host);
    setExitSteps(options);

    const int status = host.play();

    stopTicks();
    playing.store(nullptr);
    clearExitSteps();
    emulator::attachMonitor(nullptr);
    return status;
}

void pauseShow() {
    if (Host* host = playing.load())
        host->pause();
}
void resumeShow() {
    if (Host* host = playing.load())
        host->resume();
}
bool showPaused() {
    const Host* host = playing.load();
    return host && host->paused();
}
void seekShow(long frame) {
    if (Host* host = playing.load())
        host->seek(frame);
}
long shownFrame() {
    const Host* host = playing.load();
    return host ? host->frame() : -1;
}
long seekTarget() {
    const Host* host = playing.load();
    return host ? host->target() : 0;
}
void endShow() {
    if (Host* host = playing.load()) {
        host->end();
    } else {
        emulator::pushKey(key_byte::ESC);  // a monitor on its own: the key as it is
    }
}

}  // namespace frontend
