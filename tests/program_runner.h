// Runs one of the project's executables as a child process, for tests that
// look at what it prints, its exit status and the files it writes.
#pragma once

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
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {});

// The renderer built beside the tests.
std::string rendererPath();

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
