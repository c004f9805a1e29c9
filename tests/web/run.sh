#!/usr/bin/env bash
# Runs one browser test case (web_test.js CASE) with puppeteer-core from the cache (node-deps.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
modules=$("$here/node-deps.sh" | tail -n1)
NODE_PATH="$modules" exec node "$here/web_test.js" "$@"
