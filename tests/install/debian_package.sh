#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh (a Release build of its own, made once and
# then only brought up to date) and checks it: its file list, its dependencies against the
# libraries the programs load, no maintainer scripts (removal leaves the players' data alone),
# lintian without errors, and the unpacked programs, moved elsewhere, running headless.
set -u
here=$(dirname "$0")
source "$here/home_screen.sh"
source_dir=$1 pkg_build=$2 version=$3 id=$4
work=$(mktemp -d /tmp/tingli-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT

"$source_dir/scripts/package.sh" "$pkg_build" >"$work/package.log" 2>&1 ||
    { tail -40 "$work/package.log"; echo "scripts/package.sh failed"; exit 1; }
deb=$(tail -1 "$work/package.log")
[ "$(basename "$deb")" = "tingli_${version}_$(dpkg --print-architecture).deb" ] ||
    { echo "unexpected package name: $deb"; exit 1; }
echo "package: $deb"
bad=0

# Contents: everything under /usr, owned by root, the programs executable and nothing else.
dpkg-deb -c "$deb" >"$work/list" || exit 1
awk '{print $1, $2, $6}' "$work/list" >"$work/entries"
grep -v ' \./usr/' "$work/entries" | grep -v ' \./$' && { echo "files outside /usr"; bad=1; }
grep -v ' root/root ' "$work/entries" && { echo "files not owned by root"; bad=1; }
grep '^-' "$work/entries" | grep -v '^-rw-r--r-- ' | grep -vE ' \./usr/bin/tingli(-save)?$' &&
    { echo "files with unexpected modes"; bad=1; }
for f in tingli tingli-save; do
    grep -qE "^-rwxr-xr-x root/root \./usr/bin/$f\$" "$work/entries" || { echo "no executable /usr/bin/$f"; bad=1; }
done
files=$(awk '$1 ~ /^-/ {print substr($3, 3)}' "$work/entries")
for f in usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/man/man6/tingli.6.gz \
    usr/share/man/man6/tingli-save.6.gz usr/share/doc/tingli/copyright usr/share/doc/tingli/changelog.gz; do
    grep -qxF "$f" <<<"$files" || { echo "not in the package: $f"; bad=1; }
done
for s in 16 32 48 64 128 256; do
    grep -qxF "usr/share/icons/hicolor/${s}x$s/apps/$id.png" <<<"$files" || { echo "no ${s}x$s icon"; bad=1; }
done
# The assets: every file of assets/, the 128 rendered sounds (25 keys of five timbres, the
# piano's in 音感/ itself, and three drums) and each po/LANG.po's compiled catalogue, nothing else.
(cd "$source_dir/assets" && find . -type f | sed 's|^\./|usr/share/tingli/|') >"$work/want"
for t in "" 吉他/ 弦乐/ 单簧管/ 马林巴/; do
    for k in $(seq 1 25); do echo "usr/share/tingli/音感/$t$k.wav"; done >>"$work/want"
done
for d in clap hat kick; do echo "usr/share/tingli/节奏感/$d.wav"; done >>"$work/want"
for po in "$source_dir"/po/*.po; do
    echo "usr/share/tingli/locale/$(basename "$po" .po)/LC_MESSAGES/tingli.mo"
done >>"$work/want"
grep '^usr/share/tingli/' <<<"$files" | sort >"$work/have"
sort -o "$work/want" "$work/want"
diff "$work/want" "$work/have" >"$work/assets.diff" ||
    { echo "the packaged assets differ from assets/ plus the sounds (< missing, > extra):"; cat "$work/assets.diff"; bad=1; }

# No maintainer scripts: installing and removing touch only the package's own files.
ctrl=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$ctrl" = "control md5sums " ] || { echo "unexpected control files: $ctrl"; bad=1; }

# Dependencies: the CJK font, and for each library the programs load, the package that holds it.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q 'fonts-noto-cjk' <<<"$depends" || { echo "the CJK font is not a dependency"; bad=1; }
grep -qE 'libasan|libubsan' <<<"$depends" && { echo "a sanitizer library is a dependency"; bad=1; }
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/^ *//; s/ *$//')
dpkg-deb -x "$deb" "$work/root" || exit 1
for lib in $(ldd "$work/root/usr/bin/tingli" "$work/root/usr/bin/tingli-save" | awk '$2 == "=>" {print $3}' | sort -u); do
    owner=$(dpkg -S "$(realpath "$lib")" 2>/dev/null || dpkg -S "$lib" 2>/dev/null) || { echo "no package holds $lib"; bad=1; continue; }
    owner=${owner%%:*}
    # Libraries that the programs only load through another library need not be named.
    readelf -d "$work/root/usr/bin/tingli" "$work/root/usr/bin/tingli-save" |
        grep -qF "[$(basename "$lib")]" || continue
    grep -qxF "$owner" <<<"$names" || { echo "$lib ($owner) is not a dependency"; bad=1; }
done
# A package knows no build tree: the programs hold no path into the folder they were built in.
grep -qF "$(realpath "$pkg_build")" "$work/root/usr/bin/tingli" && { echo "/usr/bin/tingli names its build folder"; bad=1; }

lintian --fail-on error "$deb" 2>&1 | grep -v '^running with root privileges' | tee "$work/lintian"
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "lintian reports errors"; bad=1; }

# The unpacked programs, moved elsewhere, run from their new place.
mv "$work/root/usr" "$work/elsewhere"
check_versions "$work/elsewhere/bin" "$version" || bad=1
check_home_screen "$work/elsewhere/bin/tingli" "$work/run" || bad=1
# With its assets gone the packaged program has nowhere else to look: one line, exit status 1.
rm "$work/elsewhere/share/tingli/scenes/开始.json"
"$work/elsewhere/bin/tingli" --headless >"$work/none.out" 2>"$work/none.err"
rc=$?
[ $rc -eq 1 ] || { echo "without assets the program exited with $rc"; bad=1; }
[ "$(wc -l <"$work/none.err")" -eq 1 ] && grep -qF "$work/elsewhere/share/tingli" "$work/none.err" ||
    { echo "without assets the program said:"; cat "$work/none.err"; bad=1; }
[ $bad -eq 0 ] && echo "package checked"
exit $bad
