#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every speed and memory goal, measured: installs what is missing, builds in
# Release (build/bench; the page in build/web), runs every benchmark several
# times (the page's in headless Chromium and Firefox) and prints one table
# of medians, goals and verdicts. The table and the raw results stay in
# build/bench/results/ (table.md, *.json, *.txt); --table makes the table
# again from a results folder, measuring nothing.
#   scripts/bench.sh                  # 5 runs of each timing (VZ_BENCH_RUNS=N to change)
#   scripts/bench.sh --table [FOLDER] # default build/bench/results
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
out=$build/results

# Median, minimum and maximum of the numbers on standard input.
stats() { sort -g | awk '{v[NR]=$1} END {if (!NR) {print "nan nan nan"; exit}
  m = NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2; print m, v[1], v[NR]}'; }

# ---- the table: every goal, read from the results ------------------------

fmt() { awk -v v="$1" -v f="$2" 'BEGIN {printf f, v}'; }
# verdict VALUE OP LIMIT -> pass / miss (OP is lt, le, ge, near)
verdict() { awk -v v="$1" -v op="$2" -v l="$3" 'BEGIN {
  ok = (op=="lt" && v<l) || (op=="le" && v<=l) || (op=="ge" && v>=l) ||
       (op=="near" && v>=l-0.05 && v<l+0.05); print ok ? "pass" : "**miss**"}'; }

# Where the runs of a figure are: each prints their median, lowest and highest.
wv() { cat "$out"/window.*.txt | sed -n "s/^$1=//p" | stats; }  # the window in play
tv() { cat "$out"/timer.*.txt | sed -n "s/^$1=//p" | stats; }   # a bare sleep, the machine alone
qv() { cat "$out/$1".*.txt | sed -n "s/^$2=//p" | stats; }      # qv MODE FIELD: still windows, floors
gv() { cat "$out"/game.*.txt | sed -n "s/^$1=//p" | stats; }    # the game, from outside
hyper() { jq -r '.results[0].times[]' "$out/$1.json" | stats; }  # hyper NAME: hyperfine's times
# json NAME PATH: a {median, spread} of the page's benchmarks
json() { jq -r "$2 | \"\\(.median) \\(.spread[0]) \\(.spread[1])\"" "$out/$1.json"; }
# gb NAME BENCHMARK AGGREGATE FIELD: one aggregate of one Google Benchmark
gb() { jq -r --arg n "$2" --arg a "$3" --arg f "$4" \
  '.benchmarks[] | select(.run_name==$n and .aggregate_name==$a) | .[$f]' "$out/$1.json"; }
wj() { jq -r "$1" "$out/web.json"; }
tj() { jq -r "$1" "$out/web-turns.json"; }

