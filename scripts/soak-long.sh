#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A long soak: many seeds and frames, random but legal input, every invariant
# checked after every tick (default 1000 seeds of a million ticks: a
# thousand million ticks, some minutes on two cores).
#   scripts/soak-long.sh [SEEDS] [TICKS_PER_SEED] [FIRST_SEED]
# A broken rule prints the seed and tick, and the commands that write that
# seed's input as a replay script and replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVZ_TESTS=ON >/dev/null
cmake --build build/release -j"$(nproc)" --target vz-soak vodevevizer-replay
build/release/tests/hardening/vz-soak --seeds "${1:-1000}" --ticks "${2:-1000000}" \
    --first-seed "${3:-1}" | grep -v '^ok '
