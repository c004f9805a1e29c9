#!/usr/bin/env bash
# The home screen left alone in a window costs next to nothing: CPU time (user + system, every
# thread, the sound thread included) of the program over a stretch of idle time, in a window on
# a private Xvfb display with a real sound server (a private PulseAudio with a null sink, as the
# sound-server tests start it).
#
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS]     (default: build, 30 s after 3 s of start-up)
#
# Prints the share of one core and the clock ticks counted. The goal is at most 0.5 % of one core.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
program=$build/bin/tingli
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 1; }
for tool in Xvfb pulseaudio pactl; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
scratch=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# The display.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
display=:$(head -n1 "$scratch/display")
[ "$display" != ":" ] || { echo "Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }

# The sound server: its own runtime folders, a null sink, no default script.
mkdir -p "$scratch"/{home,run,config,state}
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run XDG_CONFIG_HOME=$scratch/config \
    XDG_STATE_HOME=$scratch/state PULSE_RUNTIME_PATH=$scratch/run PULSE_STATE_PATH=$scratch/state
socket=$scratch/run/pulse.sock
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no \
    --log-target=stderr --log-level=notice \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
    -L "module-null-sink sink_name=bench rate=48000 channels=2" >"$scratch/pulse.log" 2>&1 &
pids+=($!)
export PULSE_SERVER=unix:$socket
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "pulseaudio did not start" >&2; cat "$scratch/pulse.log" >&2; exit 1; }

export DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=pulseaudio
unset WAYLAND_DISPLAY
"$program" --data-dir "$scratch/data" --report-startup >"$scratch/out" 2>"$scratch/err" &
pid=$!
pids+=("$pid")
sleep 3
kill -0 "$pid" 2>/dev/null || { echo "the program ended:" >&2; cat "$scratch/err" >&2; exit 1; }
grep -q "device buffer" "$scratch/out" || echo "note: no sound device was opened (see stderr)" >&2

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# "NAME TICKS" for every thread (the name from /proc, e.g. the sound thread SDLAudioP2).
threads() {
    for t in /proc/"$pid"/task/*; do
        printf '%s %s\n' "$(tr ' ' _ <"$t/comm")" "$(awk '{ print $14 + $15 }' "$t/stat")"
    done
}
threads >"$scratch/threads-a"
t_a=$(ticks)
w_a=$(date +%s%N)
sleep "$seconds"
t_b=$(ticks)
w_b=$(date +%s%N)
threads >"$scratch/threads-b"
kill -TERM "$pid"
wait "$pid" || true
hz=$(getconf CLK_TCK)
awk -v t="$((t_b - t_a))" -v hz="$hz" -v w="$((w_b - w_a))" 'BEGIN {
    printf "idle home screen in a window with PulseAudio: %.2f%% of one core over %.1f s (%d ticks at %d Hz)\n",
        100 * t / hz / (w / 1e9), w / 1e9, t, hz }'
# Each thread's part (threads are matched by their order in /proc, which does not change).
paste "$scratch/threads-a" "$scratch/threads-b" | awk -v hz="$hz" -v w="$((w_b - w_a))" '{
    printf "  thread %-14s %.2f%% of one core\n", $1, 100 * ($4 - $2) / hz / (w / 1e9) }'
