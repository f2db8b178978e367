#!/bin/sh
# Each front end reaches the show through its entry header and the common host
# alone: no front end includes another front end's headers, nor any of the
# show's folders but driver/show_entry.h. The launcher, which picks the window
# or the terminal, is the one room that may include both.
# usage: front_end_rooms_check.sh SOURCE_DIR
set -eu
cd "$1/frontends"
violations=$(
    for room in common window terminal render web; do
        find "$room" -path '*/node_modules' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print |
            while IFS= read -r file; do
                grep -n '^#include "' "$file" | sed 's/^\([0-9]*\):#include "\([^"]*\)".*/\1 \2/' |
                    while read -r number path; do
                        case "$path" in
                            frontends/common/* | "frontends/$room"/* | platform/pc.h | \
                                platform/emulated/emulator.h | driver/show_entry.h) ;;
                            frontends/* | driver/* | graphics/* | walkers/* | script/* | platform/*)
                                echo "frontends/$file:$number: includes $path" ;;
                        esac
                    done
            done
    done
)
if [ -n "$violations" ]; then
    echo "A front end reaches past what it may know:" >&2
    printf '%s\n' "$violations" >&2
    exit 1
fi
