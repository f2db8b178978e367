#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite on it: the show on the project's pictures, ESC at
# the script's turning points, every start-up failure (the five allocations
# through the preloaded shim, each missing, unreadable and damaged picture),
# sceneries hostile to the walkers, and the stop signals. Any read or write
# outside a buffer, leak or undefined behaviour in the renderer or the tests
# fails the run. The window needs a display and is left out.
#
# usage: tests/sanitizer_check.sh
# Builds in build-sanitize/ (or $KELVINOS_SANITIZE_BUILD).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${KELVINOS_SANITIZE_BUILD:-$root/build-sanitize}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVINOS_SANITIZE=ON \
    -DKELVINOS_WINDOW=OFF -DKELVINOS_WERROR=ON -DKELVINOS_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"
# ctest gives each test the sanitizer options it needs (tests/CMakeLists.txt).
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
