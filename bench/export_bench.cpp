// The renderer as a user runs it, one process per run, beside the floor and
// the peers that each row of the table is measured against in the same run.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/program_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryDirectory;

// Runs `program` with `arguments`, its output to /dev/null; true on status 0.
bool run(const std::string& program, const std::vector<std::string>& arguments,
         const std::map<std::string, std::string>& environment = {}) {
    try {
        if (!environment.empty())
            return testing_support::runProgram(program, arguments, environment).exitStatus == 0;
        return testing_support::waitForProgram(testing_support::startProgram(
                   program, arguments, "/dev/null", "/dev/null")) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The largest resident size of one process run by `runMeasured` so far, in MB.
double peakMegabytes = 0;

// `run`, through the small program that reports the process's own peak
// memory. Not for what is held against its floor: that program's own fork
// and wait would be in the time.
bool runMeasured(const std::string& program, const std::vector<std::string>& arguments) {
    TemporaryDirectory dir;
    std::vector<std::string> all = {dir.file("peak"), program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const bool ran = run(KELVINOS_PEAK_PATH, all);
    long kilobytes = 0;
    std::ifstream(dir.file("peak")) >> kilobytes;
    peakMegabytes = std::max(peakMegabytes, static_cast<double>(kilobytes) / 1024.0);
    return ran;
}

enum class Peak { Skipped, Measured };

bool runRenderer(const std::vector<std::string>& arguments, Peak peak = Peak::Measured) {
    std::vector<std::string> all = {"--data", KELVINOS_DATA_DIR};
    all.insert(all.end(), arguments.begin(), arguments.end());
    if (peak == Peak::Skipped)
        return run(testing_support::rendererPath(), all);
    return runMeasured(testing_support::rendererPath(), all);
}

long bytesUnder(const fs::path& path) {
    std::error_code ignored;
    if (fs::is_regular_file(path, ignored))
        return static_cast<long>(fs::file_size(path, ignored));
    long total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(path, ignored)) {
        if (entry.is_regular_file(ignored))
            total += static_cast<long>(entry.file_size(ignored));
    }
    return total;
}

std::string ffmpeg() {
    for (const char* path : {"/usr/bin/ffmpeg", "/usr/local/bin/ffmpeg"}) {
        if (fs::exists(path))
            return path;
    }
    return "";
}

// The processor time of the children waited for so far, in seconds.
double childrensCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The whole show run `state` times by `runOnce`, reporting the output's size,
// the processor time a run takes on all the cores it uses, and the largest
// resident size of the process it runs.
template <typename RunOnce>
void measure(benchmark::State& state, const fs::path& output, RunOnce runOnce) {
    peakMegabytes = 0;
    const double cpuBefore = childrensCpuSeconds();
    for (auto _ : state) {
        if (!runOnce()) {
            state.SkipWithError("the run failed");
            return;
        }
    }
    state.counters["cpu_s"] =
        (childrensCpuSeconds() - cpuBefore) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (peakMegabytes > 0)
        state.counters["peak_MB"] = peakMegabytes;
    if (!output.empty())
        state.counters["bytes"] = static_cast<double>(bytesUnder(output));
}

void BM_FloorTwoFrameCopiesProcess(benchmark::State& state) {
    measure(state, {}, [] { return run(KELVINOS_FLOOR_PATH, {}); });
}
BENCHMARK(BM_FloorTwoFrameCopiesProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The renderer wants an output; the trace is the cheapest, and /dev/null keeps nothing.
void BM_WholeShowTraceProcess(benchmark::State& state) {
    measure(state, {}, [] { return runRenderer({"--trace", "/dev/null"}, Peak::Skipped); });
}
BENCHMARK(BM_WholeShowTraceProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeShowAsPngFrames(benchmark::State& state) {
    TemporaryDirectory dir;
    const std::string frames = dir.file("frames");
    measure(state, frames, [&] { return runRenderer({"--png", frames, "--overwrite"}); });
}
BENCHMARK(BM_WholeShowAsPngFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeShowAsGif(benchmark::State& state) {
    TemporaryDirectory dir;
    const std::string gif = dir.file("show.gif");
    measure(state, gif, [&] { return runRenderer({"--gif", gif}); });
}
BENCHMARK(BM_WholeShowAsGif)->Unit(benchmark::kMillisecond)->UseRealTime();

// On the first processor this process may use; the renderer inherits it.
void BM_WholeShowAsGifOnOneCore(benchmark::State& state) {
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    TemporaryDirectory dir;
    const std::string gif = dir.file("show.gif");
    sched_setaffinity(0, sizeof one, &one);
    measure(state, gif, [&] { return runRenderer({"--gif", gif}); });
    sched_setaffinity(0, sizeof all, &all);
}
BENCHMARK(BM_WholeShowAsGifOnOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeShowAsWebp(benchmark::State& state) {
    TemporaryDirectory dir;
    const std::string webp = dir.file("show.webp");
    measure(state, webp, [&] { return runRenderer({"--webp", webp}); });
}
BENCHMARK(BM_WholeShowAsWebp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: ffmpeg's lossless animated WebP of the show's PNG frames.
void BM_FfmpegWebpOfTheFrames(benchmark::State& state) {
    if (ffmpeg().empty()) {
        state.SkipWithError("no ffmpeg");
        return;
    }
    TemporaryDirectory dir;
    const std::string frames = dir.file("frames");
    if (!runRenderer({"--png", frames})) {
        state.SkipWithError("the renderer failed");
        return;
    }
    const std::string webp = dir.file("show.webp");
    measure(state, webp, [&] {
        return runMeasured(
            ffmpeg(), {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-framerate",
                       "1193182/65536", "-i", frames + "/frame-%04d.png", "-c:v", "libwebp_anim",
                       "-lossless", "1", "-loop", "0", webp});
    });
}
BENCHMARK(BM_FfmpegWebpOfTheFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WholeShowAsVideo(benchmark::State& state) {
    if (ffmpeg().empty()) {
        state.SkipWithError("no ffmpeg");
        return;
    }
    TemporaryDirectory dir;
    const std::string video = dir.file("show.mp4");
    measure(state, video, [&] { return runRenderer({"--video", video}); });
}
BENCHMARK(BM_WholeShowAsVideo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The renderer's ffmpeg command as a stand-in caught it (one argument a
// line), for the frames in `raw` and the video `output`, without the
// subtitle tracks: the files they came from are gone with the renderer.
std::vector<std::string> peerVideoCommand(const std::string& caught, const std::string& raw,
                                          const std::string& output) {
    std::vector<std::string> words;
    std::ifstream in(caught);
    for (std::string word; std::getline(in, word);)
        words.push_back(word);
    if (words.empty())
        return {};
    words.back() = output;
    std::vector<std::string> command;
    for (size_t k = 0; k < words.size(); ++k) {
        const std::string& word = words[k];
        const bool hasNext = k + 1 < words.size();
        if (word == "-f" && hasNext && words[k + 1] == "srt") {
            k += 3;  // -f srt -i FILE
        } else if ((word == "-map" && hasNext && words[k + 1].ends_with(":s")) || word == "-c:s" ||
                   word.starts_with("-metadata:s:s:")) {
            ++k;
        } else if (word == "-i" && hasNext && words[k + 1] == "-") {
            command.insert(command.end(), {"-i", raw});
            ++k;
        } else {
            command.push_back(word);
        }
    }
    return command;
}

// The peer: the renderer's own ffmpeg command on the same frames, read from a
// file, so that only ffmpeg's time is left: its scaling and its encoder.
void BM_FfmpegVideoOfARawFile(benchmark::State& state) {
    if (ffmpeg().empty()) {
        state.SkipWithError("no ffmpeg");
        return;
    }
    // The renderer's frames as it pipes them, and its arguments, caught by a stand-in ffmpeg.
    // It leaves the smallest whole MP4 (a moov and an mdat box), since the
    // renderer checks that the video it was given is finished.
    TemporaryDirectory dir;
    const std::string raw = dir.file("frames.rgb");
    const std::string caught = dir.file("arguments");
    fs::create_directory(dir.file("bin"));
    std::ofstream(dir.file("bin/ffmpeg"))
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << caught << "'\ncat > '" << raw
        << "'\nfor last; do :; done\n"
        << "printf '\\000\\000\\000\\010moov\\000\\000\\000\\010mdat' > \"$last\"\n";
    fs::permissions(dir.file("bin/ffmpeg"), fs::perms::owner_all);
    const std::string path = dir.file("bin") + ":" + std::getenv("PATH");
    if (!run(testing_support::rendererPath(),
             {"--data", KELVINOS_DATA_DIR, "--video", dir.file("caught.mp4")}, {{"PATH", path}})) {
        state.SkipWithError("the renderer failed");
        return;
    }
    const std::string video = dir.file("show.mp4");
    const std::vector<std::string> command = peerVideoCommand(caught, raw, video);
    if (command.empty()) {
        state.SkipWithError("the renderer's ffmpeg command was not caught");
        return;
    }
    measure(state, video, [&] { return runMeasured(ffmpeg(), command); });
}
BENCHMARK(BM_FfmpegVideoOfARawFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
