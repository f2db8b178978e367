// Writing the whole show as an animated GIF with the renderer, as a user would.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/program_runner.h"

namespace {

// Runs the renderer with `arguments`, its output to /dev/null; true on status 0.
bool runRenderer(const std::vector<std::string>& arguments) {
    try {
        return testing_support::waitForProgram(testing_support::startProgram(
                   testing_support::rendererPath(), arguments, "/dev/null")) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

void BM_WholeShowAsGif(benchmark::State& state) {
    const std::filesystem::path gif = std::filesystem::temp_directory_path() / "kelvinos-bench.gif";
    for (auto _ : state) {
        if (!runRenderer({"--data", KELVINOS_DATA_DIR, "--gif", gif.string()})) {
            state.SkipWithError("the renderer failed");
            break;
        }
    }
    std::error_code ignored;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(gif, ignored));
    std::filesystem::remove(gif, ignored);
}
BENCHMARK(BM_WholeShowAsGif)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeShowHeadlessProcess(benchmark::State& state) {
    for (auto _ : state) {
        // The renderer wants an output; the trace is the cheapest, and /dev/null keeps nothing.
        if (!runRenderer({"--data", KELVINOS_DATA_DIR, "--trace", "/dev/null"})) {
            state.SkipWithError("the renderer failed");
            break;
        }
    }
}
BENCHMARK(BM_WholeShowHeadlessProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
