# Shared by the tests that play the show in tmux; sourced, not run.
# Expects $data (the pictures' directory) and $socket_name; gives tmux_ (tmux on
# a private server), $work (a temporary directory), fail, $failures and $banner,
# and exits 77 (skipped) without tmux or without the pictures.

if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed (Debian: tmux): skipped"
    exit 77
fi
for picture in KELV2.PCX GARRA.PCX SCEN2.PCX; do
    if [ ! -f "$data/$picture" ]; then
        echo "$data/$picture is missing: skipped"
        exit 77
    fi
done

work=$(mktemp -d)
socket="$socket_name-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    tmux_ kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

banner="Kelvinos 2 v0.15a - Zvk - contato: kelvinos2@example.org"
