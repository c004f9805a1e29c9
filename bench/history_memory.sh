#!/usr/bin/env bash
# The real program's peak resident memory with the history of 10,000 runs open, against the home
# screen alone: a save of 10,000 runs written by the save tool, then RUNS fresh headless runs of
# each script (both draw one screenshot offscreen, so rendering counts on both sides).
#
#   bench/history_memory.sh [BUILD_DIR] [RUNS]     (default: build-rel, 5 runs)
set -euo pipefail

build=$(cd "${1:-build-rel}" && pwd)
runs=${2:-5}
program=$build/bin/tingli
save_tool=$build/bin/tingli-save
for f in "$program" "$save_tool"; do
    [ -x "$f" ] || { echo "no program at $f (build it first)" >&2; exit 1; }
done
command -v python3 >/dev/null || { echo "needs python3 to write the save's JSON" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

python3 - "$scratch/save.json" <<'PY'
import json, sys
levels = {str(l): l <= 3 for l in range(1, 11)}
runs = []
for i in range(10000):
    key = "2025%02d%02d-%02d:%02d" % (1 + i // (28 * 1440) % 12, 1 + (i // 1440) % 28,
                                      (i // 60) % 24, i % 60)
    runs.append({"键": key, "创建时间": key, "音感测试最高成绩": (i * 7) % 11,
                 "节奏感测试最高成绩": (i * 3 + i // 100) % 11})
json.dump({"音感关卡": levels, "节奏感关卡": dict(levels), "闯关字典": runs,
           "当前闯关索引": runs[-1]["键"]}, open(sys.argv[1], "w"), ensure_ascii=False)
PY
mkdir -p "$scratch/data"
"$save_tool" write "$scratch/save.json" "$scratch/data/cd.txt"
printf 'wait 0.3\nscreenshot %s\nquit\n' "$scratch/home.png" >"$scratch/home.txt"
printf 'click 历史成绩\nwait 0.3\nscreenshot %s\nquit\n' "$scratch/history.png" >"$scratch/history.txt"

# The median of RUNS peak resident sizes (kB) of the program running one script.
peak() {
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%M" "$program" --headless --data-dir "$scratch/data" \
            --script "$scratch/$1.txt" 2>&1 >/dev/null | tail -1
    done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
home=$(peak home)
history=$(peak history)
echo "peak resident, median of $runs: home ${home} kB, history of 10000 runs ${history} kB," \
    "added $(((history - home) / 1024)) MB (goal: at most 60 MB)"
