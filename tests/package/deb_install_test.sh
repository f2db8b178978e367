#!/bin/sh
# The package installs in a clean Debian 12 root with apt, and the renderer
# it installs draws frame 960 from "/" exactly as the build's renderer does,
# and writes a WebP.
#
# The root is a fresh `debootstrap --variant=minbase` every run (about half a
# minute): nothing of this machine's installed packages can stand in for a
# dependency the package forgot.
#
# usage: deb_install_test.sh DEB_DIR BUILD_RENDERER
# Needs root, debootstrap and Debian's mirror ($KELVINOS_DEBIAN_MIRROR,
# default http://deb.debian.org/debian); skipped (77) without them.
set -eu
deb=$(ls "$1"/kelvinos2_*.deb)
renderer="$2"
mirror=${KELVINOS_DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root for debootstrap and chroot"; exit 77; }
command -v debootstrap >/dev/null 2>&1 || { echo "SKIP: no debootstrap"; exit 77; }

work=$(mktemp -d)
root="$work/root"
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
if ! debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -20 "$work/debootstrap.log"
    echo "SKIP: debootstrap could not make a Debian 12 root from $mirror"
    exit 77
fi
# The programs find their pictures through /proc/self/exe, as on any Linux system.
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"
# A user's PATH, as Debian's /etc/profile sets it: the games are in /usr/games.
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
    HOME=/root DEBIAN_FRONTEND=noninteractive sh -c "$1"; }

# Mirrors served from a dated snapshot carry Release files past their date.
in_root "apt-get -o Acquire::Check-Valid-Until=false update -q >/dev/null"
in_root "cd /tmp && apt-get install -y -q --no-install-recommends ./kelvinos2_*.deb >/tmp/apt.log 2>&1" ||
    { tail -30 "$root/tmp/apt.log"; exit 1; }

version=$(dpkg-deb -f "$deb" Version)
for program in kelvinos2 kelvinos2-render; do
    said=$(in_root "$program --version")
    [ "$said" = "$program $version" ] || { echo "$program --version said: $said"; exit 1; }
    [ "$(in_root "command -v $program")" = "/usr/games/$program" ] || { echo "$program not in /usr/games"; exit 1; }
done
for file in /usr/share/kelvinos2/SCEN2.PCX /usr/libexec/kelvinos2/kelvinos2-window /usr/share/man/man6/kelvinos2.6.gz \
    /usr/share/man/man6/kelvinos2-render.6.gz /usr/share/applications/org.kelvinos2.kelvinos2.desktop \
    /usr/share/metainfo/org.kelvinos2.kelvinos2.metainfo.xml \
    /usr/share/icons/hicolor/256x256/apps/kelvinos2.png /usr/share/doc/kelvinos2/copyright; do
    [ -f "$root$file" ] || { echo "not installed: $file"; exit 1; }
done

in_root "cd / && kelvinos2-render --frame 960 --png x.png"
(cd "$work" && "$renderer" --frame 960 --png expected.png)
cmp "$root/x.png" "$work/expected.png" || { echo "the installed renderer drew frame 960 differently"; exit 1; }
# libwebp is loaded only by --webp: the package's own dependencies must bring it.
in_root "cd / && kelvinos2-render --quiet --to 20 --webp x.webp" || { echo "the installed renderer wrote no WebP"; exit 1; }
[ -s "$root/x.webp" ] || { echo "the installed renderer's WebP is empty"; exit 1; }
echo "installed in a clean Debian root; frame 960 matches the build's, and --webp writes"
