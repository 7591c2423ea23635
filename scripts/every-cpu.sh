#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The same game on every CPU. Builds the rules and the replay tool only:
# statically for 32-bit x86, aarch64, s390x (big-endian) and riscv64 with
# Debian's cross compilers, with clang, and in WebAssembly with emscripten.
# Runs each (natively, under qemu-user, under node) on the golden recordings,
# on long played scripts and on a script whose Exit shares its tick with other
# events (with --final), and compares every trace with the x86-64 Release
# build's, byte for byte. Installs what it needs (scripts/deps.sh cpu).
#
#   scripts/every-cpu.sh [REFERENCE_BUILD]    default build/release
#
# The reference build is configured as scripts/test.sh configures it when it
# is not there. The emulated CPUs run fewer ticks of the long scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh cpu

ref=${1:-build/release}
out=build/cpu
jobs=$(nproc)
seeds=(1 5)             # soak player games the 387 FPU played differently
long_ticks=20000        # natively, under node and as 32-bit x86
emulated_ticks=12000    # the other CPUs under qemu-user
mkdir -p "$out/traces"

if [ ! -f "$ref/CMakeCache.txt" ]; then
    scripts/deps.sh test
    cmake -S . -B "$ref" -DCMAKE_BUILD_TYPE=Release -DVZ_TESTS=ON >/dev/null
fi
cmake --build "$ref" -j"$jobs" --target vodevevizer-replay vz-soak >/dev/null

# name, how to configure it (after cmake -S . -B DIR), how to run its tool
targets=(x86-64-clang i686 aarch64 s390x riscv64 wasm)
declare -A runner ticks
configure() {
    local name=$1 dir=$out/$1
    local common=(-S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVZ_GUI=OFF -DVZ_TESTS=OFF)
    case $name in
      x86-64-clang) CXX=clang++ cmake "${common[@]}" ;;
      wasm) emcmake cmake "${common[@]}" -DVZ_WEB_SITE=OFF ;;
      *) cmake "${common[@]}" --toolchain "cmake/toolchains/$name.cmake" \
             -DCMAKE_EXE_LINKER_FLAGS=-static ;;
    esac
}
for t in "${targets[@]}"; do
    case $t in
      x86-64-clang) runner[$t]="$out/$t/tools/vodevevizer-replay"; ticks[$t]=$long_ticks ;;
      i686) runner[$t]="qemu-i386-static $out/$t/tools/vodevevizer-replay"; ticks[$t]=$long_ticks ;;
      wasm) runner[$t]="node $out/$t/tools/vodevevizer-replay.js"; ticks[$t]=$long_ticks ;;
      *) runner[$t]="qemu-$t-static $out/$t/tools/vodevevizer-replay"; ticks[$t]=$emulated_ticks ;;
    esac
done
# emscripten's optimiser needs node's acorn, which Debian installs there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

build() {
    local t=$1
    if ! { configure "$t" && cmake --build "$out/$t" -j1 --target vodevevizer-replay; } \
        >"$out/$t.log" 2>&1; then
        echo "FAIL: the $t build; the end of its log:"
        tail -n 30 "$out/$t.log"
        touch "$out/$t.failed"
    fi
}

