#!/usr/bin/env bash
# Builds the browser version of the game into build-web/www/ (index.html, the content-hashed
# tingli.js/.wasm/.data and page scripts with .br/.gz copies, icons, manifests, the service worker:
# the whole site, web/make_site.py): installs what it needs, builds the libraries once per machine
# (scripts/web-deps.sh, cached outside the clone), takes the assets from a desktop build (the
# generated sounds) and compiles the same sources with emscripten.
#
#   scripts/web-build.sh                 # assets from build/ (made here when missing)
#   scripts/web-build.sh --assets DIR    # assets from another desktop build (the tests: build-test/assets)
#   scripts/web-build.sh --out DIR       # another build folder than build-web
#
# TINGLI_WEB_JOBS sets the parallel jobs (default 6, the machine is shared).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

assets=""
out=build-web
while [ $# -gt 0 ]; do
    case "$1" in
        --assets) assets="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        *) echo "web-build.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
jobs="${TINGLI_WEB_JOBS:-6}"

ensure_packages "${RUN_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

prefix=$(scripts/web-deps.sh | tail -n1)

if [ -z "$assets" ]; then
    if [ ! -f build/CMakeCache.txt ]; then
        cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTINGLI_TESTS=OFF
    fi
    cmake --build build -j"$jobs" --target tingli-assets
    assets="$PWD/build/assets"
fi
assets="$(cd "$assets" && pwd)"

# pkg-config and CMake look only in the prefix (and emscripten's own sysroot).
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
export PKG_CONFIG_PATH=""
# Configured again whenever a CMakeLists.txt changed too: a target added since (the site's) is
# unknown to the old build files, which would not regenerate themselves for it.
newer=$(find . -name CMakeLists.txt -not -path "./build*" -newer "$out/CMakeCache.txt" 2>/dev/null | head -n1 || true)
if [ ! -f "$out/CMakeCache.txt" ] || ! grep -q "TINGLI_WEB_ASSETS:PATH=$assets\$" "$out/CMakeCache.txt" ||
    ! grep -q "CMAKE_PREFIX_PATH:.*=$prefix\$" "$out/CMakeCache.txt" || [ -n "$newer" ]; then
    emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DTINGLI_WEB_ASSETS="$assets" -DPython3_EXECUTABLE=/usr/bin/python3 -DTINGLI_TESTS=OFF
fi
cmake --build "$out" -j"$jobs" --target tingli-site
echo "Built the browser version in $(cd "$out" && pwd)/www (serve it with scripts/web-serve.sh)"
