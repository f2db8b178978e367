// Real-time playback: the CPU that kelvinos2 takes in a window under Xvfb,
// beside an SDL program that only presents a 960 x 720 surface at the tick
// rate, and in a 320 x 100 terminal in tmux; and how long it takes to start.
// The player is measured over the whole show, from a settling time after its
// start to its own end, since the dark opening costs far less than the
// credits; the idle program, which does the same every tick, over as long a
// stretch, so that both figures average alike.
// The CPU is the scheduler's own count (/proc/PID/task/*/schedstat), and the
// display server's (Xvfb, the tmux server) is given beside it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/emulated/emulator.h"
#include "script/show_length.h"
#include "tests/program_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto SETTLE = 1s;
// The show's length after the settling time: the player's measured stretch.
constexpr auto SHOW_STRETCH =
    std::chrono::nanoseconds(emulator::tickTimeNanos(kelvinos::SHOW_END)) - SETTLE;
constexpr auto SAMPLE = 100ms;

// Nanoseconds that all the threads of `pid` have run.
long long cpuNanoseconds(pid_t pid) {
    long long total = 0;
    std::error_code ignored;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
        std::ifstream stat(task.path() / "schedstat");
        long long ran = 0;
        if (stat >> ran)
            total += ran;
    }
    return total;
}

// The shares of one core that `pid` and `server` take over a stretch.
struct CpuShares {
    double program = 0;
    double server = 0;
    double seconds = 0;
};

// Whether `pid` is still running; a child of ours that has ended is reaped.
bool running(pid_t pid) {
    int status = 0;
    const pid_t reaped = waitpid(pid, &status, WNOHANG);
    if (reaped == pid)
        return false;
    if (reaped < 0)  // not our child
        return kill(pid, 0) == 0;
    return true;
}

// From SETTLE after now until `pid` ends, or for `length` where it is given;
// sampled every SAMPLE, so that a process's last count before it ends is kept.
CpuShares cpuShares(pid_t pid, pid_t server, std::chrono::nanoseconds length = {}) {
    std::this_thread::sleep_for(SETTLE);
    const long long programBefore = cpuNanoseconds(pid);
    const long long serverBefore = cpuNanoseconds(server);
    long long programRan = 0;
    long long serverRan = 0;
    const auto start = std::chrono::steady_clock::now();
    auto end = start;
    while (length.count() == 0 || end - start < length) {
        std::this_thread::sleep_for(SAMPLE);
        const long long programNow = cpuNanoseconds(pid);
        if (programNow == 0 || !running(pid))
            break;
        programRan = programNow - programBefore;
        serverRan = cpuNanoseconds(server) - serverBefore;
        end = std::chrono::steady_clock::now();
    }
    const double wall = std::chrono::duration<double, std::nano>(end - start).count();
    return {100.0 * static_cast<double>(programRan) / wall,
            100.0 * static_cast<double>(serverRan) / wall, wall / 1e9};
}

void report(benchmark::State& state, const CpuShares& shares) {
    state.counters["cpu_%"] = shares.program;
    state.counters["server_cpu_%"] = shares.server;
    state.counters["seconds"] = shares.seconds;
}

