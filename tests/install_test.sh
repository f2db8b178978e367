#!/bin/sh
# An installed renderer finds its pictures from any directory.
# usage: install_test.sh BUILD_DIR
set -eu
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for picture in KELV2.PCX GARRA.PCX SCEN2.PCX; do
    [ -f "$prefix/share/kelvinos2/$picture" ] || { echo "not installed: $picture"; exit 1; }
done
cd /
output=$("$prefix/bin/kelvinos2-render" --key 0:27 --trace /dev/null)
lines=$(printf '%s\n' "$output" | wc -l)
[ "$lines" -eq 3 ] || { echo "unexpected output: $output"; exit 1; }
echo "installed renderer ran from /"
