#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the npm packages of package.json (the page's build, the browser
# tests and benchmarks) when they are missing or older than the lock file,
# so a second run needs no network. Installs node and npm first if missing.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v npm >/dev/null || scripts/deps.sh npm
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
fi