# How a figure is read: each prints, apart by \x1f, the value its verdict
# weighs, its highest run, and its median and spread as the table shows them.
say() { local IFS=$'\x1f'; echo "$*"; }
# range MEDIAN_FORMAT SPREAD_FORMAT SOURCE...: the runs a source gives.
range() {
  local f=$1 s=$2 med lo hi; shift 2
  read -r med lo hi < <("$@")
  say "$med" "$hi" "$(fmt "$med" "$f")" "$(awk -v a="$lo" -v b="$hi" -v f="$s" 'BEGIN {printf f, a, b}')"
}
ms() { awk -v v="$1" 'BEGIN {printf "%.3f", v/1e6}'; }
pct() { awk -v v="$1" 'BEGIN {printf "%.1f", v*100}'; }
tick() {  # tick STATE: RunTick in STATE, in ns, its spread as cv
  local name=BM_Tick_$1/manual_time ns
  ns=$(awk -v v="$(gb tick "$name" median ns_per_tick)" 'BEGIN {printf "%.0f", v*1e9}')
  say "$ns" "$ns" "$ns ns" "cv $(pct "$(gb tick "$name" cv real_time)")%"
}
paint() {  # paint CASE: a full frame painted
  local name=Paint/$1 med
  med=$(ms "$(gb paint "$name" median real_time)")
  say "$med" "$med" "$med ms" "cpu $(ms "$(gb paint "$name" median cpu_time)") ms, cv $(pct "$(gb paint "$name" cv real_time)")%"
}
played() {  # played RATIO: the bench player's game as the window paints it
  local name=PlayedFrames/ratio$1/iterations:20000 med
  med=$(ms "$(gb paint "$name" median real_time)")
  say "$med" "$med" "$med ms" "cpu $(ms "$(gb paint "$name" median cpu_time)") ms;\
 $(fmt "$(gb paint "$name" median repainted_pct)" '%.1f') % of the area a tick,\
 $(fmt "$(gb paint "$name" median quiet_pct)" '%.1f') % of ticks paint nothing"
}
trace_line() {  # what a trace line costs the replay tool: traced less final, a tick each
  local t f
  read -r t _ < <(hyper replay_trace)
  read -r f _ < <(hyper replay_final)
  say – – "$(awk -v t="$t" -v f="$f" 'BEGIN {printf "%.1f µs", (t-f)}')" "$(cat "$out/replay_line.txt") bytes a line"
}
repainted() {  # the pixels the window repaints a tick in play
  echo "$(range '%.0f' '%.0f–%.0f' wv repainted_px_per_tick); $(wv repainted_pct | awk '{printf "%.1f %% of the area", $1}')"
}
clip() {  # clip NAME: a clip's encoding time against the time it shows
  local t shown
  read -r t _ < <(hyper "$1")
  shown=$(cat "$out/clip_seconds.txt")
  say "$t" "$t" "$(awk -v t="$t" -v s="$shown" 'BEGIN {printf "%.2f x real time", t/s}')" \
    "$(fmt "$t" '%.1f') s for $shown s, $(du -k "$out/$1.webm" | cut -f1) KiB"
}
kib() { awk -v v="$1" 'BEGIN {printf "%.0f", v/1024}'; }
bytes() {  # bytes LOAD: a page load's bytes on the wire, by kind
  local b=".bytes[\"$1\"]" total
  total=$(kib "$(wj "$b.total")")
  say "$total" "$total" "$total KiB" "wasm $(kib "$(wj "$b.wasm")"), js $(kib "$(wj "$b.js")"),\
 pictures $(kib "$(wj "$b.pictures")"), html and css $(kib "$(wj "$b.html + $b.css")") KiB"
}
count() {  # count PATH: a count of the page's benchmarks, as it is
  local v
  v=$(wj "$1")
  say "$v" "$v" "$v" "–"
}
turns() {  # turns ENGINE SAMPLE: the page's CPU over the bare canvas's, same round
  local r=".result.$1"
  range '%.2f' "%.2f–%.2f; $(fmt "$(tj "$r.$2.cpu.median")" '%.1f') %% against $(fmt "$(tj "$r.ball.cpu.median")" '%.1f') %%" \
    json web-turns "$r.$2.ratio"
}
layouts() {  # the climb's layouts, style passes and canvas uploads in Chromium
  local c=.result.chromium.climb
  say – – "$(tj "$c.layouts.median") / $(tj "$c.styles.median") / $(tj "$c.puts.median")" "–"
}

