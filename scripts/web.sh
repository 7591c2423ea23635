#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game in a browser: builds the page into build/web (WebAssembly with
# Debian's emscripten; installs what is missing) and serves it on
# http://127.0.0.1:PORT/ (8000 unless given). The page is static files in
# build/web/site/ that any web server can serve. With --dev, the page's
# own files are served from their sources in web/page/ (native ES modules:
# an edit shows on a reload) and the rest from the built site, without the
# offline worker.
#   scripts/web.sh [--build-only | --dev] [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web
scripts/npm.sh

mode=serve
case "${1:-}" in
  --build-only) mode=build; shift ;;
  --dev) mode=dev; shift ;;
esac
port=${1:-8000}

# emscripten's optimiser needs node's acorn, which Debian installs there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/web -j"$(nproc)" --target vodevevizer-web
echo "The page: build/web/site/"
[ $mode != build ] || exit 0
echo "Open http://127.0.0.1:$port/ in a browser; Ctrl+C stops the server."
[ $mode = dev ] || exec node web/tools/serve.js build/web/site "$port"
exec node web/tools/serve.js build/web/site "$port" --over web/page \
    --as /vodevevizer-page.js web/page/main.js --as /pictures/layout.json build/web/web/pictures.json --as /sw.js ''
