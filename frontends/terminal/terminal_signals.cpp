#include "frontends/terminal/terminal_signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "frontends/terminal/terminal_modes.h"

namespace terminal {

namespace {

// Faults: their instruction, retried, raises them again.
constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Every other signal whose default action ends the process (SIGINT, SIGTERM
// and SIGHUP stop the show instead, through frontend::installStopSignals).
constexpr int ENDING_SIGNALS[] = {SIGABRT, SIGQUIT,   SIGUSR1, SIGUSR2, SIGPIPE,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                  SIGSYS,  SIGTRAP,   SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int NOTED_SIGNALS[] = {SIGWINCH, SIGTSTP, SIGCONT};

std::atomic<int> wakeDescriptor{-1};
std::atomic<bool> resized{false};
std::atomic<bool> suspendAsked{false};
std::atomic<bool> continued{false};

struct sigaction previousActions[NSIG];
bool handled[NSIG];
bool installed = false;

bool isFault(int signalNumber) {
    for (int fault : FAULT_SIGNALS) {
        if (fault == signalNumber)
            return true;
    }
    return false;
}

void onFatalSignal(int signalNumber, siginfo_t* info, void*) {
    leaveGraphicsModeFromSignal();
    sigaction(signalNumber, &previousActions[signalNumber], nullptr);
    // A fault comes again when its instruction is retried, now to the handler
    // before ours (the default, or a sanitizer's) with its real details; any
    // other signal has to be sent again.
    if (!isFault(signalNumber) || info->si_code <= 0)
        raise(signalNumber);
}

void handleFatal(int signalNumber) {
    struct sigaction previous = {};
    sigaction(signalNumber, nullptr, &previous);
    // One ignored from the start (nohup, a parent's choice) stays ignored.
    if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO))
        return;
    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, &previousActions[signalNumber]);
    handled[signalNumber] = true;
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
    for (int signalNumber : FAULT_SIGNALS)
        handleFatal(signalNumber);
    for (int signalNumber : ENDING_SIGNALS)
        handleFatal(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        handleFatal(signalNumber);
    for (int signalNumber : NOTED_SIGNALS)
        setHandler(signalNumber, onNotedSignal, SA_RESTART);
}

void removeTerminalSignals() {
    if (!installed)
        return;
    installed = false;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (handled[signalNumber])
            sigaction(signalNumber, &previousActions[signalNumber], nullptr);
        handled[signalNumber] = false;
    }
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
    // The whole job stops, as the suspend key stops it in a shell: a script
    // that started the program too, so that its shell gets the terminal back.
    // Unless nobody could continue it (an orphaned group), it stops here.
    kill(0, SIGTSTP);
    setHandler(SIGTSTP, onNotedSignal, SA_RESTART);
    suspendAsked.store(false);
    continued.store(false);
    enterGraphicsMode();
}

}  // namespace terminal
