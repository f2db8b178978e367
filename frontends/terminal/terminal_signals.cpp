#include "frontends/terminal/terminal_signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "frontends/terminal/terminal_modes.h"

namespace terminal {

namespace {

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
constexpr int NOTED_SIGNALS[] = {SIGWINCH, SIGTSTP, SIGCONT};

std::atomic<int> wakeDescriptor{-1};
std::atomic<bool> resized{false};
std::atomic<bool> suspendAsked{false};
std::atomic<bool> continued{false};

struct sigaction previousActions[NSIG];
bool installed = false;

void onFatalSignal(int signalNumber, siginfo_t* info, void*) {
    leaveGraphicsModeFromSignal();
    sigaction(signalNumber, &previousActions[signalNumber], nullptr);
    // A fault comes again when its instruction is retried, now to the handler
    // before ours (the default, or a sanitizer's) with its real details; a
    // signal that was sent has to be sent again.
    if (info->si_code <= 0)
        raise(signalNumber);
}

void onNotedSignal(int signalNumber) {
    const int savedErrno = errno;
    if (signalNumber == SIGWINCH)
        resized.store(true);
    if (signalNumber == SIGTSTP)
        suspendAsked.store(true);
    if (signalNumber == SIGCONT)
        continued.store(true);
    const int fd = wakeDescriptor.load();
    if (fd >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void setHandler(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void installTerminalSignals(int wakeFd) {
    wakeDescriptor.store(wakeFd);
    if (installed)
        return;
    installed = true;
    for (int signalNumber : FATAL_SIGNALS) {
        struct sigaction action = {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber, &action, &previousActions[signalNumber]);
    }
    for (int signalNumber : NOTED_SIGNALS)
        setHandler(signalNumber, onNotedSignal, SA_RESTART);
}

void removeTerminalSignals() {
    if (!installed)
        return;
    installed = false;
    for (int signalNumber : FATAL_SIGNALS)
        sigaction(signalNumber, &previousActions[signalNumber], nullptr);
    for (int signalNumber : NOTED_SIGNALS)
        setHandler(signalNumber, SIG_DFL, 0);
    wakeDescriptor.store(-1);
}

bool takeResized() {
    return resized.exchange(false);
}
bool takeSuspendAsked() {
    return suspendAsked.exchange(false);
}
bool takeContinued() {
    return continued.exchange(false);
}

void suspendProgram() {
    leaveGraphicsMode();
    setHandler(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP);  // stops here, unless nobody could continue us (an orphaned group)
    setHandler(SIGTSTP, onNotedSignal, SA_RESTART);
    suspendAsked.store(false);
    continued.store(false);
    enterGraphicsMode();
}

}  // namespace terminal
