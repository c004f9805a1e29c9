#!/usr/bin/env bash
# The real program's peak resident memory over the length of a run: seeded monkey scripts of
# growing length (random clicks, keys and waits over every screen, frames of 5 to 50 ms) played
# headless on one data folder, the peak of each run printed with its length.
#
#   bench/monkey_memory.sh [BUILD_DIR] [LENGTHS...]   (default: build-rel, 0 1000 4000 20000 50000;
#                                                      a script holds at most about 65,000)
set -euo pipefail

build=$(cd "${1:-build-rel}" && pwd)
shift || true
lengths=("$@")
[ ${#lengths[@]} -gt 0 ] || lengths=(0 1000 4000 20000 50000)
program=$build/bin/tingli
save_tool=$build/bin/tingli-save
generator=$build/bin/monkey_script
for f in "$program" "$save_tool" "$generator"; do
    [ -x "$f" ] || { echo "no program at $f (build it first, with TINGLI_TESTS=ON)" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data"

# The record grows over the runs (challenge runs started by the monkey), so its size is shown.
printf '%8s %12s %10s %14s %14s\n' actions "peak kB" "wall s" "virtual s" "runs in record"
for n in "${lengths[@]}"; do
    "$generator" "$build/assets" 7 "$n" >"$scratch/script.txt"  # its templates name the buttons
    if [ "$(stat -c %s "$scratch/script.txt")" -gt 1048576 ]; then
        echo "$n actions: the script is over 1 MiB, more than the program takes" >&2
        continue
    fi
    out=$(/usr/bin/time -f "peak %M wall %e" "$program" --headless --data-dir "$scratch/data" \
        --seed 7 --frame-ms 5-50 --script "$scratch/script.txt" 2>&1 >"$scratch/stdout" |
        grep '^peak ' | tail -1 || true)  # a click that found no button exits 3: still counted
    virtual=$(sed -n 's/.*frames (\([0-9.]*\) s of virtual time).*/\1/p' "$scratch/stdout")
    read -r _ peak _ wall <<<"$out"
    runs=0
    if [ -f "$scratch/data/cd.txt" ]; then
        runs=$("$save_tool" show "$scratch/data/cd.txt" | grep -o '"键":' | wc -l)
    fi
    printf '%8s %12s %10s %14s %14s\n' "$n" "$peak" "$wall" "${virtual:-?}" "$runs"
done
