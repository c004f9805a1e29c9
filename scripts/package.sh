#!/usr/bin/env bash
# Builds tingli's Debian package: a Release build with Debian's build flags into build-package/
# (or the folder given), then cpack. Prints the package's path on the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/build_dir.sh
ensure_packages "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

dir=${1:-build-package}
if needs_configure "$dir"; then
    # The hardening and optimisation flags Debian packages are built with, all hardening on.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
    CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS" LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
        cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTINGLI_TESTS=OFF \
        -DTINGLI_BUILD_TREE_ASSETS=OFF
fi
cmake --build "$dir" -j"${TINGLI_PACKAGE_JOBS:-$(nproc)}"
rm -f "$dir"/tingli_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$(realpath "$dir")"/tingli_*.deb
