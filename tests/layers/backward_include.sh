#!/usr/bin/env bash
# Builds a tiny tree in which frame/ includes ui/, a screen includes another screen and the
# engine's scene includes the engine itself, and checks that the layer check names the three
# (and not the includes that follow the order) and fails.
set -u
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/frame" "$tree/src/ui" "$tree/src/pitch" "$tree/src/home" "$tree/engine/core" \
    "$tree/engine/loop" "$tree/engine/scene" "$tree/engine/ui"
echo '#include "ui/b.h"' >"$tree/src/frame/a.h"
echo '#include "frame/a.h"' >"$tree/src/ui/b.h"
echo '#include "pitch/p.h"' >"$tree/src/home/h.h"
echo '#include "ui/b.h"' >"$tree/src/pitch/p.h"
echo '#include "core/x.h"' >"$tree/engine/core/x.h"
echo '#include "engine/scene/s.h"' >"$tree/engine/loop/engine.h"
echo '#include "engine/core/x.h"' >"$tree/engine/scene/s.h"
echo '#include "engine/loop/engine.h"' >"$tree/engine/scene/s.cpp"
echo '#include "engine/scene/s.h"' >"$tree/engine/ui/u.cpp"
out=$("$check" "$tree")
status=$?
echo "$out"
[ $status -eq 1 ] || { echo "expected exit 1, got $status"; exit 1; }
grep -q 'src/frame/a.h includes ui/b.h' <<<"$out" || { echo "frame -> ui not reported"; exit 1; }
grep -q 'src/home/h.h includes pitch/p.h' <<<"$out" || { echo "screen -> screen not reported"; exit 1; }
grep -q 'engine/scene/s.cpp includes engine/loop/engine.h' <<<"$out" ||
    { echo "scene -> the engine not reported"; exit 1; }
grep -q 'src/pitch/p.h' <<<"$out" && { echo "a screen including ui/ was reported"; exit 1; }
grep -q 'engine/ui/u.cpp\|engine/loop/engine.h includes\|engine/scene/s.h includes' <<<"$out" &&
    { echo "an engine include that follows the order was reported"; exit 1; }
exit 0
