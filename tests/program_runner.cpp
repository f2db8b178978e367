/*
 * Starts child processes with posix_spawn and collects what they leave: an exit status, the text
 * of both output streams, or a trace read through a FIFO. Both ways of starting a program set up
 * file actions for the child's descriptors and share one helper that builds its arguments and
 * environment. A run that captures output drains both pipes to their end before it waits for the
 * child. A trace run adds a second thread that reads the FIFO while the renderer writes it.
 */
#include "tests/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace testing_support {

namespace {

// The pointers lead into the strings themselves, so the vector must outlive them and not change
// afterwards. The null at the end marks the end of the list for posix_spawn.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `program` with `arguments` and `actions` on its files, and our
// environment with `environment` added, in place of any variable of the same
// name (the first of two is the one a program reads); throws if it cannot start.
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::map<std::string, std::string>& environment,
            const posix_spawn_file_actions_t& actions) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        // "PATH=/bin" is looked up as "PATH". Without a '=' find gives npos, and the whole string
        // is the name.
        const std::string variable = *e;
        if (!environment.contains(variable.substr(0, variable.find('='))))
            envStrings.push_back(variable);
    }
    for (const auto& [name, value] : environment)
        envStrings.push_back(name + "=" + value);
    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    // Taken only once both lists are complete, as a push_back that moves the strings could leave
    // the pointers dangling.
    const std::vector<char*> argv = pointersTo(argStrings);
    const std::vector<char*> envp = pointersTo(envStrings);
    pid_t pid = 0;
    // posix_spawn returns its error number, so any result but 0 is a failure. It does not search
    // PATH, so `program` must be a path.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + program);
    return pid;
}

}  // namespace

// The files are opened in the child, so our own descriptors 1 and 2 stay as they are. The caller
// passes the pid to waitForProgram to collect the child.
pid_t startProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& outputPath, const std::string& errorPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outputPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!errorPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    try {
        const pid_t pid = spawn(program, arguments, {}, actions);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    } catch (...) {
        posix_spawn_file_actions_destroy(&actions);
        throw;
    }
}

int waitForProgram(pid_t pid) {
    int status = 0;
    // A signal handled here can interrupt the wait while the child still runs, so EINTR means wait
    // again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // An exit with 2 gives 2, and a death by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = 0;
    try {
        pid = spawn(program, arguments, environment, actions);
    } catch (...) {
        posix_spawn_file_actions_destroy(&actions);
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        throw;
    }
    posix_spawn_file_actions_destroy(&actions);
    // While we hold a write end open, its pipe never reports its end and the loop below would not
    // finish.
    close(out[1]);
    close(err[1]);

    ProgramResult result;
    // Both pipes are watched together: reading one to its end first could leave the child blocked
    // on the other, once full.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.standardOutput, &result.standardError};
    int open = 2;
    while (open > 0) {
        poll(fds, 2, -1);
        for (int i = 0; i < 2; ++i) {
            // A pipe that is closed and empty may report POLLHUP without POLLIN, and the read that
            // returns 0 must still happen.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the finished stream drops out while the
                // other goes on.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    result.exitStatus = waitForProgram(pid);
    return result;
}

std::string rendererPath() {
    return KELVINOS_RENDERER_PATH;
}

ProgramResult runRendererWithTrace(const std::vector<std::string>& arguments, std::string& trace,
                                   const std::map<std::string, std::string>& environment) {
    TemporaryDirectory dir;
    const std::string fifo = dir.file("trace");
    if (mkfifo(fifo.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make a FIFO in " + dir.path());
    // Opening a FIFO to read blocks until a writer opens it, so this needs its own thread, begun
    // before the renderer runs.
    auto reader = std::async(std::launch::async, [&] {
        std::ifstream in(fifo, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    std::vector<std::string> withTrace = arguments;
    withTrace.insert(withTrace.end(), {"--trace", fifo});
    ProgramResult result = runProgram(rendererPath(), withTrace, environment);
    // A reader still waiting for a writer (the renderer never opened it) is let go.
    close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    // Waits for the reader to reach the end of the FIFO, so it must come after the open and close
    // above.
    trace = reader.get();
    return result;
}

// mkdtemp replaces the six X's in place, so `pattern` then holds the real name.
TemporaryDirectory::TemporaryDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kelvinos-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    // With an error_code remove_all reports a failed removal there, where otherwise it would throw
    // out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
