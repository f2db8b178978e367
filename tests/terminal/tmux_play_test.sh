#!/bin/sh
# Plays the show with kelvinos2 --terminal inside tmux and checks what the pane
# shows: the picture during the title against the renderer's frame, cell by
# cell, at two terminal sizes; that arrow keys do not end the show and ESC
# does, at once; subtitles below the picture, and S turning them off; that
# --start 60 shows the renderer's frame for that moment; that Ctrl-C and
# SIGTERM end it cleanly; that a terminal too small is refused; that the last
# subtitle choice is remembered for the next run; and each time that the
# terminal is given back as it was.
#
# usage: tmux_play_test.sh KELVINOS2 RENDERER PANE_CHECK DATA_DIR
# Exits 77 (skipped) without tmux or without the pictures.
set -eu

program=$1 renderer=$2 pane_check=$3 data=$4

socket_name=kelvinos-terminal-test
# shellcheck source=/dev/null
. "$(dirname "$0")/tmux_harness.sh"
# What the player remembers, kept in this test's own folder.
export XDG_CONFIG_HOME="$work/config"
title_frame=95  # the title stands still, alone on black, from clock 50 to 139
"$renderer" --data "$data" --frame "$title_frame" --png "$work/title.png" >/dev/null

# Runs the program in a fresh pane of the given size, recording the terminal's
# settings before and after, its pid and its exit status.
start_show() {  # name columns rows [program arguments...]
    name=$1 columns=$2 rows=$3
    shift 3
    dir="$work/$name"
    mkdir -p "$dir"
    cat >"$dir/play.sh" <<SCRIPT
stty -g >"$dir/before"
sh -c 'echo \$\$ >"$dir/pid"; exec "\$0" "\$@"' "$program" --terminal --data "$data" $* 2>"$dir/stderr"
echo \$? >"$dir/status.part" && mv "$dir/status.part" "$dir/status"
stty -g >"$dir/after"
exec sleep 600
SCRIPT
    tmux_ new-session -d -s "$name" -x "$columns" -y "$rows" "sh $dir/play.sh"
}

pane_flag() { tmux_ display-message -p -t "$1" "#{$2}"; }

now_ms() { date +%s%3N; }

