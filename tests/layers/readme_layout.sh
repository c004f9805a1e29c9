#!/usr/bin/env bash
# The README's Layout block names each folder of src/ that exists, and none that does not.
set -u
repo=$1
block=$(sed -n '/^## Layout/,/^## /p' "$repo/README.md")
bad=0
for d in "$repo"/src/*/; do
    name=$(basename "$d")
    grep -qE "^ +$name/ " <<<"$block" || { echo "src/$name/ is missing from the README's Layout"; bad=1; }
done
for name in $(grep -oE '^      [a-z]+/' <<<"$block" | tr -d ' /'); do
    [ -d "$repo/src/$name" ] || { echo "the README's Layout lists src/$name/, which does not exist"; bad=1; }
done
exit $bad
