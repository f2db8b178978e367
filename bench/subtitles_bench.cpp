// The subtitles: building them from the cue tables, finding the one a player
// shows for a frame, and writing a file.
#include <benchmark/benchmark.h>

#include "frontends/common/subtitle_file.h"
#include "frontends/common/subtitle_track.h"

namespace {

void BM_BuildShowSubtitles(benchmark::State& state) {
    // The captions are fetched once, outside the timed loop, so only buildSubtitles is measured.
    const std::vector<frontend::PlacedCaption> captions = frontend::showCaptions();
    for (auto _ : state)
        benchmark::DoNotOptimize(frontend::buildSubtitles(captions));
}
BENCHMARK(BM_BuildShowSubtitles)->Unit(benchmark::kMicrosecond);

void BM_SubtitleAtEveryFrame(benchmark::State& state) {
    const auto& subtitles = frontend::showSubtitles();
    for (auto _ : state) {
        // One iteration asks for frames 0 to 2414 in ascending order, so the time reported is for
        // a whole pass and not for one lookup.
        for (long frame = 0; frame < 2415; ++frame)
            benchmark::DoNotOptimize(frontend::subtitleAt(subtitles, frame));
    }
    // Counts lookups instead of passes: 10 iterations make 24150 items.
    state.SetItemsProcessed(state.iterations() * 2415);
}
BENCHMARK(BM_SubtitleAtEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_FormatWebVtt(benchmark::State& state) {
    const auto& subtitles = frontend::showSubtitles();
    for (auto _ : state) {
        // Nothing reads the result, so DoNotOptimize keeps the compiler from dropping the work.
        benchmark::DoNotOptimize(frontend::formatSubtitles(
            subtitles, frontend::SubtitleLanguage::English, frontend::SubtitleFormat::WebVtt));
    }
}
BENCHMARK(BM_FormatWebVtt)->Unit(benchmark::kMicrosecond);

}  // namespace
