#!/bin/sh
# Builds the picture loader's fuzz target with clang and fuzzes it.
#
# usage: fuzz/run.sh SECONDS [libFuzzer options...]
# Builds in build-fuzz/ (or $KELVINOS_FUZZ_BUILD), starts from the seeds that
# write_fuzz_seeds makes and the project's pictures, keeps what it finds in
# BUILD/fuzz-corpus for the next run, and leaves any failing input in
# BUILD/fuzz-artifacts/. Exits non-zero if the loader failed on an input.
set -eu

if [ $# -lt 1 ] || ! [ "$1" -gt 0 ] 2>/dev/null; then
    echo "usage: fuzz/run.sh SECONDS [libFuzzer options...]" >&2
    exit 2
fi
seconds=$1
shift

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KELVINOS_FUZZ_BUILD:-$root/build-fuzz}
for tool in clang clang++; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "fuzz/run.sh: $tool is missing (Debian: clang libclang-rt-14-dev)" >&2; exit 2; }
done

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVINOS_FUZZ=ON -DKELVINOS_TESTS=OFF -DKELVINOS_WINDOW=OFF >/dev/null
cmake --build "$build" --target pcx_loader_fuzz write_fuzz_seeds -j "$(nproc 2>/dev/null || echo 2)"

seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
rm -rf "$seeds"
mkdir -p "$corpus" "$artifacts"
"$build/fuzz/write_fuzz_seeds" "$seeds"
for picture in KELV2.PCX GARRA.PCX SCEN2.PCX; do
    [ -f "$root/data/$picture" ] && cp "$root/data/$picture" "$seeds/$picture"
done

# Inputs up to a little over a whole 320 x 200 picture stored without runs.
exec "$build/fuzz/pcx_loader_fuzz" -max_total_time="$seconds" -max_len=66000 -timeout=10 \
    -rss_limit_mb=2048 -use_value_profile=1 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$@" "$corpus" "$seeds"
