#!/usr/bin/env bash
# Serves the browser build (build-web/www/, from scripts/web-build.sh) for local play with python's
# http.server on 127.0.0.1: scripts/web-serve.sh [PORT] (default 8080), then open the URL it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
dir="${TINGLI_WEB_DIR:-build-web/www}"
if [ ! -f "$dir/index.html" ] || [ ! -f "$dir/tingli.wasm" ]; then
    echo "web-serve.sh: $dir has no browser build; run scripts/web-build.sh first" >&2
    exit 1
fi
echo "tingli: http://127.0.0.1:$port/"
# wasm is served as application/wasm (python knows it from 3.8 on), so it compiles while it downloads.
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir"
