#!/usr/bin/env bash
# Builds a tiny repository with one formatted and one misformatted file, and one whose only
# difference clang-format 14 reports falsely (a namespace comment with a non-ASCII name); checks
# that the format check names the misformatted file alone and fails.
set -u
check=$1
style=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp "$style" "$tree/.clang-format"
printf 'int f() {\n    return 1;\n}\n' >"$tree/good.cpp"
printf 'int   g( ) {return 2;}\n' >"$tree/bad.cpp"
printf 'namespace 名 {\nint h();\n}  // namespace 名\n' >"$tree/名.h"
git -C "$tree" init -q && git -C "$tree" add . || exit 1
out=$("$check" "$tree")
status=$?
echo "$out"
[ $status -eq 1 ] || { echo "expected exit 1, got $status"; exit 1; }
grep -q '^bad.cpp: not formatted' <<<"$out" || { echo "bad.cpp not reported"; exit 1; }
[ "$(grep -c 'not formatted' <<<"$out")" -eq 1 ] || { echo "a formatted file was reported"; exit 1; }
exit 0
