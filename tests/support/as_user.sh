#!/usr/bin/env bash
# Runs one GoogleTest case as an unprivileged user: as root (CI runs as root) through setpriv as
# nobody, otherwise as it is. Fails when the case fails, does not run, or skips (a case that
# skips as root must run here). Usage: as_user.sh TEST-PROGRAM CASE
set -u
program=$1
case=$2
run=("$program" "--gtest_filter=$case")
if [ "$(id -u)" -eq 0 ]; then
    run=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${run[@]}")
fi
out=$("${run[@]}" 2>&1)
status=$?
echo "$out"
[ $status -eq 0 ] || exit $status
grep -q '^\[  SKIPPED \]' <<<"$out" && { echo "the case skipped"; exit 1; }
grep -q '^\[  PASSED  \] 1 test' <<<"$out" || { echo "the case did not run"; exit 1; }
exit 0