// A private Xvfb for the run.
class Xvfb {
  public:
    Xvfb() {
        int ends[2];
        if (pipe(ends) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            const std::string fd = std::to_string(ends[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        char number[16] = {};
        const ssize_t n = read(ends[0], number, sizeof number - 1);
        close(ends[0]);
        if (n <= 0)
            throw std::runtime_error("Xvfb did not start");
        display_ = ":" + std::string(number, static_cast<size_t>(n - (number[n - 1] == '\n')));
    }
    ~Xvfb() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

pid_t startOnDisplay(const std::string& display, const std::vector<std::string>& command) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& argument : command)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// `command` in a window under a private Xvfb, until it ends or for `length`.
void measureOnDisplay(benchmark::State& state, const std::vector<std::string>& command,
                      std::chrono::nanoseconds length = {}) {
    if (!fs::exists("/usr/bin/Xvfb")) {
        state.SkipWithError("no Xvfb");
        return;
    }
    CpuShares shares;
    for (auto _ : state) {
        Xvfb xvfb;
        const pid_t pid = startOnDisplay(xvfb.display(), command);
        shares = cpuShares(pid, xvfb.pid(), length);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    // Not a figure of nothing: a program that ended before its first sample
    // could not reach the display, or failed.
    if (shares.seconds <= 0) {
        state.SkipWithError("the program ended before it could be measured");
        return;
    }
    report(state, shares);
}

void BM_WindowPlaybackCpu(benchmark::State& state) {
    // --no-config: a benchmark remembers nothing in the home folder.
    measureOnDisplay(state, {KELVINOS_PLAYER_PATH, "--data", KELVINOS_DATA_DIR, "--no-config"});
}
BENCHMARK(BM_WindowPlaybackCpu)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_IdleSdlWindowCpu(benchmark::State& state) {
#ifdef KELVINOS_IDLE_WINDOW_PATH
    measureOnDisplay(state, {KELVINOS_IDLE_WINDOW_PATH}, SHOW_STRETCH);
#else
    state.SkipWithError("built without SDL2");
#endif
}
BENCHMARK(BM_IdleSdlWindowCpu)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_TerminalPlaybackCpu(benchmark::State& state) {
    if (!fs::exists("/usr/bin/tmux")) {
        state.SkipWithError("no tmux");
        return;
    }
    const std::string command =
        std::string(KELVINOS_PLAYER_PATH) + " --terminal --data " + KELVINOS_DATA_DIR;
    CpuShares shares;
    int run = 0;
    for (auto _ : state) {
        // A server of its own for each run: one just killed may still hold its socket.
        const std::string server =
            "kelvinos-bench-" + std::to_string(getpid()) + "-" + std::to_string(run++);
        // Not through pipes: the server the client leaves behind would keep them open.
        testing_support::waitForProgram(testing_support::startProgram(
            "/usr/bin/tmux", {"-L", server, "new-session", "-d", "-x", "320", "-y", "100", command},
            "/dev/null", "/dev/null"));
        pid_t pid = 0;
        pid_t serverPid = 0;
        for (int attempt = 0; attempt < 50 && pid <= 0; ++attempt) {
            const auto pane = testing_support::runProgram(
                "/usr/bin/tmux", {"-L", server, "list-panes", "-F", "#{pane_pid} #{pid}"});
            pid = static_cast<pid_t>(std::atol(pane.standardOutput.c_str()));
            const size_t space = pane.standardOutput.find(' ');
            if (space != std::string::npos)
                serverPid = static_cast<pid_t>(std::atol(pane.standardOutput.c_str() + space));
            if (pid <= 0)
                std::this_thread::sleep_for(100ms);
        }
        if (pid > 0)
            shares = cpuShares(pid, serverPid);
        testing_support::runProgram("/usr/bin/tmux", {"-L", server, "kill-server"});
        if (pid <= 0) {
            state.SkipWithError("tmux started no pane");
            return;
        }
    }
    report(state, shares);
}
BENCHMARK(BM_TerminalPlaybackCpu)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// From the start of the process to its exit, for what needs no window.
void measureStart(benchmark::State& state, const std::vector<std::string>& arguments) {
    for (auto _ : state) {
        testing_support::waitForProgram(testing_support::startProgram(
            KELVINOS_PLAYER_PATH, arguments, "/dev/null", "/dev/null"));
    }
}

void BM_StartHelp(benchmark::State& state) {
    measureStart(state, {"--help"});
}
BENCHMARK(BM_StartHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

// Standard input is not a terminal here, so it stops right after starting.
void BM_StartTerminal(benchmark::State& state) {
    measureStart(state, {"--terminal", "--data", KELVINOS_DATA_DIR});
}
BENCHMARK(BM_StartTerminal)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
