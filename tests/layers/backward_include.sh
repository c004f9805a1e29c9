#!/usr/bin/env bash
# Builds a tiny tree in which frame/ includes ui/ and a screen includes another screen, and
# checks that the layer check names both and fails.
set -u
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/frame" "$tree/src/ui" "$tree/src/pitch" "$tree/src/home" "$tree/engine/core"
echo '#include "ui/b.h"' >"$tree/src/frame/a.h"
echo '#include "frame/a.h"' >"$tree/src/ui/b.h"
echo '#include "pitch/p.h"' >"$tree/src/home/h.h"
echo '#include "ui/b.h"' >"$tree/src/pitch/p.h"
echo '#include "core/x.h"' >"$tree/engine/core/x.h"
out=$("$check" "$tree")
status=$?
echo "$out"
[ $status -eq 1 ] || { echo "expected exit 1, got $status"; exit 1; }
grep -q 'src/frame/a.h includes ui/b.h' <<<"$out" || { echo "frame -> ui not reported"; exit 1; }
grep -q 'src/home/h.h includes pitch/p.h' <<<"$out" || { echo "screen -> screen not reported"; exit 1; }
grep -q 'src/pitch/p.h' <<<"$out" && { echo "a screen including ui/ was reported"; exit 1; }
exit 0
