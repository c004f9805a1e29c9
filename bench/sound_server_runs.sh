#!/usr/bin/env bash
# Runs the real-time sound-server tests (SoundServer, ProgramCountdown, ProgramRhythm) RUNS times
# in a row while a parallel build of the project runs beside them, and counts the runs that
# failed. A failure must mean the game misplaced a sound: each failed run's log is kept for a look
# (every run's, for the figures, with TINGLI_KEEP_RUN_LOGS=1).
#   bench/sound_server_runs.sh [RUNS] [JOBS] [TESTS]
# (default 30 runs, the build beside them with -j$(nproc), the tests of build-test/, built by
# ./test; TESTS may name another build folder configured with -DTINGLI_TESTS=ON). The build beside the tests is of a copy of this checkout in a
# temporary folder: configured once, then rebuilt over and over after touching its sources.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
jobs=${2:-$(nproc)}
tests=$(realpath "${3:-build-test}")
[ -f "$tests/CTestTestfile.cmake" ] || { echo "$tests has no tests: run ./test first"; exit 1; }
work=$(mktemp -d /tmp/tingli-runs.XXXXXX)
echo "logs and the build beside the tests in $work"
mkdir "$work/src"
git archive HEAD | tar -x -C "$work/src"
cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" 2>&1

# The build loop in a session of its own, stopped by its id when the runs are over.
setsid bash -c "while :; do find '$work/src/engine' '$work/src/src' -name '*.cpp' -exec touch {} +; \
    cmake --build '$work/build' -j$jobs >/dev/null 2>&1; done" &
loop=$!
trap 'kill -TERM -- -$loop 2>/dev/null || true' EXIT
sleep 20  # the build under way

passed=0 failed=0
for i in $(seq 1 "$runs"); do
    log="$work/run$i.log"
    if (cd "$tests" && ctest -R 'SoundServer|ProgramCountdown|ProgramRhythm' -V) >"$log" 2>&1; then
        passed=$((passed + 1)); result=passed
    else
        failed=$((failed + 1)); result=FAILED
    fi
    echo "run $i: $result; stalls the game reported: $(grep -c -e 'a stall was reported' -e 'reported a stall' "$log" || true)," \
        "capture gaps measured again: $(grep -c 'capture gap' "$log" || true)," \
        "load $(cut -d' ' -f1 /proc/loadavg), $(date +%T)"
    [ "$result" = passed ] && [ -z "${TINGLI_KEEP_RUN_LOGS:-}" ] && rm -f "$log"
done
echo "$passed of $runs runs passed, $failed failed (logs of ${TINGLI_KEEP_RUN_LOGS:+all and }failed runs in $work)"
kill -TERM -- -$loop 2>/dev/null || true
wait "$loop" 2>/dev/null || true
rm -rf "$work/build" "$work/src"
[ "$failed" -eq 0 ]
