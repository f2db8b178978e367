// What the window pays to scale a frame into its pixels: everything (after a
// palette change or a resize), or the rows that a few walkers changed, found
// by comparing or named by the window.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "frontends/window/picture_scaler.h"

namespace {

std::vector<uint32_t> noisyPicture(uint32_t seed) {
    std::vector<uint32_t> picture(320 * 200);
    for (uint32_t& pixel : picture) {
        seed = seed * 1103515245u + 12345u;
        pixel = 0xFF000000u | (seed >> 8);
    }
    return picture;
}

void BM_ScaleWholeFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    window::PictureScaler scaler;
    scaler.setOutputSize(width, height);
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    const std::vector<uint32_t> picture = noisyPicture(1);
    for (auto _ : state) {
        scaler.invalidate();
        benchmark::DoNotOptimize(scaler.draw(picture.data(), out.data(), width));
    }
    state.counters["output_pixels"] = static_cast<double>(width) * height;
}
BENCHMARK(BM_ScaleWholeFrame)->Args({960, 720})->Args({1920, 1080})->Args({3840, 2160});

// Three walkers on the ground and the bottle: about 30 picture rows change.
void BM_ScaleWalkerRows(benchmark::State& state) {
    window::PictureScaler scaler;
    scaler.setOutputSize(960, 720);
    std::vector<uint32_t> out(960 * 720);
    std::vector<uint32_t> pictures[2] = {noisyPicture(1), noisyPicture(1)};
    for (int y = 150; y < 180; ++y)
        pictures[1][y * 320 + 100] ^= 0xFFFFFFu;
    scaler.draw(pictures[0].data(), out.data(), 960);
    int next = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scaler.draw(pictures[next].data(), out.data(), 960));
        next ^= 1;
    }
}
BENCHMARK(BM_ScaleWalkerRows);

// The same, with the changed rows named by the window, which finds them in
// frame memory: no copy of the picture compared.
void BM_ScaleWalkerRowsNamed(benchmark::State& state) {
    window::PictureScaler scaler;
    scaler.setOutputSize(960, 720);
    std::vector<uint32_t> out(960 * 720);
    std::vector<uint32_t> pictures[2] = {noisyPicture(1), noisyPicture(1)};
    window::PictureScaler::ChangedRows changed{};
    for (int y = 150; y < 180; ++y) {
        pictures[1][y * 320 + 100] ^= 0xFFFFFFu;
        changed[static_cast<size_t>(y)] = true;
    }
    scaler.draw(pictures[0].data(), changed, out.data(), 960);
    int next = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scaler.draw(pictures[next].data(), changed, out.data(), 960));
        next ^= 1;
    }
}
BENCHMARK(BM_ScaleWalkerRowsNamed);

}  // namespace
