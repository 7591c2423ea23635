#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs both fuzz targets side by side for a while (default an hour each).
#   scripts/fuzz-long.sh [--no-build] [SECONDS]
# The corpus grows in build/fuzz/corpus-<target> from run to run, seeded from
# fuzz/corpus/<target>; a crash or a broken invariant is saved under
# build/fuzz/artifacts/ and makes the script fail. To replay one input:
#   build/fuzz/fuzz/fuzz_world build/fuzz/artifacts/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

build=1
if [ "${1:-}" = "--no-build" ]; then
    build=0
    shift
fi
seconds=${1:-3600}

if [ $build -eq 1 ]; then
    scripts/deps.sh test
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -DVZ_FUZZ=ON -DVZ_SANITIZE=ON -DVZ_GUI=OFF \
        -DVZ_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build/fuzz -j"$(nproc)"
fi

mkdir -p build/fuzz/artifacts
pids=()
for target in world script; do
    mkdir -p "build/fuzz/corpus-$target"
    # New inputs go to the first folder; the committed corpus is only read.
    build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$target-" \
        "build/fuzz/corpus-$target" "fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
i=0
for target in world script; do
    if wait "${pids[$i]}"; then
        echo "fuzz_$target: $(grep -E '^Done [0-9]+ runs' "build/fuzz/$target.log" || true)"
    else
        failed=1
        echo "FAIL: fuzz_$target found a problem; its log:"
        tail -n 40 "build/fuzz/$target.log"
    fi
    i=$((i + 1))
done
exit $failed