# The scripts, each with the replay options it was played with.
declare -A script_args script_ticks
scripts=()
for f in tests/golden/*.script; do
    n=golden-$(basename "$f" .script)
    scripts+=("$n")
    script_args[$n]="$(sed -n 's/^# replay with: //p' "$f") --script $f"
    script_ticks[$n]=$(sed -n 's/^# ended after \([0-9]*\) ticks/\1/p' "$f")
done
for s in "${seeds[@]}"; do
    n=soak-$s
    f=$out/traces/$n.script
    "$ref/tests/hardening/vz-soak" --seed "$s" --ticks $long_ticks --write-script "$f" >/dev/null
    scripts+=("$n")
    script_args[$n]="$(sed -n 's/^# replay with: //p' "$f") --script $f"
    script_ticks[$n]=$long_ticks
done
# Exit in the middle of the first long script, on a tick with keys, a click
# and a frame before it: with --final the one line is the full trace's last.
exit_tick=2500
exit_script=$out/traces/exit.script
{
    awk -v t=$exit_tick '/^#/ || $1 < t' "$out/traces/soak-${seeds[0]}.script"
    printf '%s\n' "$exit_tick down 39" "$exit_tick start" "$exit_tick down 32" \
        "$exit_tick frame 6000 12000 3000" "$exit_tick menu-exit" "$exit_tick up 39"
} >"$exit_script"
exit_args="${script_args[soak-${seeds[0]}]% --script *} --script $exit_script --ticks $long_ticks"

# The first tick where two traces part, for the report.
first_difference() {
    local a=$1 b=$2 args=$3 line
    # shellcheck disable=SC2086
    line=$(cmp <($a $args) <($b $args) 2>&1 | sed -n 's/.*differ: byte [0-9]*, line \([0-9]*\)$/\1/p')
    if [ -n "$line" ]; then echo "from tick $((line - 1)) on"; else echo "in length or exit status"; fi
}

# The digest of a trace of the reference build, worked out once.
reference_sum() {
    local n=$1 n_ticks=$2 f=$out/traces/$1-$2.sha256
    # shellcheck disable=SC2086
    [ -f "$f" ] || "$ref/tools/vodevevizer-replay" ${script_args[$n]} --ticks "$n_ticks" |
        sha256sum >"$f"
    cat "$f"
}

# Each script's ticks on a target: the script's own, at most the target's.
ticks_on() {
    local n=$1 t=$2
    if [ "${script_ticks[$n]}" -gt "${ticks[$t]}" ]; then echo "${ticks[$t]}"; else echo "${script_ticks[$n]}"; fi
}

# One target's traces against the reference: the digest of every trace, and
# the --final line of the exit script against the reference's last line.
compare() {
    local t=$1 run=${runner[$1]} n n_ticks args line failed=0
    for n in "${scripts[@]}"; do
        n_ticks=$(ticks_on "$n" "$t")
        args="${script_args[$n]} --ticks $n_ticks"
        # shellcheck disable=SC2086
        if [ "$($run $args | sha256sum)" = "$(reference_sum "$n" "$n_ticks")" ]; then
            line="same"
        else
            line="DIFFERS: $(first_difference "$ref/tools/vodevevizer-replay" "$run" "$args")"
            failed=1
        fi
        printf '%-13s %-26s %6d ticks  %s\n' "$t" "$n" "$n_ticks" "$line"
    done
    # shellcheck disable=SC2086
    if [ "$($run $exit_args --final)" = "$(cat "$out/traces/exit.last")" ]; then
        line="same"
    else
        line="DIFFERS"
        failed=1
    fi
    printf '%-13s %-26s %-12s  %s\n' "$t" "exit sharing its tick" "--final" "$line"
    return $failed
}

start=$SECONDS
echo "building the replay tool for: ${targets[*]}"
rm -f "$out"/*.failed "$out"/*.result "$out"/traces/*.sha256
for t in "${targets[@]}"; do
    build "$t" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
# The reference digests meanwhile, from the scripts' full lengths and the
# emulated targets' shorter ones.
for n in "${scripts[@]}"; do
    for t in "${targets[@]}"; do reference_sum "$n" "$(ticks_on "$n" "$t")" >/dev/null; done
done
# shellcheck disable=SC2086
"$ref/tools/vodevevizer-replay" $exit_args | tail -n 1 >"$out/traces/exit.last"
wait
if ls "$out"/*.failed >/dev/null 2>&1; then exit 1; fi
echo "built in $((SECONDS - start)) s"
for t in "${targets[@]}"; do
    [ "$t" = wasm ] && continue
    desc=$(file -b "$out/$t/tools/vodevevizer-replay")
    echo "  $t: ${desc%%, version*}$(grep -o ', statically linked' <<<"$desc" || true)"
done

start=$SECONDS
for t in "${targets[@]}"; do
    compare "$t" >"$out/$t.result" 2>&1 &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
for t in "${targets[@]}"; do cat "$out/$t.result"; done
echo "compared in $((SECONDS - start)) s"
if grep -q DIFFERS "$out"/*.result; then
    echo "FAIL: a trace differs from the x86-64 Release trace"
    exit 1
fi
echo "every trace is the x86-64 Release trace, byte for byte"
