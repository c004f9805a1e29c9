#!/usr/bin/env bash
# Installs puppeteer-core (npm) for the browser tests into a cache outside the clone, once per
# version; prints its node_modules folder on the last line. Chromium itself is Debian's.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/deps.sh"
version=24.10.0 # works on node 18 (Debian 12) and with Debian's chromium
dir="${TINGLI_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tingli-web}/node-puppeteer-core-$version"
if [ ! -f "$dir/.complete" ]; then
    command -v node >/dev/null || ensure_packages nodejs
    command -v npm >/dev/null || ensure_packages npm
    mkdir -p "$dir"
    (
        flock 9
        if [ ! -f "$dir/.complete" ]; then
            npm install --prefix "$dir" --no-audit --no-fund --loglevel=error "puppeteer-core@$version" >&2
            touch "$dir/.complete"
        fi
    ) 9>"$dir.lock"
fi
echo "$dir/node_modules"
