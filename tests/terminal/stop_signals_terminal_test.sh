#!/bin/sh
# Sends SIGINT, SIGTERM and SIGHUP to kelvinos2 --terminal, playing in real
# time inside tmux, at three moments chosen at random within their span: its
# start-up, the show, and the dimming after ESC. Every other signal that ends
# a program by default must give the terminal back too, then end it as that
# signal does; Ctrl-Z must stop the whole job started from a script. Each time the program must end
# with 128 plus the signal and give the terminal back as it found it: the main
# screen, the cursor shown, the same terminal settings, and the closing banner
# below the opening one once the show had started. Last, the terminal itself
# goes away during the show: the program must end at once, with 129.
#
# usage: stop_signals_terminal_test.sh KELVINOS2 DATA_DIR
# Exits 77 (skipped) without tmux or without the pictures.
set -eu

program=$1 data=$2

socket_name=kelvinos-stop-test
# shellcheck source=/dev/null
. "$(dirname "$0")/tmux_harness.sh"
now_ms() { date +%s%3N; }
# A random whole number from $1 to $2.
random_between() { echo $(($1 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % ($2 - $1 + 1))); }
seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
pane_flag() { tmux_ display-message -p -t "$1" "#{$2}"; }

# Runs the program in a fresh 80 x 24 pane, recording the terminal's settings
# before and after, its pid and its exit status. With a signal and a delay, a
# helper sends the signal that long after the program is started.
start_show() {  # name [signal delay-ms]
    dir="$work/$1"
    mkdir -p "$dir"
    early=""
    if [ $# -eq 3 ]; then
        early="(sleep $(seconds "$3"); kill -$2 \$\$) &"
    fi
    cat >"$dir/play.sh" <<SCRIPT
ulimit -c 0
stty -g >"$dir/before"
sh -c 'echo \$\$ >"$dir/pid.part" && mv "$dir/pid.part" "$dir/pid"; $early exec "\$0" "\$@"' "$program" --terminal --data "$data" 2>"$dir/stderr"
echo \$? >"$dir/status.part" && mv "$dir/status.part" "$dir/status"
stty -g >"$dir/after"
exec sleep 600
SCRIPT
    tmux_ new-session -d -s "$1" -x 80 -y 24 "sh $dir/play.sh"
}

wait_for_file() {  # path milliseconds
    deadline=$(($(now_ms) + $2))
    while [ ! -f "$1" ]; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.01
    done
}

wait_for_show() {  # name milliseconds
    deadline=$(($(now_ms) + $2))
    while [ "$(pane_flag "$1" alternate_on)" != 1 ]; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}

# The program ended with 128 + the signal and gave the terminal back.
check_given_back() {  # name signal-number show-started(yes|maybe)
    name=$1 dir="$work/$1"
    if ! wait_for_file "$dir/status" 2000; then
        fail "$name: still running 2 s after the signal"
        return
    fi
    wait_for_file "$dir/after" 1000 || true
    [ "$(cat "$dir/status")" = $((128 + $2)) ] ||
        fail "$name: exit status $(cat "$dir/status"), expected $((128 + $2))"
    [ "$(pane_flag "$name" alternate_on)" = 0 ] || fail "$name: still on the alternate screen"
    [ "$(pane_flag "$name" cursor_flag)" = 1 ] || fail "$name: the cursor is still hidden"
    cmp -s "$dir/before" "$dir/after" ||
        fail "$name: terminal settings not restored: $(cat "$dir/before") became $(cat "$dir/after")"
    tmux_ capture-pane -p -t "$name" >"$dir/screen"
    top=$(head -n 3 "$dir/screen")  # without its trailing empty lines
    if [ -z "$top" ] && [ "$3" = maybe ]; then
        # The signal came before the program ran: the shell may have said so.
        echo "$name: stopped before the program began"
        return
    fi
    [ -s "$dir/stderr" ] && fail "$name: wrote to standard error: $(cat "$dir/stderr")"
    if [ "$top" = "$(printf '%s\n\n%s' "$banner" "$banner")" ]; then
        echo "$name: stopped in the show"
        return
    fi
    # Stopped before the show began: the opening banner, never the closing one.
    if [ "$3" = maybe ] && [ "$top" = "$banner" ]; then
        echo "$name: stopped before the show began"
        return
    fi
    fail "$name: the screen does not show the banners as it should: $(head -n 4 "$dir/screen")"
}

signals="2 1 15"
tried=0

# --- Start-up: the signal within the first 12 ms after the program starts. ---
for signal in $signals; do
    delay=$(random_between 0 12)
    start_show "startup-$signal" "$signal" "$delay"
    echo "start-up: signal $signal after $delay ms"
    tried=$((tried + 1))
done
for signal in $signals; do
    check_given_back "startup-$signal" "$signal" maybe
done

# --- The show: the signal 0.3 to 3 s into it. ---
for signal in $signals; do
    start_show "show-$signal"
done
for signal in $signals; do
    if ! wait_for_show "show-$signal" 10000; then
        fail "show-$signal: the show did not start"
        continue
    fi
    delay=$(random_between 300 3000)
    sleep "$(seconds "$delay")"
    kill -"$signal" "$(cat "$work/show-$signal/pid")"
    echo "show: signal $signal after $delay ms"
    tried=$((tried + 1))
done
for signal in $signals; do
    check_given_back "show-$signal" "$signal" yes
done

# --- The dimming: ESC, then the signal within the 15 frames (0.82 s) it lasts. ---
for signal in $signals; do
    start_show "dimming-$signal"
done
for signal in $signals; do
    if ! wait_for_show "dimming-$signal" 10000; then
        fail "dimming-$signal: the show did not start"
        continue
    fi
    sleep 0.5
    tmux_ send-keys -t "dimming-$signal" Escape
    delay=$(random_between 100 450)
    sleep "$(seconds "$delay")"
    if [ -f "$work/dimming-$signal/status" ]; then
        fail "dimming-$signal: the show had already ended"
        continue
    fi
    kill -"$signal" "$(cat "$work/dimming-$signal/pid")"
    echo "dimming: signal $signal $delay ms after ESC"
    tried=$((tried + 1))
done
for signal in $signals; do
    check_given_back "dimming-$signal" "$signal" yes
done

# --- The terminal goes away (its window closed, the connection lost) in the show. ---
dir="$work/hangup"
mkdir -p "$dir"
# The shell around it outlives the hangup to record how the program ended.
cat >"$dir/play.sh" <<SCRIPT
trap '' HUP
"$program" --terminal --data "$data" 2>"$dir/stderr"
echo \$? >"$dir/status.part" && mv "$dir/status.part" "$dir/status"
SCRIPT
tmux_ new-session -d -s hangup -x 80 -y 24 "sh $dir/play.sh"
if wait_for_show hangup 10000; then
    delay=$(random_between 300 2000)
    sleep "$(seconds "$delay")"
    tmux_ kill-session -t hangup
    echo "hangup: the terminal closed after $delay ms"
    tried=$((tried + 1))
    if wait_for_file "$dir/status" 2000; then
        [ "$(cat "$dir/status")" = 129 ] || fail "hangup: exit status $(cat "$dir/status"), expected 129"
        [ -s "$dir/stderr" ] && fail "hangup: wrote to standard error: $(cat "$dir/stderr")"
    else
        fail "hangup: still running 2 s after the terminal closed"
    fi
else
    fail "hangup: the show did not start"
fi

# --- Every other signal that ends a program: it still gives the terminal back. ---
# QUIT USR1 USR2 PIPE ALRM XCPU XFSZ VTALRM and the first real-time signal.
fatal="3 10 12 13 14 24 25 26 34"
for signal in $fatal; do
    start_show "fatal-$signal"
done
for signal in $fatal; do
    if ! wait_for_show "fatal-$signal" 10000; then
        fail "fatal-$signal: the show did not start"
        continue
    fi
    delay=$(random_between 100 1500)
    sleep "$(seconds "$delay")"
    kill -"$signal" "$(cat "$work/fatal-$signal/pid")"
    echo "fatal: signal $signal after $delay ms"
    tried=$((tried + 1))
done
for signal in $fatal; do
    name=fatal-$signal dir="$work/fatal-$signal"
    if ! wait_for_file "$dir/status" 2000; then
        fail "$name: still running 2 s after the signal"
        continue
    fi
    wait_for_file "$dir/after" 1000 || true
    # Ended by the signal itself, as its default action does.
    [ "$(cat "$dir/status")" = $((128 + signal)) ] ||
        fail "$name: exit status $(cat "$dir/status"), expected $((128 + signal))"
    [ "$(pane_flag "$name" alternate_on)" = 0 ] || fail "$name: still on the alternate screen"
    [ "$(pane_flag "$name" cursor_flag)" = 1 ] || fail "$name: the cursor is still hidden"
    [ "$(pane_flag "$name" wrap_flag)" = 1 ] || fail "$name: line wrap is still off"
    cmp -s "$dir/before" "$dir/after" ||
        fail "$name: terminal settings not restored: $(cat "$dir/before") became $(cat "$dir/after")"
done

# --- Ctrl-Z with the program started from a script: the whole job stops, the ---
# --- shell gets the terminal back, and fg brings the show back. ---
dir="$work/suspend"
mkdir -p "$dir"
cat >"$dir/w.sh" <<SCRIPT
echo \$\$ >"$dir/script.pid"
"$program" --terminal --data "$data" 2>"$dir/stderr"
echo \$? >"$dir/status.part" && mv "$dir/status.part" "$dir/status"
SCRIPT
# An interactive shell with job control, as a user's.
tmux_ new-session -d -s suspend -x 80 -y 24 "env PS1='$ ' ENV= sh -i"
tmux_ send-keys -t suspend "sh $dir/w.sh" Enter
state_of() { ps -o stat= -p "$1" 2>/dev/null | cut -c1; }
if wait_for_show suspend 10000 && wait_for_file "$dir/script.pid" 1000; then
    script_pid=$(cat "$dir/script.pid")
    player_pid=$(ps -o pid= --ppid "$script_pid" | tr -d ' ')
    sleep "$(seconds "$(random_between 200 1500)")"
    tmux_ send-keys -t suspend C-z
    deadline=$(($(now_ms) + 2000))
    while [ "$(state_of "$script_pid")" != T ] && [ "$(now_ms)" -lt "$deadline" ]; do
        sleep 0.02
    done
    tried=$((tried + 1))
    [ "$(state_of "$player_pid")" = T ] || fail "suspend: the program is not stopped"
    [ "$(state_of "$script_pid")" = T ] || fail "suspend: the script around it is not stopped"
    [ "$(pane_flag suspend alternate_on)" = 0 ] || fail "suspend: still on the alternate screen"
    [ "$(pane_flag suspend cursor_flag)" = 1 ] || fail "suspend: the cursor is still hidden"
    tmux_ send-keys -t suspend fg Enter
    if wait_for_show suspend 3000; then
        sleep 0.3
        tmux_ send-keys -t suspend Escape
        if wait_for_file "$dir/status" 3000; then
            [ "$(cat "$dir/status")" = 0 ] ||
                fail "suspend: exit status $(cat "$dir/status") after fg and ESC, expected 0"
        else
            fail "suspend: the show did not end after fg and ESC"
        fi
    else
        fail "suspend: fg did not bring the show back"
    fi
else
    fail "suspend: the show did not start"
fi

echo "$tried signals sent"
if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
