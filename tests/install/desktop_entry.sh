#!/usr/bin/env bash
# The menu entry passes desktop-file-validate (hints allowed) and says what the menu shows.
set -u
entry=$1 id=$2
out=$(desktop-file-validate "$entry" 2>&1); rc=$?
echo "$out"
[ $rc -eq 0 ] || { echo "desktop-file-validate failed"; exit 1; }
grep -qE ': (error|warning):' <<<"$out" && { echo "desktop-file-validate reported a problem"; exit 1; }
[ "$(basename "$entry")" = "$id.desktop" ] || { echo "the entry is not named $id.desktop"; exit 1; }
bad=0
expect() {  # KEY REGEX: the key's value in [Desktop Entry] matches
    local v
    v=$(sed -n '/^\[Desktop Entry\]/,/^\[/p' "$entry" | sed -n "s/^$1=//p")
    grep -qE "$2" <<<"$v" || { echo "$1=\"$v\" does not match $2"; bad=1; }
}
expect Type '^Application$'
expect Name '^听力训练$'
expect 'Name\[en\]' '^Ear Training$'
expect 'Comment\[en\]' '^[A-Z][a-z]'
expect 'Comment\[zh_CN\]' '^音感'
expect GenericName '^[A-Za-z][A-Za-z -]+$'
expect Categories '(^|;)Game;'
expect Categories '(^|;)Education;'
expect Icon "^$id\$"
expect Exec '^tingli$'
expect Terminal '^false$'
exit $bad
