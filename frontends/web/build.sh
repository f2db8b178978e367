#!/usr/bin/env bash
# Builds the web page: the show compiled to WebAssembly with Debian's
# emscripten, the page around it and the three pictures, as static files.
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
TEXT
}

fail() {
    echo "frontends/web/build.sh: $*" >&2
    exit 2
}

root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build-web"
data="$root/data"
werror=()
jobs_max=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 4)}
while [ $# -gt 0 ]; do
    case "$1" in
        --out) [ $# -ge 2 ] || fail "--out needs a value"; out=$2; shift 2 ;;
        --data) [ $# -ge 2 ] || fail "--data needs a value"; data=$2; shift 2 ;;
        --werror) werror=(-Werror); shift ;;
        -j | --jobs) [ $# -ge 2 ] || fail "$1 needs a value"; jobs_max=$2; shift 2 ;;
        -j[0-9]*) jobs_max=${1#-j}; shift ;;
        --help | -h) usage; exit 0 ;;
        *) usage >&2; fail "unknown option \"$1\"" ;;
    esac
done
case "$jobs_max" in
    '' | *[!0-9]* | 0) fail "-j wants a number of jobs from 1 up, not \"$jobs_max\"" ;;
esac

command -v em++ >/dev/null || fail "em++ not found: install Debian's emscripten package"
command -v cmake >/dev/null || fail "cmake not found: it lists the sources (Debian package cmake)"
host_cxx=${CXX_FOR_BUILD:-c++}
command -v "$host_cxx" >/dev/null || fail "no host C++ compiler ($host_cxx) for the ROM font tool"
[ -d "$data" ] || fail "no picture directory $data"
data=$(cd "$data" && pwd)
# Debian's emscripten finds the modules of its JavaScript tools (acorn) only here.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

mkdir -p "$out"
out=$(cd "$out" && pwd)
# Objects and the font tool stay out of the page, in a directory of their own.
obj=$(mktemp -d)
trap 'rm -rf "$obj"' EXIT

# The ROM font table, made by the native build's own tool, compiled for this machine.
font_tool=("$root/tools/make_rom_font.cpp")
[ ! -f "$root/tools/rom_font_format.cpp" ] || font_tool+=("$root/tools/rom_font_format.cpp")
"$host_cxx" -std=c++20 -O1 -I"$root" -o "$obj/make_rom_font" "${font_tool[@]}"
"$obj/make_rom_font" "$root/platform/emulated/rom-font.txt" "$obj/rom_font.cpp"

cxxflags=(-std=c++20 -O2 -Wall -Wextra -Wpedantic "${werror[@]}" -I"$root")
compile() {
    local object="$obj/$(basename "$(dirname "$1")")_$(basename "${1%.cpp}").o"
    em++ "${cxxflags[@]}" -c "$1" -o "$object" || touch "$obj/failed"
}
cd "$root"
# The same list of show, PC and host sources as the native build's (cmake/sources.cmake).
cmake -DOUT="$obj/sources.txt" -P "$root/frontends/web/list_sources.cmake"
echo "$obj/rom_font.cpp" >>"$obj/sources.txt"
while IFS= read -r source; do
    compile "$source" &
    if [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; then wait -n || true; fi
done <"$obj/sources.txt"
wait
[ ! -e "$obj/failed" ] || { echo "frontends/web/build.sh: compiling failed" >&2; exit 1; }

# Asyncify lets the show's blocking frame loop sleep in the browser between
# ticks; the runtime stays up after the show so the page keeps its console.
em++ "$obj"/*.o -o "$out/kelvinos2.js" -O2 \
    --no-entry \
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384 \
    -sENVIRONMENT=web \
    -sFORCE_FILESYSTEM \
    -sEXPORTED_FUNCTIONS=_kelvinos_play,_kelvinos_pause,_kelvinos_resume,_kelvinos_paused,_kelvinos_seek,_kelvinos_frame,_kelvinos_subtitles_json,_kelvinos_show_frames,_kelvinos_tick_hz,_kelvinos_seek_step_frames,_kelvinos_start_frame,_kelvinos_player_keys_json \
    -sEXPORTED_RUNTIME_METHODS=ccall,FS \
    -sEXIT_RUNTIME=0

page_files=(index.html page.css page.js timeline.js captions.js sw.js description.html description.js)
for file in "${page_files[@]}"; do cp "$root/frontends/web/$file" "$out/"; done
for picture in KELV2.PCX GARRA.PCX SCEN2.PCX; do
    if [ -f "$data/$picture" ]; then
        cp "$data/$picture" "$out/"
    else
        rm -f "$out/$picture"
        echo "frontends/web/build.sh: warning: $data/$picture is missing; the page will say so when played" >&2
    fi
done

total=0
for file in "${page_files[@]}" kelvinos2.js kelvinos2.wasm KELV2.PCX GARRA.PCX SCEN2.PCX; do
    if [ -f "$out/$file" ]; then total=$((total + $(stat -c %s "$out/$file"))); fi
done
echo "frontends/web/build.sh: page in $out ($total bytes to download); serve it with: node $root/frontends/web/serve.mjs $out"
