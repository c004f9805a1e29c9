#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the C++ sources that differ from main (the
# branch's own changes, committed or not; on main itself, those of the last commit), or over
# every source with --all. Prints each finding and exits 1 when there is one.
# Usage: scripts/check_tidy.sh BUILD-DIR [--all] [REPO]
# BUILD-DIR holds compile_commands.json (build-test after ./test).
set -u
build=${1:?usage: check_tidy.sh BUILD-DIR [--all] [REPO]}
all=0
[ "${2:-}" = "--all" ] && { all=1; shift; }
repo=${2:-$(dirname "$0")/..}
build=$(realpath "$build")
cd "$repo" || exit 2
command -v clang-tidy >/dev/null || { echo "clang-tidy is not installed"; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json"; exit 2; }

# The sources to check: .cpp files the build compiles (headers are checked through them).
changed() {
    if [ $all -eq 1 ]; then
        git ls-files -z -- '*.cpp'
        return
    fi
    local base
    base=$(git merge-base HEAD main 2>/dev/null) || base=
    if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
        base=$(git rev-parse -q --verify HEAD~1) || return 0
    fi
    git diff -z --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
}
files=()
while IFS= read -r -d '' f; do
    case $f in
        *.h) # a changed header: the sources beside it that include it
            for s in "$(dirname "$f")"/*.cpp; do
                [ -f "$s" ] && grep -qF "$(basename "$f")" "$s" && files+=("$s")
            done ;;
        *) files+=("$f") ;;
    esac
done < <(changed)
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u |
    while IFS= read -r f; do grep -qF "\"$PWD/$f\"" "$build/compile_commands.json" && echo "$f"; done)
if [ ${#files[@]} -eq 0 ]; then
    echo "no source to check"
    exit 0
fi
echo "clang-tidy on ${#files[@]} files"
out=$(printf '%s\0' "${files[@]}" |
    xargs -0 -n 4 -P "${TINGLI_JOBS:-$(nproc)}" clang-tidy -p "$build" --quiet 2>/dev/null)
findings=$(grep -E '^[^ ].*: (warning|error): ' <<<"$out" | sort -u)
if [ -n "$findings" ]; then
    echo "$out"
    echo "$(wc -l <<<"$findings") findings"
    exit 1
fi
echo "no findings"
