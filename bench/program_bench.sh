#!/usr/bin/env bash
# The program as a whole, on a Release build: start-up time to the first presented frame of the
# home screen (headless, and in a window under Xvfb), resident memory at that frame, idle CPU of
# the home screen in the window, and the size of the binary.
#
#   bench/program_bench.sh [BUILD_DIR] [RUNS]     (default: build, 10 runs)
#
# Start-up is timed from outside: the wall clock noted just before the program is started (which
# also counts starting `date` and the fork, so it errs high) against the wall clock the program
# prints with --report-startup after its first frame was presented; the program's own figure
# (since its static initialisation, so without loading the libraries) is shown beside it. Files
# come from the page cache: these are fresh processes, not a cold disk.
set -euo pipefail

if [ "${1:-}" = "--in-window" ]; then
    in_window=1
    shift
else
    in_window=0
fi
build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
program=$build/bin/tingli
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Prints "outside_ms inside_ms rss_kB hwm_kB" for one start-up, given the program's arguments.
one_start() {
    local data out t0
    data=$(mktemp -d -p "$scratch")
    t0=$(date +%s%N)
    out=$("$program" --data-dir "$data" --report-startup --frames 1 "$@" 2>"$scratch/stderr") || {
        echo "the program failed:" >&2
        cat "$scratch/stderr" >&2
        exit 1
    }
    echo "$out" | awk -v t0="$t0" '/^startup:/ {
        for (i = 1; i <= NF; ++i) {
            if ($i == "after") inside = $(i + 1)
            if ($i == "VmRSS") rss = $(i + 1)
            if ($i == "VmHWM") hwm = $(i + 1)
            if ($i == "clock") wall = $(i + 1)
        }
        printf "%.1f %s %s %s\n", (wall - t0) / 1e6, inside, rss, hwm
    }'
}

# Runs one_start RUNS times and prints min / median / max of each column.
start_table() {
    local label=$1
    shift
    for _ in $(seq "$runs"); do one_start "$@"; done >"$scratch/starts"
    [ -s "$scratch/starts" ] || { echo "no start-up report from the program" >&2; exit 1; }
    awk -v label="$label" -v n="$runs" '
        { for (c = 1; c <= 4; ++c) v[c, NR] = $c }
        END {
            split("start-up ms (outside)|start-up ms (inside)|VmRSS kB|VmHWM kB", names, "|")
            for (c = 1; c <= 4; ++c) {
                m = 0
                for (i = 1; i <= NR; ++i) a[i] = v[c, i]
                for (i = 2; i <= NR; ++i) { x = a[i]; j = i - 1; while (j > 0 && a[j] > x) { a[j + 1] = a[j]; --j } a[j + 1] = x }
                printf "  %-10s %-22s min %8.1f  median %8.1f  max %8.1f   (first run %.1f, %d runs)\n",
                    label, names[c], a[1], a[int((NR + 1) / 2)], a[NR], v[c, 1], NR
            }
        }' "$scratch/starts"
}

# Idle: the home screen left alone; CPU time (user + system, all threads) over 5 s after 2 s.
idle_cpu() {
    local label=$1 data pid t_a t_b w_a w_b rss hz
    data=$(mktemp -d -p "$scratch")
    "$program" --data-dir "$data" >/dev/null 2>"$scratch/idle-stderr" &
    pid=$!
    sleep 2
    t_a=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    w_a=$(date +%s%N)
    sleep 5
    t_b=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    w_b=$(date +%s%N)
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    kill -TERM "$pid"
    wait "$pid" || true
    hz=$(getconf CLK_TCK)
    awk -v label="$label" -v t="$((t_b - t_a))" -v hz="$hz" -v w="$((w_b - w_a))" -v rss="$rss" 'BEGIN {
        printf "  %-10s idle CPU over %.1f s: %.1f%% of one core (%d ticks at %d Hz); VmRSS %d kB\n",
            label, w / 1e9, 100 * t / hz / (w / 1e9), t, hz, rss }'
}

if [ "$in_window" = 1 ]; then
    export SDL_VIDEODRIVER=x11
    # No sound device here; a desktop's device would add its own opening time.
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    echo "Window under Xvfb (DISPLAY=$DISPLAY, SDL_AUDIODRIVER=$SDL_AUDIODRIVER), renderer as the program picks it:"
    start_table window
    idle_cpu window
    echo "The same with GL asked for (SDL_RENDER_DRIVER=opengl; Mesa's software rasteriser here):"
    SDL_RENDER_DRIVER=opengl start_table window-gl
    SDL_RENDER_DRIVER=opengl idle_cpu window-gl
    exit 0
fi

echo "Program: $program"
stripped=$scratch/tingli.stripped
strip -o "$stripped" "$program"
printf "  binary     %d bytes, %d bytes stripped\n" "$(stat -c %s "$program")" "$(stat -c %s "$stripped")"
size "$program" | sed 's/^/  /'
echo "Headless:"
start_table headless --headless
# The first frame actually drawn offscreen: a screenshot in the second frame, then quit.
printf 'screenshot %s\nquit\n' "$scratch/first.png" >"$scratch/shot.txt"
t0=$(date +%s%N)
"$program" --headless --data-dir "$(mktemp -d -p "$scratch")" --script "$scratch/shot.txt" \
    >/dev/null 2>"$scratch/stderr"
t1=$(date +%s%N)
awk -v d="$((t1 - t0))" 'BEGIN {
    printf "  headless   start, first frame drawn offscreen and saved as PNG, exit: %.1f ms\n", d / 1e6 }'
xvfb-run -a -s "-screen 0 1280x720x24" "$0" --in-window "$build" "$runs"
