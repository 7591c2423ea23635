#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game and starts it. Installs missing Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh play
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVZ_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target vodevevizer
exec build/release/desktop/vodevevizer "$@"
