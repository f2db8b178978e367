// Rewrites tests/expected/show_digests.txt from a run of the renderer on the
// project's pictures. Run it (cmake --build BUILD --target update-show-digests)
// after changing the pictures, the font or the show on purpose, and look at
// the frames before committing the new list.
#include <fstream>
#include <iostream>

#include "tests/program_runner.h"
#include "tests/show_digests.h"

int main() {
    using namespace testing_support;
    TemporaryDirectory dir;
    const ProgramResult result = runProgram(
        rendererPath(),
        {"--data", std::string(KELVINOS_SOURCE_DIR) + "/data", "--trace", dir.file("trace.bin")});
    if (result.exitStatus != 0) {
        std::cerr << "the renderer failed:\n" << result.standardOutput << result.standardError;
        return 1;
    }
    std::ofstream out(expectedDigestsPath());
    for (const std::string& line : showDigests(readTrace(dir.file("trace.bin"))))
        out << line << "\n";
    if (!out) {
        std::cerr << "cannot write " << expectedDigestsPath() << "\n";
        return 1;
    }
    std::cout << "wrote " << expectedDigestsPath() << "\n";
    return 0;
}
