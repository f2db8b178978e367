// Writing the whole show as an animated GIF with the renderer, as a user would.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the renderer with `arguments`, its output to /dev/null; true on status 0.
bool runRenderer(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {KELVINOS_RENDERER_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : command)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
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
        if (!runRenderer({"--data", KELVINOS_DATA_DIR})) {
            state.SkipWithError("the renderer failed");
            break;
        }
    }
}
BENCHMARK(BM_WholeShowHeadlessProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
