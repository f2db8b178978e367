#!/bin/sh
# KELVINOS.COM is linked from its own objects only, the show's and platform/dos/'s, with
# no C or C++ library of the host, and stays small.
# usage: dos_link_check.sh KELVINOS.MAP KELVINOS.COM OBJECT_DIR
set -eu
map=$1
com=$2
objects=$3

loads=$(grep '^LOAD ' "$map" | cut -d' ' -f2)
if [ -z "$loads" ]; then
    echo "no input files listed in $map" >&2
    exit 1
fi
for file in $loads; do
    case "$file" in
        "$objects"/*.o) ;;
        *)
            echo "KELVINOS.COM takes code from outside its own objects: $file" >&2
            exit 1
            ;;
    esac
done
# The C library functions are defined once, in platform/dos/'s own objects.
for symbol in printf vprintf fflush fopen fread fgetc fseek ftell ferror fclose malloc free \
    exit memcpy memset strlen; do
    where=$(nm --defined-only -A "$objects"/*.o 2>/dev/null | grep " [TtDdBb] $symbol\$" | cut -d: -f1)
    case "$where" in
        "$objects"/platform_dos_libc_*.o) ;;
        *)
            echo "$symbol is not defined by the DOS C library (found: ${where:-nowhere})" >&2
            exit 1
            ;;
    esac
done
size=$(wc -c <"$com")
echo "KELVINOS.COM: $size bytes"
if [ "$size" -gt 32768 ]; then
    echo "KELVINOS.COM has grown to $size bytes, more than 32 KB" >&2
    exit 1
fi
