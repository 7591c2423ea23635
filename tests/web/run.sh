#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The browser page's tests: builds the page (scripts/web.sh --build-only)
# and runs tests/web/web_test.js in headless Chromium, then
# tests/web/engines/engines_test.js in Firefox ESR and WebKitGTK, against
# the replay tool, the window's painter and the game of a Release build.
# Chromium and Firefox are driven by puppeteer-core, WebKitGTK by
# selenium-webdriver (scripts/npm.sh). Installs what it needs.
#   tests/web/run.sh [RELEASE_BUILD]    default build/release
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/deps.sh web-test
scripts/npm.sh
ref=${1:-build/release}
if [ ! -f "$ref/CMakeCache.txt" ]; then
    scripts/deps.sh test
    cmake -S . -B "$ref" -DCMAKE_BUILD_TYPE=Release -DVZ_TESTS=ON >/dev/null
fi
cmake --build "$ref" -j"$(nproc)" --target vodevevizer-replay vz-qt-frame vodevevizer >/dev/null
mkdir -p build
if ! scripts/web.sh --build-only >build/web.log 2>&1; then
    echo "FAIL: the page's build; the end of its log:"
    tail -n 30 build/web.log
    exit 1
fi
QT_QPA_PLATFORM=offscreen node tests/web/web_test.js build/web/site \
    "$ref/tools/vodevevizer-replay" "$ref/tests/desktop/vz-qt-frame" "$ref/desktop/vodevevizer"
# Installed and offline: the manifest, the worker's cache, a new build.
node tests/web/offline_test.js build/web/site
# Phones, tablets and game pads: touch, tilt, pads, shared links, the fit.
node tests/web/mobile_test.js build/web/site "$ref/tools/vodevevizer-replay"

# The same page in Firefox ESR and WebKitGTK.
scripts/deps.sh web-engines
engines=tests/web/engines
QT_QPA_PLATFORM=offscreen node "$engines/engines_test.js" build/web/site \
    "$ref/tools/vodevevizer-replay" "$ref/tests/desktop/vz-qt-frame" "$ref/desktop/vodevevizer"