# Every goal, a line each: figure | goal | verdict: OP LIMIT on the median,
# "highest OP LIMIT" on the highest run, or - for none | how it is read.
goals() {
  local m goal what
  for m in Title:"title screen" Climb:"typical climb" Busiest:"busiest state" DeadFalling:"dead player falling"; do
    goal="(well under 1 µs)"
    [ "${m%%:*}" != Busiest ] || goal="< 1000 ns"
    echo "RunTick, ${m#*:}|$goal|lt 1000|tick ${m%%:*}"
  done
  cat <<'TABLE'
replay --ticks 1000000 --final, played script|< 2 s|lt 2|range '%.3f s' '%.3f–%.3f s' hyper replay_final
replay, 1000000 ticks, full trace to /dev/null|(none)|-|range '%.2f s' '%.2f–%.2f s' hyper replay_trace
replay, cost of one trace line|(none)|-|trace_line
clip of the golden climb, 64 fps, lossy (VP9 4:2:0)|(none)|-|clip clip_lossy
clip of the golden climb, 64 fps, lossless (VP9 RGB)|(none)|-|clip clip_lossless
paint a frame, 366x780, sheets hidden|< 0.15 ms|lt 0.15|paint start_width_sheets_hidden
paint a frame, 366x780, title sheet shown|< 0.15 ms|lt 0.15|paint start_width_title_sheet
paint a frame, 366x780, both sheets shown|< 0.15 ms|lt 0.15|paint start_width_sheets_shown
paint a frame, 366x780, climbing (new score every frame)|< 0.15 ms|lt 0.15|paint start_width_climbing
paint a frame, 633x780 (score 200000), sheets hidden|< 0.15 ms|lt 0.15|paint score200000_sheets_hidden
paint a frame, 633x780 (score 200000), both sheets shown|< 0.15 ms|lt 0.15|paint score200000_sheets_shown
paint a frame, 366x780, sheets hidden, new QPainter a frame|< 0.15 ms|lt 0.15|paint start_width_sheets_hidden_new_painter
paint a frame, 305x650 at 18 twips a pixel, sheets hidden|< 0.15 ms|lt 0.15|paint twips18_sheets_hidden
paint a frame, 366x780 at ratio 1.5, sheets hidden|< 0.5 ms|lt 0.5|paint ratio1_5_sheets_hidden
paint a frame, 366x780 at ratio 2, sheets hidden|< 0.5 ms|lt 0.5|paint ratio2_sheets_hidden
paint a frame, 366x780 at ratio 2, title sheet shown|< 0.5 ms|lt 0.5|paint ratio2_title_sheet
paint a frame, 633x780 at ratio 2, both sheets shown|< 0.5 ms|lt 0.5|paint ratio2_score200000_sheets_shown
played game at ratio 1: tick, damage and paint of the changed region|< 0.15 ms|lt 0.15|played 1
played game at ratio 2: tick, damage and paint of the changed region|< 0.5 ms|lt 0.5|played 2
window: tick rate over 10 s (play)|64.0 /s|near 64|range '%.3f /s' '%.3f–%.3f' wv tick_rate
window: tick intervals within 2 ms of 15.625 ms|≥ 99 %|ge 99|range '%.2f %%' '%.2f–%.2f %%' wv within_2ms_pct
window: tick interval, median|(15.625 ms)|-|range '%.2f ms' '%.2f–%.2f ms' wv interval_median_ms
window: tick interval, 99th percentile|(15.625 ms)|-|range '%.2f ms' '%.2f–%.2f ms' wv interval_p99_ms
window: tick interval, worst|(15.625 ms)|-|range '%.2f ms' '%.2f–%.2f ms' wv interval_worst_ms
window: tick interval, shortest|(15.625 ms)|-|range '%.2f ms' '%.2f–%.2f ms' wv interval_best_ms
machine alone: a bare sleep on the same grid, within 2 ms|(the floor under the window's)|-|range '%.2f %%' '%.2f–%.2f %%' tv within_2ms_pct
machine alone: a bare sleep on the same grid, worst interval|(the floor under the window's)|-|range '%.2f ms' '%.2f–%.2f ms' tv interval_worst_ms
machine alone: a bare sleep on the same grid, CPU|(the floor under a still window's)|-|range '%.2f %%' '%.2f–%.2f %%' tv cpu_pct
window: CPU while the bench player plays (/proc, from outside)|< 3 % of a core|lt 3|range '%.2f %%' '%.2f–%.2f %%' wv outside_cpu_pct
window: the same, in-process (getrusage)|(< 3 %)|-|range '%.2f %%' '%.2f–%.2f %%' wv cpu_pct
Xvfb's CPU meanwhile (showing the frames; not the game's)|(falls with the game's)|-|range '%.2f %%' '%.2f–%.2f %%' wv xvfb_cpu_pct
bare Qt window, a ball moving every tick: CPU (/proc)|(the floor under play's)|-|range '%.2f %%' '%.2f–%.2f %%' qv floor outside_cpu_pct
the same, widened a pixel every 10 ticks as in a climb|(the floor under play's)|-|range '%.2f %%' '%.2f–%.2f %%' qv floorwide outside_cpu_pct
window: pixels repainted a tick in play (of 285480 at 366x780)|(the changes only)|-|repainted
TABLE
  for m in title:"on the title sheet" pause:"paused" ended:"after a game ends"; do
    echo "window: CPU ${m#*:} (/proc, from outside)|< 0.5 % of a core|lt 0.5|range '%.2f %%' '%.2f–%.2f %%' qv ${m%%:*} outside_cpu_pct"
    echo "Xvfb's CPU meanwhile, ${m#*:}|(none)|-|range '%.2f %%' '%.2f–%.2f %%' qv ${m%%:*} xvfb_cpu_pct"
    echo "window: repaints in 10 s ${m#*:}|0|highest le 0|range '%.0f' '%.0f–%.0f' qv ${m%%:*} paints"
  done
  cat <<'TABLE'
window: first frame painted, from exec|≤ 150 ms|le 150|range '%.1f ms' '%.1f–%.1f ms' wv first_frame_ms
window: peak resident (VmHWM) after 10 s of play|< 45 MB|lt 45|range '%.1f MiB' '%.1f–%.1f MiB' wv peak_rss_mb
window: paint in the window after a tick in play, median|< 0.15 ms|lt 150|range '%.0f µs' '%.0f–%.0f µs' wv paint_median_us
window: paint of a frame in the window, 99th percentile|(none)|-|range '%.0f µs' '%.0f–%.0f µs' wv paint_p99_us
game: window shown, from launch (xdotool polling)|(≤ 150 ms to first frame)|-|range '%.0f ms' '%.0f–%.0f ms' gv shown_ms
TABLE
  for m in title:"on the idle title sheet:0.5" play:"while playing, Up held, Start clicked by xdotool:3" \
           pause:"paused with Space:0.5"; do
    what=${m#*:}
    echo "game: CPU ${what%:*} (/proc)|< ${what##*:} % of a core|lt ${what##*:}|range '%.2f %%' '%.2f–%.2f %%' gv ${m%%:*}_cpu_pct"
    echo "Xvfb's CPU meanwhile|(none)|-|range '%.2f %%' '%.2f–%.2f %%' gv ${m%%:*}_xvfb_pct"
  done
  echo "game: peak resident (VmHWM) after 31 s|< 45 MB|lt 45|range '%.1f MiB' '%.1f–%.1f MiB' gv peak_rss_mb"
  for m in 1 2; do
    echo "page: first frame on the canvas, from navigation, ratio $m|≤ 300 ms|le 300|range '%.0f ms' '%.0f–%.0f ms' json web '.firstFrame[\"$m\"]'"
  done
  for m in 1 2 3; do
    echo "page: bytes of a load, gzip, ratio $m|≤ 400 KiB|le 400|bytes $m"
  done
  for m in 1 2 3; do
    echo "page: bytes with the how-to-play sheet (the first press of Start), gzip, ratio $m|≤ 400 KiB|le 400|bytes $m+howtoplay"
  done
  for m in title:"on the title sheet" pause:"paused" ended:"after a game ends"; do
    echo "page: CPU ${m#*:}, all of Chromium (/proc)|(an empty page's)|-|range '%.2f %%' '%.2f–%.2f %%' json web .cpu.${m%%:*}"
    echo "page: frames put on the canvas in 10 s, ${m#*:}|0|le 0|count .paints.${m%%:*}.median"
  done
  # The page in play against the window in play and the X server showing it.
  local wmed xmed window
  read -r wmed _ _ < <(wv outside_cpu_pct)
  read -r xmed _ _ < <(wv xvfb_cpu_pct)
  window=$(awk -v a="$wmed" -v b="$xmed" 'BEGIN {printf "%.2f", a + b}')
  echo "page: CPU while the bench player's game plays, all of Chromium (/proc)|≤ the window's and Xvfb's, $window %|le $window|range '%.2f %%' '%.2f–%.2f %%; $(wj '.paints.play.median') puts in 10 s' json web .cpu.play"
  for m in empty:"an empty page" ball:"a bare canvas of the game's size, a ball moving every tick"; do
    echo "Chromium alone: ${m#*:}, CPU (/proc)|(the floor under the page's)|-|range '%.2f %%' '%.2f–%.2f %%' json web .cpu.${m%%:*}"
  done
  local e
  for e in $(tj '.result | keys[]'); do
    for m in keys:"a game played by keys" climb:"the golden climb (the area widening 366 to 459 px)"; do
      echo "page in $e, ${m#*:}: CPU over the bare canvas's, same round|≤ 1.2|le 1.2|turns $e ${m%%:*}"
    done
    echo "page in $e: first frame, from navigation|≤ 300 ms|le 300|range '%.0f ms' '%.0f–%.0f ms' json web-turns .result.$e.keys.firstFrame"
  done
  if [ -n "$(tj '.result.chromium.climb.layouts.median // empty')" ]; then
    echo "page in chromium, the climb: layouts / style recalculations / canvas uploads in 10 s|(≤ the widenings)|-|layouts"
  fi
}

# The table of the results in $out: every goal's row, then table.md.
table() {
  local figure goal check how value highest median spread op limit result
  local rows=()
  while IFS='|' read -r figure goal check how; do
    IFS=$'\x1f' read -r value highest median spread < <(eval "$how")
    case $check in
      -) result=– ;;
      highest\ *) read -r op limit <<<"${check#highest }"; result=$(verdict "$highest" "$op" "$limit") ;;
      *) read -r op limit <<<"$check"; result=$(verdict "$value" "$op" "$limit") ;;
    esac
    rows+=("| $figure | $goal | $median | $spread | $result |")
  done < <(goals)

  {
    cat "$out/about.txt" 2>/dev/null || echo "Benchmarks in $out."
    echo
    echo "| figure | goal | median | spread | result |"
    echo "|---|---|---|---|---|"
    printf '%s\n' "${rows[@]}"
  } >"$out/table.md"
  cat "$out/table.md"
}

if [ "${1:-}" = --table ]; then
  out=${2:-$out}
  table
  exit 0
fi

scripts/deps.sh bench
runs=${VZ_BENCH_RUNS:-5}
mkdir -p "$out"
rm -f "$out"/*.txt "$out"/*.json

echo "== Release build in $build" >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVZ_BENCH=ON -DVZ_TESTS=OFF -DVZ_CLIPS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

gbench() {  # gbench BINARY NAME: Google Benchmark, $runs repetitions
  "$build/bench/$1" --benchmark_repetitions="$runs" --benchmark_min_time=0.3 \
    --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
    --benchmark_out="$out/$2.json" --benchmark_out_format=json >"$out/$2.txt" 2>&1
}

# ---- RunTick -------------------------------------------------------------

echo "== RunTick ($runs repetitions)" >&2
gbench vz-bench-tick tick

# ---- seeking in a replay ------------------------------------------------

echo "== Seeking in an hour's replay" >&2
"$build/bench/vz-bench-seek" >"$out/seek.txt" 2>&1
worst=$(sed -n 's/^worst seek at the host.s spacing: \([0-9.]*\) ms$/\1/p' "$out/seek.txt")
row "seek in an hour's replay, worst, native" "< 100 ms (the page's goal)" "$worst ms" \
  "(one run; seek.txt)" "$(verdict "$worst" lt 100)"

# ---- replay tool ---------------------------------------------------------

echo "== Replay tool" >&2
replay=$build/tools/vodevevizer-replay
script=$out/played.script
"$build/bench/vz-bench-script" 1000000 >"$script" 2>"$out/script.txt"
hyperfine -N --warmup 1 --runs "$runs" --export-json "$out/replay_final.json" \
  "$replay --ticks 1000000 --final --script $script" >"$out/replay_final.txt" 2>&1
trace_runs=$(( runs < 3 ? runs : 3 ))
hyperfine -N --runs "$trace_runs" --output=null --export-json "$out/replay_trace.json" \
  "$replay --ticks 1000000 --script $script" >"$out/replay_trace.txt" 2>&1
"$replay" --ticks 1000 --script "$script" | tail -1 | wc -c >"$out/replay_line.txt"

# ---- clips ---------------------------------------------------------------

# The golden climb (45 s of play) as a clip, every tick a frame; one run
# each (they take a quarter and a half of the time they show).
echo "== Clips of the golden climb" >&2
golden=tests/golden/climb-and-kills.script
golden_ticks=$(sed -n 's/^# ended after \([0-9]*\) ticks/\1/p' "$golden")
awk -v t="$golden_ticks" 'BEGIN {printf "%.1f", (t + 1) / 64}' >"$out/clip_seconds.txt"
for mode in lossy lossless; do
  extra=""
  [ $mode = lossy ] || extra=--lossless
  # shellcheck disable=SC2046
  hyperfine -N --runs 1 --export-json "$out/clip_$mode.json" \
    "$replay $(sed -n 's/^# replay with: //p' "$golden") --script $golden --ticks $golden_ticks --final \
     --video $out/clip_$mode.webm $extra" >"$out/clip_$mode.txt" 2>&1
done

# ---- painting ------------------------------------------------------------

echo "== Painting a frame ($runs repetitions)" >&2
QT_QPA_PLATFORM=offscreen gbench vz-bench-paint paint

# ---- the window under Xvfb ----------------------------------------------

# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
xvfb=""
game_pid=""
wm=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "$xvfb" ] && wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb 97 1920x1080x24 "$out/xvfb.txt"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
unset QT_QPA_PLATFORM
# A window manager, as on a desktop: frames, focus and placement.
openbox >"$out/openbox.txt" 2>&1 &
wm=$!
sleep 1

echo "== The window under Xvfb $DISPLAY ($runs runs of 10 s each: play, title, pause, ended)" >&2
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# outside_run FILE CMD...: runs CMD (a bench that prints "measuring" when
# its measured seconds begin); its CPU and the X server's over those 10 s,
# read from outside in /proc, are added to FILE after CMD's own lines.
outside_run() {
  local file=$1; shift
  "$@" >"$file" 2>/dev/null &
  local pid=$! c0 c1 x0 x1 w0 w1
  for _ in $(seq 1000); do grep -q '^measuring' "$file" && break; sleep 0.02; done
  c0=$(cpu_ticks "$pid"); x0=$(cpu_ticks "$xvfb"); w0=$(date +%s%N)
  sleep 10
  c1=$(cpu_ticks "$pid"); x1=$(cpu_ticks "$xvfb"); w1=$(date +%s%N)
  wait "$pid" || true
  {
    echo "outside_cpu_pct=$(awk -v t=$((c1 - c0)) -v h="$hz" -v w=$((w1 - w0)) \
      'BEGIN {printf "%.2f", 100*t/h/(w/1e9)}')"
    echo "xvfb_cpu_pct=$(awk -v t=$((x1 - x0)) -v h="$hz" -v w=$((w1 - w0)) \
      'BEGIN {printf "%.2f", 100*t/h/(w/1e9)}')"
  } >>"$file"
}
# window_run MODE FILE: the window bench in MODE.
window_run() { outside_run "$2" "$build/bench/vz-bench-window" --mode "$1" --seconds 10.5; }
for i in $(seq "$runs"); do
  # The machine alone, right before: how well a bare sleep holds the same grid.
  "$build/bench/vz-bench-timer" --seconds 10 >"$out/timer.$i.txt"
  window_run play "$out/window.$i.txt"
  # A bare Qt window with a moving ball, right after: the floor under play.
  outside_run "$out/floor.$i.txt" "$build/bench/vz-bench-qt-floor" --seconds 10.5
  outside_run "$out/floorwide.$i.txt" "$build/bench/vz-bench-qt-floor" --widen --seconds 10.5
  for m in title pause ended; do window_run "$m" "$out/$m.$i.txt"; done
done
# The real game, watched from outside: xdotool and /proc only.
echo "== The game itself under Xvfb $DISPLAY" >&2
game=$build/desktop/vodevevizer
outside_runs=$(( runs < 3 ? runs : 3 ))
# sample NAME: the game's and the X server's CPU over the next 10 s.
sample() {
  local c0 c1 x0 x1
  c0=$(cpu_ticks "$game_pid"); x0=$(cpu_ticks "$xvfb"); sleep 10
  c1=$(cpu_ticks "$game_pid"); x1=$(cpu_ticks "$xvfb")
  echo "$1_cpu_pct=$(awk -v t=$((c1 - c0)) -v h="$hz" 'BEGIN {printf "%.2f", 100*t/h/10}')"
  echo "$1_xvfb_pct=$(awk -v t=$((x1 - x0)) -v h="$hz" 'BEGIN {printf "%.2f", 100*t/h/10}')"
}
for i in $(seq "$outside_runs"); do
  t0=$(date +%s%N)
  "$game" >/dev/null 2>&1 &
  game_pid=$!
  wid=""
  while [ -z "$wid" ]; do
    wid=$(xdotool search --onlyvisible --name '^#VODEVEVIZER$' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] || sleep 0.002
  done
  echo "shown_ms=$(( ($(date +%s%N) - t0) / 1000000 ))" >"$out/game.$i.txt"
  sleep 1
  sample title >>"$out/game.$i.txt"
  # The Start button sits at (48, 712) in the scene, 121 x 41, under the menu bar.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  by=$(( HEIGHT - 780 + 732 ))
  xdotool mousemove --window "$wid" 108 "$by" click 1 sleep 0.3 click 1
  xdotool keydown Up
  sleep 1
  (for _ in 1 2 3 4 5; do  # a new game whenever the last one ends
    sleep 2
    xdotool mousemove --window "$wid" 108 "$by" click 1
  done) &
  sample play >>"$out/game.$i.txt"
  wait $!
  xdotool keyup Up
  # A new game if the last one ended, then Space.
  xdotool mousemove --window "$wid" 108 "$by" click 1 sleep 0.5 key space
  sleep 1
  sample pause >>"$out/game.$i.txt"
  echo "peak_rss_mb=$(awk '/^VmHWM/ {printf "%.1f", $2/1024}' "/proc/$game_pid/status")" \
    >>"$out/game.$i.txt"
  kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=""
done
# ---- the page in headless Chromium -------------------------------------

echo "== The page in headless Chromium ($runs runs)" >&2
scripts/deps.sh web-test
scripts/npm.sh
if ! scripts/web.sh --build-only >"$out/web-build.txt" 2>&1; then
  echo "The page's build failed; see $out/web-build.txt" >&2
  exit 1
fi
"$build/bench/vz-bench-script" 3000 >"$out/page-play.script" 2>/dev/null
node bench/web_bench.js build/web/site "$out/page-play.script" "$runs" >"$out/web.json"

# ---- the page against its floor, in turns --------------------------------

# A fresh browser for each sample; in each round the bare canvas, the keyed
# game and the climb, in Chromium and Firefox: ratios of the same round.
echo "== The page against a bare canvas, in turns (Chromium and Firefox)" >&2
scripts/deps.sh web-engines >/dev/null
VZ_ENGINES=${VZ_BENCH_ENGINES:-chromium,firefox} node bench/web_turns.js build/web/site "$out/page-play.script" \
  "${VZ_BENCH_ROUNDS:-6}" >"$out/web-turns.json"

{
  echo "Benchmarks of $(git rev-parse --short HEAD 2>/dev/null || echo '?'), $(date -u '+%Y-%m-%d %H:%M UTC');" \
       "medians of $runs runs (replay trace: $trace_runs; game from outside: $outside_runs)."
  echo "Machine: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)," \
       "$(awk '/MemTotal/ {printf "%.1f GiB", $2/1048576}' /proc/meminfo)," \
       "Linux $(uname -r), Debian $(cat /etc/debian_version 2>/dev/null || echo '?')," \
       "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)."
} >"$out/about.txt"
table
