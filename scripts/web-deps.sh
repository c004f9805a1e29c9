#!/usr/bin/env bash
# The browser build's libraries (SDL2, SDL2_ttf, SDL2_image, libpng, zlib, freetype, harfbuzz,
# pugixml, fmt, nlohmann-json, and libogg and libvorbis for the sound clips) compiled with
# emscripten from Debian's own source packages into a static prefix, cached outside the clone
# under a key made of the versions, so only a fresh machine builds it. Prints the prefix's path on its last line. Sourced helpers: scripts/deps.sh.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/deps.sh"

# C++ is built with exceptions, as the game is (a corrupt file is caught, not an abort).
# Source packages in build order: each is built against the ones before it.
WEB_SOURCE_PACKAGES=(zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-ttf libsdl2-image pugixml fmtlib
    nlohmann-json3 libogg libvorbis)
jobs="${TINGLI_WEB_JOBS:-6}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# deb-src entries for the suites the machine already uses, so `apt-get source` finds the sources.
ensure_deb_src() {
    if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # The same entries with their type changed: one file beside them.
        sed -n 's/^Types:[[:space:]]*deb$/Types: deb-src/;p' "$f"
        echo
    done | "${sudo[@]}" tee /etc/apt/sources.list.d/tingli-web-src.sources >/dev/null
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list |
            "${sudo[@]}" tee -a /etc/apt/sources.list.d/tingli-web-src.list >/dev/null
    fi
    (
        flock 9
        "${sudo[@]}" apt-get update -qq
    ) 9>"${TMPDIR:-/tmp}/tingli-apt.lock"
}

# The versions of a source package that the lists know, newest first.
source_versions() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | sort -rV
}

# Fetches and unpacks a source package into the current folder: the newest version the mirror
# holds (the newest one listed may be missing from it, then the one before is taken).
fetch_source() {
    local pkg="$1" v
    for v in $(source_versions "$pkg"); do
        if apt-get source -qq "$pkg=$v" >"fetch-$pkg.log" 2>&1; then
            echo "$v" >"version-$pkg"
            return 0
        fi
        echo "  $pkg $v is not on the mirror, trying an older version" >&2
    done
    echo "No source of $pkg could be fetched (see $(pwd)/fetch-$pkg.log)" >&2
    return 1
}

src_dir() {
    local d
    # The version follows the name: libsdl2-2.26.5 is not libsdl2-ttf-2.20.1.
    d=$(find . -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n1)
    [ -n "$d" ] || { echo "No unpacked source of $1" >&2; return 1; }
    echo "$d"
}

cmake_build() {
    local name="$1" src="$2"
    shift 2
    emcmake cmake -S "$src" -B "build-$name" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -DCMAKE_CXX_FLAGS=-fexceptions "$@" >"build-$name.log" 2>&1
    cmake --build "build-$name" -j"$jobs" >>"build-$name.log" 2>&1
    cmake --install "build-$name" >>"build-$name.log" 2>&1
}

build_all() {
    local d
    d=$(src_dir zlib)
    (cd "$d" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" libz.a &&
        emmake make install) >build-zlib.log 2>&1
    cmake_build png "$(src_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
    cmake_build freetype "$(src_dir freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON \
        -DZLIB_ROOT="$prefix"
    cmake_build harfbuzz "$(src_dir harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
        -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_UTILS=OFF \
        -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
    cmake_build sdl2 "$(src_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
    cmake_build sdl2-ttf "$(src_dir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
        -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
    cmake_build sdl2-image "$(src_dir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
        -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
        -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
        -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
        -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
    cmake_build pugixml "$(src_dir pugixml)" -DPUGIXML_BUILD_TESTS=OFF
    cmake_build fmt "$(src_dir fmtlib)" -DFMT_TEST=OFF -DFMT_DOC=OFF
    cmake_build json "$(src_dir nlohmann-json3)" -DJSON_BuildTests=OFF
    # libogg's CMake cannot size its integer types under emscripten: both by their configure,
    # told they cross-compile (a test program of theirs cannot run).
    d=$(src_dir libogg)
    (cd "$d" && CFLAGS=-O2 emconfigure ./configure --host=wasm32 --prefix="$prefix" --disable-shared --enable-static &&
        emmake make -j"$jobs" && emmake make install) >build-ogg.log 2>&1
    d=$(src_dir libvorbis)
    (cd "$d" && CFLAGS=-O2 emconfigure ./configure --host=wasm32 --prefix="$prefix" --disable-shared --enable-static \
        --with-ogg="$prefix" --disable-oggtest --disable-docs --disable-examples &&
        emmake make -j"$jobs" && emmake make install) >build-vorbis.log 2>&1
}

ensure_packages emscripten nodejs dpkg-dev xz-utils cmake make
ensure_deb_src

# The key: emscripten's version, this script, and the source packages' versions the lists name.
key_text="$(emcc --version | head -n1)"$'\n'"$(sha256sum "$0" | cut -d' ' -f1)"
for p in "${WEB_SOURCE_PACKAGES[@]}"; do
    key_text+=$'\n'"$p $(source_versions "$p" | tr '\n' ' ')"
done
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
cache_root="${TINGLI_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tingli-web}"
prefix="$cache_root/prefix-$key"

if [ -f "$prefix/.complete" ]; then
    echo "Web dependency prefix (cached): $prefix" >&2
    echo "$prefix"
    exit 0
fi

# One build of a key at a time; a half-built prefix is thrown away and made again.
mkdir -p "$cache_root"
exec 8>"$cache_root/prefix-$key.lock"
flock 8
if [ ! -f "$prefix/.complete" ]; then
    started=$(date +%s)
    echo "Building the web dependency prefix $prefix (once per machine, a few minutes)" >&2
    rm -rf "$prefix" "$prefix.work"
    mkdir -p "$prefix.work"
    # A plain subshell, not a condition, so that its first failing step stops it.
    set +e
    (
        set -e
        cd "$prefix.work"
        for p in "${WEB_SOURCE_PACKAGES[@]}"; do
            fetch_source "$p"
        done
        build_all
        for lib in z png16 freetype harfbuzz SDL2 SDL2_ttf SDL2_image pugixml fmt ogg vorbis vorbisfile; do
            [ -f "$prefix/lib/lib$lib.a" ] || { echo "lib$lib.a was not installed" >&2; exit 1; }
        done
    )
    status=$?
    set -e
    if [ $status -ne 0 ]; then
        echo "The web dependency prefix failed; logs in $prefix.work" >&2
        exit 1
    fi
    printf '%s\n' "$key_text" >"$prefix/versions.txt"
    (cd "$prefix.work" && for f in version-*; do echo "${f#version-} $(cat "$f")"; done) >"$prefix/built.txt"
    rm -rf "$prefix.work"
    touch "$prefix/.complete"
    echo "Web dependency prefix built in $(($(date +%s) - started)) s" >&2
fi
echo "$prefix"
