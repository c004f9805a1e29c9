#!/usr/bin/env bash
# Runs one browser test case (web_test.js CASE, or FILE.js CASE) with puppeteer-core from the
# cache (node-deps.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
modules=$("$here/node-deps.sh" | tail -n1)
file=web_test.js
if [[ "${1:-}" == *.js ]]; then file=$1; shift; fi
NODE_PATH="$modules" exec node "$here/$file" "$@"
