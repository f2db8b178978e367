// The whole show, frame by frame and palette load by palette load, is what it
// was when the expected list was last written (see tests/update_show_digests.cpp).
#include <gtest/gtest.h>

#include <fstream>

#include "tests/program_runner.h"
#include "tests/show_digests.h"

namespace {

using namespace testing_support;

TEST(WholeShow, EveryFrameAndPaletteLoadMatchesTheCommittedDigests) {
    std::ifstream in(expectedDigestsPath());
    ASSERT_TRUE(in) << "missing " << expectedDigestsPath();
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        expected.push_back(line);

    TemporaryDirectory dir;
    const ProgramResult result = runProgram(
        rendererPath(),
        {"--data", std::string(KELVINOS_SOURCE_DIR) + "/data", "--trace", dir.file("trace.bin")});
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
    const std::vector<std::string> actual = showDigests(readTrace(dir.file("trace.bin")));

    ASSERT_EQ(actual.size(), expected.size());
    int presents = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i])
            << "line " << i + 1 << ", after frame " << presents
            << "; if the change is meant, run the update-show-digests target";
        presents += actual[i][0] == 'P';
    }
}

}  // namespace
