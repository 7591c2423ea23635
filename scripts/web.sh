#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game in a browser: builds the page into build/web (WebAssembly with
# Debian's emscripten; installs what is missing) and serves it on
# http://127.0.0.1:PORT/ (8000 unless given). The page is static files in
# build/web/site/ that any web server can serve.
#   scripts/web.sh [--build-only] [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web

serve=yes
if [ "${1:-}" = --build-only ]; then
    serve=no
    shift
fi
port=${1:-8000}

# emscripten's optimiser needs node's acorn, which Debian installs there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/web -j"$(nproc)" --target vodevevizer-web
echo "The page: build/web/site/"
[ $serve = yes ] || exit 0
echo "Open http://127.0.0.1:$port/ in a browser; Ctrl+C stops the server."
exec node web/tools/serve.js build/web/site "$port"
