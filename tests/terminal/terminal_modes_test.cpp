// Text mode and graphics mode on a real (pseudo-)terminal: what entering
// changes, that leaving gives back exactly what was there, also from a crash
// and around a suspend.
#include "frontends/terminal/terminal_modes.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include "frontends/terminal/terminal_signals.h"
#include "tests/terminal/terminal_pty.h"

namespace {

using testing_support::PseudoTerminal;

// Switches to the alternate screen, hides the cursor and turns line wrap off. LEAVE resets the
// text attributes and then undoes these three in reverse order.
const std::string ENTER = "\x1b[?1049h\x1b[?25l\x1b[?7l";
const std::string LEAVE = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

bool endsWith(const std::string& text, const std::string& end) {
    // The size check must come first: with a shorter text the subtraction would wrap round and
    // compare() would throw.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(TerminalModes, GraphicsModeIsRawOnTheAlternateScreenAndLeavingRestoresEverything) {
    PseudoTerminal pty(80, 24);
    const termios before = pty.settings();
    // Echo and line editing have to be on at the start, or finding them off later would prove
    // nothing.
    ASSERT_TRUE(before.c_lflag & ECHO);
    ASSERT_TRUE(before.c_lflag & ICANON);
    std::string error;
    ASSERT_TRUE(terminal::openTerminal(pty.fd(), pty.fd(), error)) << error;

    terminal::enterGraphicsMode();
    EXPECT_TRUE(terminal::inGraphicsMode());
    const termios raw = pty.settings();
    // Without ISIG, Ctrl-C arrives as a byte instead of raising a signal; without ICRNL, Enter
    // stays a carriage return; without IXON, Ctrl-S and Ctrl-Q reach the program.
    EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
    EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL));
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    // A second call that saved the settings again would save the raw ones, and leaving would then
    // restore those; the final comparison would catch it.
    terminal::enterGraphicsMode();  // once is enough
    // Reading the output also empties it, so the check after leaving sees only what leaving wrote.
    EXPECT_EQ(pty.output(), ENTER);

    terminal::leaveGraphicsMode();
    terminal::leaveGraphicsMode();
    EXPECT_FALSE(terminal::inGraphicsMode());
    EXPECT_EQ(pty.output(), LEAVE);
    EXPECT_TRUE(testing_support::sameSettings(pty.settings(), before));
}

TEST(TerminalModes, RefusesWhatIsNotATerminal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string error;
    EXPECT_FALSE(terminal::openTerminal(fds[0], fds[1], error));
    EXPECT_NE(error.find("needs a terminal"), std::string::npos) << error;
    close(fds[0]);
    close(fds[1]);
}

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

// Runs `crash` in a child in graphics mode on `pty`, with `handleBefore` as the
// fatal signals' handler before the terminal's own; returns the wait status.
template <typename Crash>
int crashInGraphicsMode(PseudoTerminal& pty, void (*handleBefore)(int, siginfo_t*, void*),
                        Crash crash) {
    // The crash ends only the child. The thread that reads the pseudo-terminal keeps running in
    // the parent, so what the child writes while dying is still collected.
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // These handlers must be in place before installTerminalSignals(), since they are what the
        // terminal's own handler has to hand over to. Setting SIG_DFL also removes handlers
        // inherited from the test process.
        for (int signalNumber : FATAL_SIGNALS) {
            struct sigaction action = {};
            if (handleBefore) {
                action.sa_sigaction = handleBefore;
                action.sa_flags = SA_SIGINFO;
            } else {
                action.sa_handler = SIG_DFL;
            }
            sigaction(signalNumber, &action, nullptr);
        }
        std::string error;
        // _exit() skips the exit handlers and static destructors copied from the parent. The codes
        // 100 and 101 differ from 42 and 43, so a failed setup cannot pass for a reported fault.
        if (!terminal::openTerminal(pty.fd(), pty.fd(), error))
            _exit(100);
        terminal::installTerminalSignals(-1);
        terminal::enterGraphicsMode();
        crash();
        _exit(101);  // not reached
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(TerminalModes, AFatalSignalGivesTheTerminalBackThenEndsTheProgramAsItWould) {
    for (int signalNumber : FATAL_SIGNALS) {
        PseudoTerminal pty(80, 24);
        const termios before = pty.settings();
        const int status = crashInGraphicsMode(pty, nullptr, [=] { raise(signalNumber); });
        // The parent must see death by the same signal. A handler that restored the terminal and
        // then simply exited would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
            << strsignal(signalNumber) << ": status " << status;
        EXPECT_EQ(pty.output(), ENTER + LEAVE) << strsignal(signalNumber);
        EXPECT_TRUE(testing_support::sameSettings(pty.settings(), before))
            << strsignal(signalNumber);
    }
}

// Exits 42 for a fault the processor raised (with its address), 43 for anything else.
void reportFault(int, siginfo_t* info, void*) {
    // On Linux a signal sent with raise() has a code of 0 or less, so 42 shows that the details of
    // the original fault came through and not those of a signal sent again.
    _exit(info->si_code > 0 && info->si_addr ? 42 : 43);
}

TEST(TerminalModes, ARealFaultGivesTheTerminalBackThenReachesTheHandlerBeforeWithItsDetails) {
    PseudoTerminal pty(80, 24);
    const termios before = pty.settings();
    const int status = crashInGraphicsMode(pty, reportFault, [] {
        // A page that may not be touched: a fault no compiler or sanitizer sees coming.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile char*>(page) = 1;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << "status " << status;
    EXPECT_EQ(pty.output(), ENTER + LEAVE);
    EXPECT_TRUE(testing_support::sameSettings(pty.settings(), before));
}

TEST(TerminalModes, SuspendingGivesTheTerminalBackAndContinuingTakesItAgain) {
    PseudoTerminal pty(80, 24);
    const termios before = pty.settings();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setpgid(0, 0);  // a group of its own, which job control may stop
        std::string error;
        if (!terminal::openTerminal(pty.fd(), pty.fd(), error))
            _exit(100);
        terminal::installTerminalSignals(-1);
        terminal::enterGraphicsMode();
        terminal::suspendProgram();
        // Reached only after SIGCONT. Exit status 0 tells the parent that graphics mode was on
        // again by the time suspendProgram() returned.
        _exit(terminal::inGraphicsMode() ? 0 : 102);
    }
    int status = 0;
    // WUNTRACED makes waitpid() return when the child stops; without it the call would wait for an
    // exit that needs the SIGCONT sent further down.
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    EXPECT_EQ(pty.output(), ENTER + LEAVE);
    EXPECT_TRUE(testing_support::sameSettings(pty.settings(), before));

    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(endsWith(pty.output(), ENTER));
    // The child exits without leaving graphics mode and the parent holds the terminal open, so the
    // raw settings are still there to be read.
    EXPECT_FALSE(pty.settings().c_lflag & ECHO);
}

}  // namespace
