#!/usr/bin/env bash
# Serves the browser build (build-web/www/, from scripts/web-build.sh) for local play on 127.0.0.1
# as a host should (scripts/web_serve.py: compressed copies, types, caching, ranges):
# scripts/web-serve.sh [PORT] (default 8080), then open the URL it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
dir="${TINGLI_WEB_DIR:-build-web/www}"
if [ ! -f "$dir/index.html" ] || [ ! -f "$dir/sw.js" ]; then
    echo "web-serve.sh: $dir has no browser build; run scripts/web-build.sh first" >&2
    exit 1
fi
exec /usr/bin/python3 scripts/web_serve.py "$dir" "$port"
