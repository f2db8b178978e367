// Outputs published together: while publishing is held, a commit leaves the
// name as it was; publishing gives every ready output its name, discarding
// removes every one, and a stop signal that comes meanwhile waits until the
// names are given. Each case runs in a child process of its own, as holding
// is for the whole process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontends/common/file_output.h"
#include "frontends/common/stop_signals.h"
#include "platform/emulated/emulator.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"

namespace {

using testing_support::readFile;
using testing_support::TemporaryDirectory;

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes `text` into the output `path` and commits it; false on any failure.
bool commitText(frontend::OutputFile& file, const std::string& text) {
    std::string error;
    return file.open(error) &&
           file.write(reinterpret_cast<const uint8_t*>(text.data()), text.size(), error) &&
           file.commit(error);
}

// Exits 0 if every check held, else with the number of the first that failed.
void check(bool holds, int number) {
    if (!holds)
        std::_Exit(number);
}

TEST(OutputPublicationDeathTest, HeldOutputsAppearTogetherOrNotAtAll) {
    TemporaryDirectory dir;
    std::ofstream(dir.file("b")) << "old";
    EXPECT_EXIT(
        {
            frontend::holdPublishing();
            frontend::OutputFile a(dir.file("a"));
            frontend::OutputFile b(dir.file("b"));
            check(commitText(a, "new a") && commitText(b, "new b"), 1);
            // Ready under temporary names; the names are as they were.
            check(!std::filesystem::exists(dir.file("a")) && readFile(dir.file("b")) == "old", 2);
            std::string error;
            check(frontend::publishHeld(error), 3);
            check(readFile(dir.file("a")) == "new a" && readFile(dir.file("b")) == "new b", 4);
            check(namesIn(dir.path()) == std::vector<std::string>{"a", "b"}, 5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            frontend::holdPublishing();
            frontend::OutputFile a(dir.file("c"));
            frontend::OutputFile b(dir.file("b"));
            check(commitText(a, "new c") && commitText(b, "newer b"), 1);
            frontend::discardHeld();
            check(namesIn(dir.path()) == std::vector<std::string>{"a", "b"}, 2);
            check(readFile(dir.file("b")) == "new b", 3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(OutputPublicationDeathTest, AStopSignalWaitsWhileTheyAreHeldBack) {
    EXPECT_EXIT(
        {
            frontend::installStopSignals();
            {
                frontend::StopSignalsHeld held;
                for (int signalNumber : frontend::STOP_SIGNALS)
                    raise(signalNumber);
                check(!emulator::stopRequested(), 1);
            }
            check(emulator::stopRequested(), 2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