# Waits up to $2 seconds for the show in pane $1 to switch to the alternate screen.
wait_for_show() {
    deadline=$(($(now_ms) + $2 * 1000))
    while [ "$(pane_flag "$1" alternate_on)" != 1 ]; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# Waits up to $2 milliseconds for the program in pane $1 to exit; sets ended_ms.
wait_for_end() {
    deadline=$(($(now_ms) + $2))
    while [ ! -f "$work/$1/status" ]; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.02
    done
    ended_ms=$(now_ms)
    # The shell records the settings right after the status.
    sleep 0.2
}

# The program is gone and the pane is the main screen again, as it was.
check_given_back() {  # name expected-status
    name=$1 dir="$work/$1"
    [ "$(cat "$dir/status")" = "$2" ] || fail "$name: exit status $(cat "$dir/status"), expected $2"
    [ "$(pane_flag "$name" alternate_on)" = 0 ] || fail "$name: still on the alternate screen"
    [ "$(pane_flag "$name" cursor_flag)" = 1 ] || fail "$name: the cursor is still hidden"
    cmp -s "$dir/before" "$dir/after" || fail "$name: terminal settings not restored: $(cat "$dir/before") became $(cat "$dir/after")"
    tmux_ capture-pane -p -t "$name" >"$dir/main-screen"
    printf '%s\n\n%s\n' "$banner" "$banner" >"$dir/expected-screen"
    head -n 3 "$dir/main-screen" | cmp -s - "$dir/expected-screen" ||
        fail "$name: the main screen does not show the opening and closing banners: $(head -n 4 "$dir/main-screen")"
}

check_picture() {  # name columns rows
    tmux_ capture-pane -e -N -p -t "$1" >"$work/$1/pane-$2x$3"
    # The title and a margin around it (it is centred at y 87, 112 pixels wide).
    "$pane_check" --pane "$work/$1/pane-$2x$3" --png "$work/title.png" --columns "$2" --rows "$3" \
        --region 80 70 240 110 || fail "$1: the picture at $2 x $3 differs from the renderer's frame $title_frame"
}

# --- The title at two sizes, arrow keys, then ESC. ---
start_show title 160 60
if wait_for_show title 10; then
    sleep 3.0  # clock about 55
    tmux_ send-keys -t title Up Down F1 PageDown
    sleep 0.8
    [ ! -f "$work/title/status" ] && [ "$(pane_flag title alternate_on)" = 1 ] ||
        fail "title: an arrow or function key ended the show"
    check_picture title 160 60
    tmux_ resize-window -t title -x 120 -y 45
    sleep 0.6  # clock about 80
    check_picture title 120 45
    start=$(now_ms)
    tmux_ send-keys -t title Escape
    # The end takes 15 ticks (0.82 s) after ESC is seen; allow as much again.
    if wait_for_end title 1650; then
        echo "ESC: the show ended $((ended_ms - start)) ms after the key"
        check_given_back title 0
    else
        fail "title: the show did not end within 1.65 s of ESC"
    fi
else
    fail "title: the show did not start"
fi

# --- --start 60: paused at once, the pane shows the renderer's frame for 60 s
# in, or one of the few after it that went by before the pause. ---
start_frame=1092 # 60 s in: 60 * 1193182 / 65536 ticks, rounded down
start_show start 160 60 --start 60 --no-osd
if wait_for_show start 10; then
    tmux_ send-keys -t start Space
    sleep 0.5
    tmux_ capture-pane -e -N -p -t start >"$work/start/pane"
    matched=
    frame=$start_frame
    while [ -z "$matched" ] && [ "$frame" -lt $((start_frame + 40)) ]; do
        "$renderer" --data "$data" --frame "$frame" --png "$work/start/frame.png" >/dev/null
        "$pane_check" --pane "$work/start/pane" --png "$work/start/frame.png" \
            --columns 160 --rows 60 >/dev/null 2>&1 && matched=$frame
        frame=$((frame + 1))
    done
    if [ -n "$matched" ]; then
        echo "--start 60: paused on frame $matched, the renderer's frame $matched in every cell"
    else
        fail "start: the pane is none of the renderer's frames $start_frame to $((start_frame + 39))"
    fi
    kill -TERM "$(cat "$work/start/pid")"
    wait_for_end start 1500 && check_given_back start 143 || fail "start: SIGTERM did not end the show"
else
    fail "start: the show did not start"
fi

# --- Paused, the status row at the bottom shows the time; ten Right sent at
# once are ten steps of 5 s; Esc ends the paused show after its dimming. ---
clock_seconds() {  # the seconds of the first "m:ss /" in $1
    echo "$1" | sed -n 's|.* \([0-9][0-9]*\):0*\([0-9][0-9]*\) / .*|\1 \2|p' | {
        read -r minutes seconds && echo $((minutes * 60 + seconds))
    }
}
start_show osd 100 30 --start 10
if wait_for_show osd 10; then
    sleep 0.5
    tmux_ send-keys -t osd Space
    sleep 0.4
    paused_row=$(tmux_ capture-pane -p -t osd | tail -n 1)
    tmux_ send-keys -t osd Right Right Right Right Right Right Right Right Right Right
    sleep 0.6
    tmux_ capture-pane -p -t osd >"$work/osd/pane"
    stepped_row=$(tail -n 1 "$work/osd/pane")
    before=$(clock_seconds "$paused_row")
    after=$(clock_seconds "$stepped_row")
    echo "paused: \"$paused_row\""
    if [ -z "$before" ] || [ "$before" -lt 10 ] || [ "$before" -gt 12 ]; then
        fail "osd: the paused status row shows no time near 0:10: \"$paused_row\""
    elif [ -z "$after" ] || [ $((after - before)) -lt 49 ] || [ $((after - before)) -gt 50 ]; then
        fail "osd: ten Right moved from \"$paused_row\" to \"$stepped_row\", not 50 s"
    fi
    start=$(now_ms)
    tmux_ send-keys -t osd Escape
    if wait_for_end osd 2000; then
        echo "ESC while paused: the show ended $((ended_ms - start)) ms after the key"
        check_given_back osd 0
    else
        fail "osd: the paused show did not end within 2 s of ESC"
    fi
else
    fail "osd: the show did not start"
fi

# --- Ctrl-C and SIGTERM end it cleanly. ---
start_show interrupt 80 24
start_show terminate 100 30 --256-colours
if wait_for_show interrupt 10 && wait_for_show terminate 10; then
    sleep 1
    tmux_ send-keys -t interrupt C-c
    kill -TERM "$(cat "$work/terminate/pid")"
    wait_for_end interrupt 1500 && check_given_back interrupt 130 || fail "interrupt: Ctrl-C did not end the show"
    wait_for_end terminate 1500 && check_given_back terminate 143 || fail "terminate: SIGTERM did not end the show"
else
    fail "interrupt/terminate: the show did not start"
fi

# --- Subtitles on the rows below the picture; S turns them off. ---
start_show subtitles 80 24 --subtitles en
if wait_for_show subtitles 10; then
    sleep 3.0  # the title, "- Kelvinos 2 -" in English too
    tmux_ capture-pane -p -t subtitles >"$work/subtitles/pane-on"
    # A 53 x 20 picture, then four rows of text from row 21.
    sed -n 21p "$work/subtitles/pane-on" | grep -q '^ *- Kelvinos 2 - *$' ||
        fail "subtitles: no subtitle right below the picture: $(sed -n 19,24p "$work/subtitles/pane-on")"
    sed -n 1,20p "$work/subtitles/pane-on" | grep -q 'Kelvinos' &&
        fail "subtitles: subtitle text over the picture"
    tmux_ send-keys -t subtitles s
    sleep 0.6
    tmux_ capture-pane -p -t subtitles >"$work/subtitles/pane-off"
    grep -q 'Kelvinos' "$work/subtitles/pane-off" && fail "subtitles: S did not turn them off"
    kill -TERM "$(cat "$work/subtitles/pid")"
    wait_for_end subtitles 1500 && check_given_back subtitles 143 || fail "subtitles: SIGTERM did not end the show"
else
    fail "subtitles: the show did not start"
fi

# --- The last choice remembered: S turned them off, and the next run starts so. ---
grep -qx 'subtitles=off' "$XDG_CONFIG_HOME/kelvinos2/choices" 2>/dev/null ||
    fail "remembered: the choices file does not say subtitles=off"
printf 'subtitles=en\n' >"$XDG_CONFIG_HOME/kelvinos2/choices"
start_show remembered 80 24
if wait_for_show remembered 10; then
    sleep 3.0
    tmux_ capture-pane -p -t remembered >"$work/remembered/pane"
    sed -n 21p "$work/remembered/pane" | grep -q '^ *- Kelvinos 2 - *$' ||
        fail "remembered: no subtitle from the remembered choice"
    kill -TERM "$(cat "$work/remembered/pid")"
    wait_for_end remembered 1500 && check_given_back remembered 143 || fail "remembered: SIGTERM did not end the show"
else
    fail "remembered: the show did not start"
fi

# --- Too small a terminal: refused, and the show never starts. ---
start_show small 39 30
if wait_for_end small 5000; then
    [ "$(cat "$work/small/status")" = 1 ] || fail "small: exit status $(cat "$work/small/status"), expected 1"
    grep -q "at least 40 x 12" "$work/small/stderr" || fail "small: no message on standard error: $(cat "$work/small/stderr")"
    tmux_ capture-pane -p -t small | grep -q "Kelvinos 2" && fail "small: the show started"
else
    fail "small: the program did not end"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
