#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test. Installs missing Debian packages.
#
# Stages: the Release build with every test; the other combinations of
# VZ_GUI and VZ_TESTS, each built and, with tests, tested; the real game on
# real desktops under Xvfb, and the proof that the window plays the replay
# tool's game; a sanitizer build (ASan and UBSan) with every test and a long
# played replay; a Debug build whose traces must equal the Release and
# sanitizer ones byte for byte; the replay tool for other CPUs and in
# WebAssembly, whose traces must equal the Release ones (scripts/every-cpu.sh);
# the browser page in headless Chromium (tests/web/run.sh); the two fuzzers for about a minute in all;
# the Debian packages (scripts/check-package.sh). Any failure stops the
# script with a
# non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/deps.sh desktop

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=abort_on_error=0:detect_leaks=1

timings=()
stage() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    "$@"
    timings+=("$(printf '%-36s %5d s' "$name" $((SECONDS - start)))")
}

# Every source file says its licence on its first lines.
licences() {
    local missing
    missing=$(git ls-files '*.cpp' '*.h' '*.sh' '*.js' '*.mjs' '*.cmake' CMakeLists.txt '*/CMakeLists.txt' \
        2>/dev/null | xargs -r grep -L 'SPDX-License-Identifier' || true)
    [ -z "$missing" ] || { echo "FAIL: no SPDX-License-Identifier line in:"; echo "$missing"; return 1; }
}

# Includes run one way: the rules, then the drawing, then one game, then
# the loop around it, then the game for a front end with no toolkit, then
# the programs; a folder includes only its own files and those of the
# folders before it.
layering() {
    local dir allowed bad=""
    for rule in "core climb combat powerups:core climb combat powerups" \
                "draw:core climb combat powerups draw" \
                "session:core climb combat powerups draw session" \
                "host:core climb combat powerups draw session host" \
                "embed:core climb combat powerups draw session host embed"; do
        for dir in ${rule%%:*}; do
            allowed=$(echo "${rule#*:}" | sed 's/ /|/g')
            bad+=$(grep -HnE '#include "[a-z_]+/' "$dir"/*.cpp "$dir"/*.h 2>/dev/null |
                grep -vE "#include \"($allowed)/" || true)
        done
    done
    [ -z "$bad" ] || { echo "FAIL: an include against the layers:"; echo "$bad"; return 1; }
}

release() {
    licences
    layering
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVZ_TESTS=ON -DVZ_CLIPS=ON >/dev/null
    cmake --build build/release -j"$jobs"
    ctest --test-dir build/release --output-on-failure -j"$jobs"
}

# The real game under Xvfb with real window managers (each desktop on a
# display of its own, all at once), beside the recording proof.
desktops() {
    local failed=0
    tests/desktop/recording-proof.sh build/release/desktop/vodevevizer \
        build/release/tools/vodevevizer-replay build/recording-proof >build/recording-proof.log 2>&1 &
    local proof=$!
    tests/desktop/desktop-matrix.sh build/release/desktop/vodevevizer build/desktop || failed=1
    wait $proof || failed=1
    cat build/recording-proof.log
    return $failed
}

# Without the window, without the tests, or both: each builds, and the
# build with tests passes them all.
options() {
    local gui tests dir
    for gui in OFF ON; do
        for tests in ON OFF; do
            [ "$gui$tests" = ONON ] && continue  # the Release stage
            dir=build/options-gui-$gui-tests-$tests
            echo "-- VZ_GUI=$gui VZ_TESTS=$tests"
            cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVZ_GUI=$gui -DVZ_TESTS=$tests \
                >/dev/null
            cmake --build "$dir" -j"$jobs"
            if [ "$tests" = ON ]; then
                ctest --test-dir "$dir" --output-on-failure -j"$jobs"
            fi
        done
    done
}

# The played script: the soak's player on seed 5, long enough for several
# games, the ring, the balloon, the widener and a saturated fall.
seed=5
long_ticks=400000
trace_ticks=60000
out=build/hardening
# The seed and frame the script was played on, as its header says them.
replay_args=""
read_replay_args() {
    replay_args=$(sed -n 's/^# replay with: //p' "$out/played.script" | head -n 1)
    [ -n "$replay_args" ] || { echo "FAIL: $out/played.script names no seed and frame"; return 1; }
}

# Every test, the window's under the offscreen platform included.
sanitized() {
    cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVZ_SANITIZE=ON -DVZ_TESTS=ON >/dev/null
    cmake --build build/asan -j"$jobs"
    VZ_SOAK_TICKS=2000000 ctest --test-dir build/asan --output-on-failure -j"$jobs"

    mkdir -p "$out"
    build/release/tests/hardening/vz-soak --seed $seed --ticks $long_ticks \
        --write-script "$out/played.script"
    read_replay_args
    echo "long replay under the sanitizers: $long_ticks ticks"
    # shellcheck disable=SC2086
    build/asan/tools/vodevevizer-replay $replay_args --ticks $long_ticks --final \
        --script "$out/played.script" >"$out/asan.final"
}

# The same script must give the same bytes in every build; so must the
# soak player's own script, which depends on the whole world's play.
traces() {
    cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DVZ_GUI=OFF -DVZ_TESTS=ON >/dev/null
    cmake --build build/debug -j"$jobs" --target vodevevizer-replay vz-soak
    read_replay_args
    local b
    for b in release debug asan; do
        # shellcheck disable=SC2086
        build/$b/tools/vodevevizer-replay $replay_args --ticks $trace_ticks \
            --script "$out/played.script" | sha256sum >"$out/$b.trace.sha256"
        if [ "$b" != asan ]; then
            # shellcheck disable=SC2086
            build/$b/tools/vodevevizer-replay $replay_args --ticks $long_ticks --final \
                --script "$out/played.script" >"$out/$b.final"
        fi
        build/$b/tests/hardening/vz-soak --seed $seed --ticks $trace_ticks \
            --write-script "$out/$b.script"
    done
    local failed=0
    for b in debug asan; do
        cmp -s "$out/release.trace.sha256" "$out/$b.trace.sha256" ||
            { echo "FAIL: the $b trace differs from the Release trace"; failed=1; }
        cmp -s "$out/release.final" "$out/$b.final" ||
            { echo "FAIL: the $b line after $long_ticks ticks differs from Release"; failed=1; }
        cmp -s "$out/release.script" "$out/$b.script" ||
            { echo "FAIL: the soak player's script differs in the $b build"; failed=1; }
    done
    [ $failed -eq 0 ] || return 1
    echo "traces of $trace_ticks ticks and the line after $long_ticks ticks agree in" \
        "Release, Debug and sanitizer builds: $(cut -c1-16 "$out/release.trace.sha256")"
}

fuzz() {
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -DVZ_FUZZ=ON -DVZ_SANITIZE=ON -DVZ_GUI=OFF \
        -DVZ_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build/fuzz -j"$jobs"
    scripts/fuzz-long.sh --no-build 30
}

stage "Release build and tests" release
stage "Other VZ_GUI/VZ_TESTS builds" options
stage "Desktops and recordings under Xvfb" desktops
stage "Sanitizer build, tests, long replay" sanitized
stage "Traces across builds" traces
stage "Every CPU and WebAssembly" scripts/every-cpu.sh
stage "The page in a browser" tests/web/run.sh
stage "Fuzzers" fuzz
stage "Debian packages" scripts/check-package.sh

echo "== Stage times"
printf '%s\n' "${timings[@]}"
