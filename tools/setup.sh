#!/bin/sh
# One-step set-up on a fresh Debian 12 (as root, or with sudo):
#   sh tools/setup.sh play   installs what the show needs, builds it and plays it
#   sh tools/setup.sh test   installs what the tests need, builds everything and runs the tests
#   sh tools/setup.sh install  builds the programs and installs them in /usr/local, with
#                              ffmpeg, which kelvinos2-render --video runs
#   sh tools/setup.sh package  builds the Debian package build-package/kelvinos2_<version>_<arch>.deb
#   sh tools/setup.sh dos    builds KELVINOS.COM, the show as a DOS program, and plays it in DOSBox,
#                            which closes when the show ends (dos --keep-open leaves it at C:\>)
#   sh tools/setup.sh dos-zip  builds KELVINOS.ZIP, the DOS download: the program, the pictures
#                              and LEIAME.TXT / README.TXT
# Further arguments after "play" are passed to kelvinos2 (e.g. --terminal).
# -j N before the command (or CMAKE_BUILD_PARALLEL_LEVEL) sets how many jobs build and test
# at once; every processor by default. Each kind of build has its own folder: build-release
# (play, install, dos, dos-zip), build-test, build-package; build/ is left to building by hand.
set -eu

cd "$(dirname "$0")/.."
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
while [ $# -gt 0 ]; do
    case "$1" in
        -j) [ $# -ge 2 ] || { echo "setup.sh: -j needs a number" >&2; exit 2; }; jobs=$2; shift 2 ;;
        -j[0-9]*) jobs=${1#-j}; shift ;;
        *) break ;;
    esac
done
case "$jobs" in
    '' | *[!0-9]* | 0) echo "setup.sh: -j wants a number of jobs from 1 up, not \"$jobs\"" >&2; exit 2 ;;
esac
what="${1:-}"
[ $# -gt 0 ] && shift

# The -dev packages give the headers the build reads (and libpng's and libwebp's soname, which the
# renderer loads them by when an export needs them); the libraries to run with come with them.
BUILD_PACKAGES="g++ make cmake pkg-config zlib1g-dev libgif-dev libpng-dev libwebp-dev libsdl2-dev
    libsdl2-ttf-dev fonts-dejavu-core"
# What the installed programs run: the README's video examples need it.
RUN_PACKAGES="ffmpeg"
# dpkg-shlibdeps (dpkg-dev) and file work out the package's dependencies.
PACKAGE_PACKAGES="dpkg-dev file"
TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev python3 xvfb xdotool tmux
    ffmpeg emscripten chromium python3-webvtt dosbox"
# CI's format check: the tree as clang-format 14 leaves it.
TEST_PACKAGES="$TEST_PACKAGES clang-format-14"
# ps (procps, not in a minimal Debian): the terminal's suspend test reads job states.
TEST_PACKAGES="$TEST_PACKAGES procps"
# The window under a real window manager, which puts a frame around it.
TEST_PACKAGES="$TEST_PACKAGES openbox x11-utils"
# The package's tests: lint it, install it in a fresh Debian root.
TEST_PACKAGES="$TEST_PACKAGES $PACKAGE_PACKAGES lintian appstream desktop-file-utils debootstrap"
# The DOS download is unpacked as a DOS user would, with Info-ZIP's unzip.
TEST_PACKAGES="$TEST_PACKAGES unzip"
# KELVINOS.COM: clang's 16-bit code against platform/dos/include's headers, linked by GNU ld, played in DOSBox.
DOS_BUILD_PACKAGES="clang binutils"
DOS_PACKAGES="$DOS_BUILD_PACKAGES dosbox"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    missing=""
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing" >&2
    as_root apt-get update
    # shellcheck disable=SC2086
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
}

# The programs as they are installed: optimised, without the tests.
configure_release() {
    cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DKELVINOS_TESTS=OFF >/dev/null
}

case "$what" in
    play)
        # shellcheck disable=SC2086
        install_packages $BUILD_PACKAGES
        configure_release
        cmake --build build-release -j "$jobs" --target kelvinos2 kelvinos2-render
        exec ./build-release/bin/kelvinos2 "$@"
        ;;
    test)
        # shellcheck disable=SC2086
        install_packages $BUILD_PACKAGES $TEST_PACKAGES
        command -v npm >/dev/null 2>&1 || install_packages nodejs npm
        cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVINOS_WERROR=ON -DKELVINOS_TESTS=ON
        # The web page's browser test drives chromium through playwright-core,
        # installed in the build folder (where configuring put its package.json).
        npm install --prefix build-test/web-tools --no-audit --no-fund --loglevel=error
        cmake --build build-test -j "$jobs"
        ctest --test-dir build-test --output-on-failure -j "$jobs"
        ;;
    install)
        # shellcheck disable=SC2086
        install_packages $BUILD_PACKAGES $RUN_PACKAGES
        configure_release
        cmake --build build-release -j "$jobs"
        as_root cmake --install build-release --prefix /usr/local
        echo "Installed kelvinos2 and kelvinos2-render in /usr/local/bin" >&2
        ;;
    package)
        # shellcheck disable=SC2086
        # clang and the i386 headers: the package carries KELVINOS.COM too.
        install_packages $BUILD_PACKAGES $PACKAGE_PACKAGES $DOS_BUILD_PACKAGES
        # Debian's hardening flags, as a Debian package is built with, all of them
        # (immediate binding too); given each time, as a build folder keeps its first ones.
        export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
        cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DKELVINOS_TESTS=OFF \
            -DCMAKE_INSTALL_PREFIX=/usr \
            -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
            -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
            -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
        cmake --build build-package -j "$jobs"
        (cd build-package && cpack -G DEB >/dev/null)
        ls build-package/kelvinos2_*.deb
        ;;
    dos)
        keep_open=no
        case "${1:-}" in
            --keep-open) keep_open=yes ;;
            "") ;;
            *) echo "usage: sh tools/setup.sh dos [--keep-open]" >&2; exit 2 ;;
        esac
        # shellcheck disable=SC2086
        install_packages $BUILD_PACKAGES $DOS_PACKAGES
        configure_release
        cmake --build build-release -j "$jobs" --target kelvinos-dos
        # DOSBox's drive C: the program with the pictures beside it.
        drive=build-release/platform/dos/drive-c
        mkdir -p "$drive"
        cp build-release/platform/dos/KELVINOS.COM data/KELV2.PCX data/GARRA.PCX data/SCEN2.PCX "$drive"/
        if [ "$keep_open" = yes ]; then
            echo "KELVINOS.COM is in $drive; playing it in DOSBox (type exit to leave DOSBox)" >&2
            exec dosbox -c "mount c \"$(pwd)/$drive\"" -c "c:" -c KELVINOS
        fi
        echo "KELVINOS.COM is in $drive; playing it in DOSBox, which closes when the show ends" >&2
        exec dosbox -c "mount c \"$(pwd)/$drive\"" -c "c:" -c KELVINOS -c exit
        ;;
    dos-zip)
        # shellcheck disable=SC2086
        install_packages $BUILD_PACKAGES $DOS_BUILD_PACKAGES
        configure_release
        cmake --build build-release -j "$jobs" --target dos-zip
        ls build-release/platform/dos/KELVINOS.ZIP
        ;;
    *)
        echo "usage: sh tools/setup.sh [-j N] play [kelvinos2 options] | test | install | package |" \
            "dos [--keep-open] | dos-zip" >&2
        exit 2
        ;;
esac
