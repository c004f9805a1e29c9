#!/usr/bin/env bash
# Runs one browser test case (web_test.js CASE, or SCRIPT.js CASE for another file of cases) with
# puppeteer-core from the cache (node-deps.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
modules=$("$here/node-deps.sh" | tail -n1)
script=web_test.js
case "${1:-}" in *.js) script="$1"; shift ;; esac
NODE_PATH="$modules" exec node "$here/$script" "$@"
