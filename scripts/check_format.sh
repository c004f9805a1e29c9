#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as .clang-format says; prints the files that
# differ (fix them with `clang-format -i FILE`) and exits 1 when there is one.
# Usage: scripts/check_format.sh [REPO]
set -u
repo=${1:-$(dirname "$0")/..}
cd "$repo" || exit 2
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 2; }

# The formatted text is compared with the file rather than using --dry-run -Werror: clang-format
# 14 reports a no-op edit on every "}  // namespace 名" whose name is not ASCII.
files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z -- '*.cpp' '*.h'
    else # a copy without git: every C++ file outside the build folders
        find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0'
    fi
}
bad=$(files |
    xargs -0 -n 8 -P "$(nproc)" sh -c \
        'for f in "$@"; do clang-format "$f" | cmp -s - "$f" || echo "$f"; done' check | sort)
if [ -n "$bad" ]; then
    while IFS= read -r file; do echo "$file: not formatted (clang-format -i $file)"; done <<<"$bad"
    exit 1
fi
echo "every C++ file is formatted"
