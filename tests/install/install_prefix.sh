#!/usr/bin/env bash
# cmake --install into a scratch prefix, which is then moved: the programs run from the new place
# and take their assets from it (not from the build tree, which the test build also knows).
set -u
here=$(dirname "$0")
source "$here/home_screen.sh"
build=$1 version=$2 id=$3
work=$(mktemp -d /tmp/tingli-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
mv "$work/prefix" "$work/moved"
p=$work/moved
bad=0
for f in bin/tingli bin/tingli-save share/tingli/scenes/开始.json share/tingli/音感/1.wav \
    share/tingli/音感/25.wav share/tingli/节奏感/kick.wav share/applications/$id.desktop \
    share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/128x128/apps/$id.png \
    share/metainfo/$id.metainfo.xml share/man/man6/tingli.6.gz share/doc/tingli/copyright; do
    [ -f "$p/$f" ] || { echo "not installed: $f"; bad=1; }
done
[ $bad -eq 0 ] || exit 1
check_versions "$p/bin" "$version" || exit 1
assets=$("$p/bin/tingli" --help | sed -n 's/^asset folder: //p')
[ "$assets" = "$p/share/tingli" ] || { echo "the moved program takes its assets from \"$assets\""; exit 1; }
data=$(TINGLI_DATA_DIR=/nowhere/data "$p/bin/tingli" --help | sed -n 's/^data folder: //p')
[ "$data" = /nowhere/data ] || { echo "--help names the data folder \"$data\""; exit 1; }
"$p/bin/tingli-save" --help | grep -q 'cd.txt in its data folder' || { echo "tingli-save --help names no data folder"; exit 1; }
check_home_screen "$p/bin/tingli" "$work/run" || exit 1
echo "installed, moved to $p, ran from there"
