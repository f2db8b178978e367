#!/bin/sh
# Builds the Debian package of a build directory into OUTDIR, as
# `cpack -G DEB` does in it.
# usage: build_deb.sh BUILD_DIR OUTDIR
set -eu
build="$1"
out="$2"
command -v dpkg-shlibdeps >/dev/null 2>&1 || { echo "SKIP: no dpkg-shlibdeps (Debian: dpkg-dev)"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; exit 1; }
ls "$out"/kelvinos2_*.deb
