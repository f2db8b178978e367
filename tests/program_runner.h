// Runs one of the project's executables as a child process, for tests that
// look at what it prints, its exit status and the files it writes.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
    int exitStatus = -1;  // 128 + signal if it was killed
    std::string standardOutput;
    std::string standardError;
};

// Runs `program` with `arguments`, extra environment variables added to ours.
// Throws if it cannot start.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {});

// Starts `program` with `arguments` and goes on without waiting. Its standard
// output and error go to the files named (created or emptied), or stay ours
// where a name is empty. Throws if it cannot start.
pid_t startProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& outputPath = "", const std::string& errorPath = "");

// Waits for a started program to end: its exit status, 128 + the signal that
// ended it, or -1 if there is no such child.
int waitForProgram(pid_t pid);

// The renderer built beside the tests.
std::string rendererPath();

// Runs the renderer with `arguments` and its trace into a FIFO that this
// reads, so that `trace` gets every byte it wrote, whether the run kept a
// file or (failing) would have left none.
ProgramResult runRendererWithTrace(const std::vector<std::string>& arguments, std::string& trace,
                                   const std::map<std::string, std::string>& environment = {});

// A fresh, empty temporary directory, removed when the object goes.
class TemporaryDirectory {
  public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace testing_support
