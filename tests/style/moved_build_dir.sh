#!/usr/bin/env bash
# A build folder configured by cmake in one tree, then the tree copied: in the copy the folder
# must be configured afresh (its cache removed), in the original it is kept.
set -u
helper=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/tree"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(t NONE)\n' >"$root/tree/CMakeLists.txt"
cmake -S "$root/tree" -B "$root/tree/build" >/dev/null || { echo "cmake failed"; exit 1; }
cp -a "$root/tree" "$root/copy"
source "$helper"
cd "$root/tree" || exit 1
if needs_configure build; then echo "the original's own cache was not kept"; exit 1; fi
cd "$root/copy" || exit 1
needs_configure build || { echo "the copy's cache from the original was kept"; exit 1; }
[ ! -f build/CMakeCache.txt ] || { echo "the stale cache is still there"; exit 1; }
cmake -S . -B build >/dev/null || { echo "configuring the copy afresh failed"; exit 1; }
grep -q "^CMAKE_HOME_DIRECTORY:INTERNAL=$root/copy\$" build/CMakeCache.txt ||
    { echo "the copy's cache does not name the copy"; exit 1; }
needs_configure build && { echo "the fresh cache was not kept"; exit 1; }
exit 0
