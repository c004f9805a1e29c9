#!/usr/bin/env bash
# Our save codec against the reference serializer (mono) on the same 10,000-run save file, in
# one run: time per read and per write on each side, the throughput ratios ours/reference
# (goal: at least 50x each) and the peak heap of one of our reads (goal: at most 4 times the
# file size beyond the record itself). Needs a Release build tree and mono-mcs, mono-runtime.
# Usage: bench/save_vs_reference.sh [BUILD-DIR]    (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=10000
work=$build/bench-save
mkdir -p "$work"

for tool in mcs mono; do
    command -v "$tool" >/dev/null || { echo "save_vs_reference: $tool is needed (apt-get install mono-mcs mono-runtime)" >&2; exit 1; }
done

cmake --build "$build" --target bench_save_bench >/dev/null 2>&1 ||
    { echo "save_vs_reference: cannot build bench_save_bench in $build" >&2; exit 1; }
sample=$work/save-$runs.bin
"$build"/bin/bench_save_bench --write-sample $runs "$sample"

timer=$work/tingli.exe  # the name sets the library name the save file refers to
if [ ! -f "$timer" ] || [ "$root/bench/save_reference_timing.cs" -nt "$timer" ]; then
    mcs -nologo -optimize+ -out:"$timer" "$root/bench/save_reference_timing.cs"
fi

echo "reference serializer (mono) on $sample ..."
mono "$timer" "$sample" 3 >"$work/reference.txt"
echo "our codec (Google Benchmark) ..."
"$build"/bin/bench_save_bench --benchmark_filter="BM_(Read|Write)/$runs\$" \
    --benchmark_min_time=3 --benchmark_format=csv 2>/dev/null >"$work/ours.csv"

ref() { awk -v k="$1" '$1 == k { print $2 }' "$work/reference.txt"; }
# A column of our CSV by header name, for the row whose name starts with $1.
ours() {
    awk -F, -v row="$1" -v col="$2" '
        { gsub(/"/, "") }
        NR == 1 { for (i = 1; i <= NF; i++) if ($i == col) c = i; next }
        c && $1 == row { print $c }' "$work/ours.csv"
}

our_read=$(ours "BM_Read/$runs" real_time)
our_write=$(ours "BM_Write/$runs" real_time)
file_bytes=$(ours "BM_Read/$runs" file_bytes)
record_bytes=$(ours "BM_Read/$runs" record_bytes)
peak_bytes=$(ours "BM_Read/$runs" read_peak_bytes)
ref_read=$(ref read_us)
ref_write=$(ref write_us)

awk -v runs=$runs -v size="$file_bytes" -v rsize="$(ref file_bytes)" \
    -v orr="$our_read" -v ow="$our_write" -v rr="$ref_read" -v rw="$ref_write" \
    -v rec="$record_bytes" -v peak="$peak_bytes" 'BEGIN {
    printf "%d runs, file %d bytes (reference read the same %d bytes)\n", runs, size, rsize
    r = rr / orr; w = rw / ow; k = (peak - rec) / size
    printf "read:  ours %10.1f us  reference %10.1f us  ours/reference %6.1fx  (goal >= 50x: %s)\n", orr, rr, r, (r >= 50 ? "met" : "NOT met")
    printf "write: ours %10.1f us  reference %10.1f us  ours/reference %6.1fx  (goal >= 50x: %s)\n", ow, rw, w, (w >= 50 ? "met" : "NOT met")
    printf "peak heap of one read: %d bytes = record %d + %.2f x file size  (goal <= 4x: %s)\n", peak, rec, k, (k <= 4 ? "met" : "NOT met")
}'
