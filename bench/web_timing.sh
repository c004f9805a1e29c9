#!/usr/bin/env bash
# Sound timing of the browser build in headless Chromium (see web_timing.js): click-to-sound
# latency of the countdown and the rhythm demonstration against its grid.
# Usage: bench/web_timing.sh [RUNS]   (after scripts/web-build.sh and ./run --build-only)
set -euo pipefail
cd "$(dirname "$0")/.."
modules=$(tests/web/node-deps.sh | tail -n1)
TINGLI_WEB_DIR="${TINGLI_WEB_DIR:-$PWD/build-web/www}" TINGLI_BIN_DIR="${TINGLI_BIN_DIR:-$PWD/build/bin}" \
    NODE_PATH="$modules" exec node bench/web_timing.js "$@"
