#!/bin/sh
# How many ticks late KELVINOS.COM ends the whole show in DOSBox on an emulated
# 386 at fixed speeds: runs `KELVINOS /TIME` once for each number of cycles a
# millisecond (all at once: DOSBox keeps the timer in real time, so each run
# takes the show's 133 s whatever the load) and prints TIME.TXT's summary.
#   sh bench/dos_ticks_late.sh build/platform/dos/KELVINOS.COM data 2000 2500 3000
# DOSBox counts most instructions as one cycle and models no wait states, so
# a real 386 of the same clock has less time than these figures suggest.
set -eu
if [ $# -lt 3 ]; then
    echo "usage: $0 KELVINOS.COM DATA_DIR CYCLES..." >&2
    exit 2
fi
program=$1
data=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for cycles in "$@"; do
    drive=$work/$cycles/c
    mkdir -p "$drive"
    cp "$program" "$drive/KELVINOS.COM"
    cp "$data/KELV2.PCX" "$data/GARRA.PCX" "$data/SCEN2.PCX" "$drive/"
    cat >"$work/$cycles/dosbox.conf" <<CONF
[sdl]
output=surface
[cpu]
core=normal
cputype=386
cycles=fixed $cycles
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[speaker]
pcspeaker=false
tandy=off
[autoexec]
mount c "$drive"
c:
KELVINOS /TIME > OUT.TXT
exit
CONF
    HOME=$work/$cycles SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        dosbox -noconsole -conf "$work/$cycles/dosbox.conf" >"$work/$cycles/dosbox.log" 2>&1 &
done
wait
status=0
for cycles in "$@"; do
    times=$work/$cycles/c/TIME.TXT
    if [ ! -s "$times" ]; then
        echo "cycles $cycles: no TIME.TXT"
        status=1
        continue
    fi
    presents=$(sed -n 's/^presents //p' "$times" | tr -d '\r')
    late=$(sed -n 's/^late //p' "$times" | tr -d '\r')
    first=$(sed -n 's/^frame \([0-9]*\) late.*/\1/p' "$times" | head -n 1)
    steps=$(grep -c '^frame ' "$times" || true)
    echo "cycles $cycles: $late ticks late over $presents presents;" \
        "fell behind at $steps frames${first:+, first at frame $first}"
done
exit $status
