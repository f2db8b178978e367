#!/bin/sh
# Fails, naming the files, where clang-format 14 with the repository's
# .clang-format would change a tracked C or C++ file (the DOS build's
# extensionless standard headers included).
set -eu
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
    echo "format_check.sh: clang-format is missing (Debian: clang-format-14)" >&2
    exit 2
fi
failed=0
for file in $(git ls-files '*.cpp' '*.h' '*.c') $(git ls-files 'platform/dos/include/*' | grep -v '\.md$'); do
    if ! "$format" --style=file --assume-filename="$file.h" --dry-run --Werror "$file" 2>/dev/null \
        >/dev/null; then
        echo "format_check.sh: clang-format would change $file" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] || echo "format_check.sh: run clang-format -i on the files above" >&2
exit "$failed"
