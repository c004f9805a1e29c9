#!/usr/bin/env bash
# Builds the NRBF fuzz target with clang (libFuzzer, ASan, UBSan) into WORK when its sources
# changed, then fuzzes it for SECONDS, seeded from the committed corpus. A crash, a sanitizer
# report, a broken round trip or an input that takes over 10 s fails (non-zero exit).
# Usage: run_fuzz.sh SOURCE-DIR WORK-DIR SECONDS
set -euo pipefail

src=$1
work=$2
seconds=${3:-60}
clangxx=${CLANGXX:-clang++}

if ! command -v "$clangxx" >/dev/null 2>&1; then
    echo "fuzz: $clangxx not found (./test installs clang and libclang-rt-14-dev)" >&2
    exit 1
fi

sources=("$src"/engine/nrbf/*.cpp
    "$src"/src/records/存档格式读.cpp "$src"/src/records/存档格式写.cpp
    "$src"/src/records/字典桶数.cpp "$src"/src/records/玩家.cpp "$src"/src/records/闯关.cpp
    "$src"/tests/fuzz/nrbf_fuzz.cpp)
# Every object gets coverage and sanitizers; the link adds libFuzzer's main.
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined
    -fno-sanitize-recover=undefined -I"$src" -I"$src"/src)

mkdir -p "$work"/obj "$work"/corpus "$work"/artifacts
binary=$work/nrbf_fuzz

# Rebuild when any source or header the target uses, the flags or the compiler changed.
stamp=$( { cat "${sources[@]}" "$src"/engine/nrbf/*.h "$src"/src/records/*.h
    echo "${flags[*]}"; "$clangxx" --version; } | sha256sum | cut -d' ' -f1)
if [ ! -x "$binary" ] || [ "$(cat "$work"/stamp 2>/dev/null)" != "$stamp" ]; then
    echo "fuzz: building $binary"
    rm -f "$work"/obj/*.o "$work"/stamp
    pids=()
    i=0
    for s in "${sources[@]}"; do
        "$clangxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$s" -o "$work/obj/$i.o" &
        pids+=($!)
        i=$((i + 1))
    done
    for p in "${pids[@]}"; do
        wait "$p"
    done
    "$clangxx" "${flags[@]}" -fsanitize=fuzzer "$work"/obj/*.o -o "$binary"
    echo "$stamp" >"$work"/stamp
fi

# New inputs go to the build tree's corpus; the committed seeds are only read.
echo "fuzz: running for ${seconds}s"
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$src/tests/fuzz/corpus"
