#!/bin/sh
# dpkg -c of the package lists each FILE (absolute paths, as installed).
# usage: deb_contents_test.sh DEB_DIR FILE...
set -eu
deb=$(ls "$1"/kelvinos2_*.deb)
shift
listing=$(dpkg -c "$deb")
status=0
for file in "$@"; do
    printf '%s\n' "$listing" | grep -q " \.$file\$" || { echo "not in $deb: $file"; status=1; }
done
exit $status
