#!/usr/bin/env bash
# Load time of the browser build over a throttled link (see web_load.js): first and second visit.
# Usage: bench/web_load.sh [RUNS]   (after scripts/web-build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
modules=$(tests/web/node-deps.sh | tail -n1)
TINGLI_WEB_DIR="${TINGLI_WEB_DIR:-$PWD/build-web/www}" NODE_PATH="$modules" exec node bench/web_load.js "$@"
