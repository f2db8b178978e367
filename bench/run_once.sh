#!/bin/sh
# Builds the benchmarks and runs each once, briefly, so that one that no
# longer builds or runs fails: exits non-zero on a build failure or on any
# benchmark that reports an error. Not a measurement (see README.md for that).
#
# usage: bench/run_once.sh [BUILD_DIR]   (default build-bench-check)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench-check}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELVINOS_BENCH=ON -DKELVINOS_TESTS=OFF \
    -DKELVINOS_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target kelvinos_bench
results="$build/bench-once.json"
"$build/bench/kelvinos_bench" --benchmark_min_time=0.001 --benchmark_out="$results" \
    --benchmark_out_format=json >/dev/null
python3 - "$results" <<'PY'
import json, sys
failed = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("error_occurred")]
for b in failed:
    print("bench/run_once.sh: %s: %s" % (b["name"], b.get("error_message", "failed")), file=sys.stderr)
sys.exit(1 if failed else 0)
PY
echo "bench/run_once.sh: every benchmark ran" >&2
