#!/usr/bin/env bash
# Installs the Debian packages that the build or the tests need, only those that are missing.
# Sourced by ./run and ./test.

RUN_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev librsvg2-common
    libfluidsynth-dev fluid-soundfont-gm libvorbis-dev
    libfmt-dev nlohmann-json3-dev libpugixml-dev fontconfig libfontconfig-dev fonts-noto-cjk
    librsvg2-bin gettext libsqlite3-dev libpulse-dev)
# What scripts/package.sh needs on top: dpkg-shlibdeps finds the package's library dependencies.
PACKAGE_PACKAGES=(dpkg-dev file)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev mono-runtime mono-mcs xvfb xauth xfonts-base x11-utils
    clang libclang-rt-14-dev clang-format clang-tidy pulseaudio pulseaudio-utils
    pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon
    "${PACKAGE_PACKAGES[@]}" desktop-file-utils appstream lintian python3)

# The browser build (scripts/web-build.sh) and its tests: emscripten, the font tools that cut the
# UI font down, Chromium for the tests (puppeteer-core comes from npm, see tests/web).
WEB_PACKAGES=(emscripten python3-fonttools chromium dpkg-dev xz-utils fonts-noto-cjk brotli gzip librsvg2-bin)

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    # One install at a time on this machine: parallel checkouts wait for each other's apt-get.
    (
        flock 9
        "${sudo[@]}" apt-get update -qq || exit 1
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
            -o DPkg::Lock::Timeout=600 "${missing[@]}" || exit 1
    ) 9>"${TMPDIR:-/tmp}/tingli-apt.lock" || return 1
}
