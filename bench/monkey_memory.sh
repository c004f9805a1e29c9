#!/usr/bin/env bash
# The real program's peak resident memory over the length of a run: seeded monkey scripts of
# growing length (random clicks, keys and waits over every screen, frames of 5 to 50 ms) played
# headless on one data folder, the peak of each run printed with its length.
#
#   bench/monkey_memory.sh [BUILD_DIR] [LENGTHS...]   (default: build-rel, 0 1000 4000 20000 50000)
set -euo pipefail

build=$(cd "${1:-build-rel}" && pwd)
shift || true
lengths=("$@")
[ ${#lengths[@]} -gt 0 ] || lengths=(0 1000 4000 20000 50000)
program=$build/bin/tingli
generator=$build/bin/monkey_script
for f in "$program" "$generator"; do
    [ -x "$f" ] || { echo "no program at $f (build it first, with TINGLI_TESTS=ON)" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data"

printf '%8s %12s %10s %14s\n' actions "peak kB" "wall s" "virtual s"
for n in "${lengths[@]}"; do
    "$generator" 7 "$n" >"$scratch/script.txt"
    out=$(/usr/bin/time -f "peak %M wall %e" "$program" --headless --data-dir "$scratch/data" \
        --seed 7 --frame-ms 5-50 --script "$scratch/script.txt" 2>&1 >"$scratch/stdout" |
        grep '^peak ' | tail -1)
    virtual=$(sed -n 's/.*frames (\([0-9.]*\) s of virtual time).*/\1/p' "$scratch/stdout")
    read -r _ peak _ wall <<<"$out"
    printf '%8s %12s %10s %14s\n' "$n" "$peak" "$wall" "${virtual:-?}"
done
