#!/usr/bin/env bash
# Builds the web page through CMake under emscripten's toolchain (emcmake):
# the show compiled to WebAssembly with Debian's emscripten, the page around
# it and the three pictures, as static files. What goes in is said in
# frontends/web/CMakeLists.txt.
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: frontends/web/build.sh [--out DIR] [--data DIR] [--werror] [-j N]
Builds the web page into DIR (default: build-web in the source tree), a static
page that any web server can serve; to try it here: node frontends/web/serve.mjs DIR

  --out DIR    where the page goes (index.html, kelvinos2.js, kelvinos2.wasm,
               the page's scripts and style, and the pictures)
  --data DIR   where KELV2.PCX, GARRA.PCX and SCEN2.PCX are (default: data/)
  --werror     treat compiler warnings as errors
  -j N         compile N files at a time (default: CMAKE_BUILD_PARALLEL_LEVEL,
               or every processor)
  --help       show this help
The objects stay beside the page, in DIR-objects, for the next build.
TEXT
}

fail() {
    echo "frontends/web/build.sh: $*" >&2
    exit 2
}

root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build-web"
data="$root/data"
werror=OFF
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 4)}
while [ $# -gt 0 ]; do
    case "$1" in
        --out) [ $# -ge 2 ] || fail "--out needs a value"; out=$2; shift 2 ;;
        --data) [ $# -ge 2 ] || fail "--data needs a value"; data=$2; shift 2 ;;
        --werror) werror=ON; shift ;;
        -j | --jobs) [ $# -ge 2 ] || fail "$1 needs a value"; jobs=$2; shift 2 ;;
        -j[0-9]*) jobs=${1#-j}; shift ;;
        --help | -h) usage; exit 0 ;;
        *) usage >&2; fail "unknown option \"$1\"" ;;
    esac
done
case "$jobs" in
    '' | *[!0-9]* | 0) fail "-j wants a number of jobs from 1 up, not \"$jobs\"" ;;
esac

command -v emcmake >/dev/null || fail "emcmake not found: install Debian's emscripten package"
command -v cmake >/dev/null || fail "cmake not found (Debian package cmake)"
host_cxx=${CXX_FOR_BUILD:-c++}
command -v "$host_cxx" >/dev/null || fail "no host C++ compiler ($host_cxx) for the ROM font tool"
[ -d "$data" ] || fail "no picture directory $data"
data=$(cd "$data" && pwd)
# Debian's emscripten finds the modules of its JavaScript tools (acorn) only here.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

mkdir -p "$out"
out=$(cd "$out" && pwd)
objects="$out-objects"
emcmake cmake -S "$root" -B "$objects" -DCMAKE_BUILD_TYPE=None -DKELVINOS_TESTS=OFF \
    -DKELVINOS_WERROR="$werror" -DKELVINOS_PAGE_DIR="$out" -DKELVINOS_PAGE_DATA="$data" \
    -DKELVINOS_HOST_CXX="$(command -v "$host_cxx")" >/dev/null
cmake --build "$objects" -j "$jobs"

total=$(find "$out" -maxdepth 1 -type f -printf '%s\n' | awk '{ sum += $1 } END { print sum + 0 }')
echo "frontends/web/build.sh: page in $out ($total bytes to download); serve it with: node $root/frontends/web/serve.mjs $out"
