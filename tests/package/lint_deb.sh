#!/bin/sh
# The package passes lintian without an error (warnings are printed), and its
# desktop entry and AppStream metadata pass their validators.
# usage: lint_deb.sh DEB_DIR
set -eu
deb=$(ls "$1"/kelvinos2_*.deb)
for tool in lintian appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "SKIP: no $tool (Debian: lintian appstream desktop-file-utils)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
desktop-file-validate "$work"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$work"/usr/share/metainfo/*.metainfo.xml
# lintian warns when run as root; that is no fault of the package.
lintian --fail-on error "$deb" 2>&1 | grep -v 'root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || { echo "lintian found errors"; exit 1; }
