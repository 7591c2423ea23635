#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every speed and memory goal, measured: installs what is missing, builds in
# Release (build/bench; the page in build/web), runs every benchmark several
# times (the page's in headless Chromium) and prints one
# table of medians, goals and verdicts. The table and the raw results stay in
# build/bench/results/ (table.md, *.json, *.txt).
#   scripts/bench.sh            # 5 runs of each timing (VZ_BENCH_RUNS=N to change)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench

runs=${VZ_BENCH_RUNS:-5}
build=build/bench
out=$build/results
mkdir -p "$out"
rm -f "$out"/*.txt "$out"/*.json

echo "== Release build in $build" >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVZ_BENCH=ON -DVZ_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# ---- helpers -------------------------------------------------------------

# Median, minimum and maximum of the numbers on standard input.
stats() { sort -g | awk '{v[NR]=$1} END {if (!NR) {print "nan nan nan"; exit}
  m = NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2; print m, v[1], v[NR]}'; }

rows=()
# row FIGURE GOAL MEDIAN SPREAD VERDICT
row() { rows+=("| $1 | $2 | $3 | $4 | $5 |"); }
# verdict VALUE OP LIMIT -> pass / miss (OP is lt, le, ge)
verdict() { awk -v v="$1" -v op="$2" -v l="$3" 'BEGIN {
  ok = (op=="lt" && v<l) || (op=="le" && v<=l) || (op=="ge" && v>=l) ||
       (op=="near" && v>=l-0.05 && v<l+0.05); print ok ? "pass" : "**miss**"}'; }
fmt() { awk -v v="$1" -v f="$2" 'BEGIN {printf f, v}'; }

gbench() {  # gbench BINARY NAME: Google Benchmark, $runs repetitions
  "$build/bench/$1" --benchmark_repetitions="$runs" --benchmark_min_time=0.3 \
    --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
    --benchmark_out="$out/$2.json" --benchmark_out_format=json >"$out/$2.txt" 2>&1
}
# gb FILE NAME AGG FIELD: one aggregate of one benchmark from a JSON file
gb() { jq -r --arg n "$2" --arg a "$3" --arg f "$4" \
  '.benchmarks[] | select(.run_name==$n and .aggregate_name==$a) | .[$f]' "$out/$1.json"; }

# ---- RunTick -------------------------------------------------------------

echo "== RunTick ($runs repetitions)" >&2
gbench vz-bench-tick tick
for b in Title:"title screen" Climb:"typical climb" Busiest:"busiest state" \
         DeadFalling:"dead player falling"; do
  name=BM_Tick_${b%%:*}/manual_time
  med_ns=$(awk -v v="$(gb tick "$name" median ns_per_tick)" 'BEGIN {printf "%.0f", v*1e9}')
  cv=$(awk -v v="$(gb tick "$name" cv real_time)" 'BEGIN {printf "cv %.1f%%", v*100}')
  if [ "${b%%:*}" = Busiest ]; then
    row "RunTick, ${b#*:}" "< 1000 ns" "$med_ns ns" "$cv" "$(verdict "$med_ns" lt 1000)"
  else
    row "RunTick, ${b#*:}" "(well under 1 µs)" "$med_ns ns" "$cv" "$(verdict "$med_ns" lt 1000)"
  fi
done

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
read -r med lo hi < <(jq -r '.results[0].times[]' "$out/replay_final.json" | stats)
row "replay --ticks 1000000 --final, played script" "< 2 s" "$(fmt "$med" '%.3f s')" \
  "$(fmt "$lo" '%.3f')–$(fmt "$hi" '%.3f') s" "$(verdict "$med" lt 2)"
final_med=$med
trace_runs=$(( runs < 3 ? runs : 3 ))
hyperfine -N --runs "$trace_runs" --output=null --export-json "$out/replay_trace.json" \
  "$replay --ticks 1000000 --script $script" >"$out/replay_trace.txt" 2>&1
read -r med lo hi < <(jq -r '.results[0].times[]' "$out/replay_trace.json" | stats)
row "replay, 1000000 ticks, full trace to /dev/null" "(none)" "$(fmt "$med" '%.2f s')" \
  "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') s" "–"
row "replay, cost of one trace line" "(none)" \
  "$(awk -v t="$med" -v f="$final_med" 'BEGIN {printf "%.1f µs", (t-f)}')" \
  "$("$replay" --ticks 1000 --script "$script" | tail -1 | wc -c) bytes a line" "–"

# ---- painting ------------------------------------------------------------

echo "== Painting a frame ($runs repetitions)" >&2
QT_QPA_PLATFORM=offscreen gbench vz-bench-paint paint
# paint_row NAME LABEL GOAL_MS: one full-frame case
paint_row() {
  local name=Paint/$1
  med=$(awk -v v="$(gb paint "$name" median real_time)" 'BEGIN {printf "%.3f", v/1e6}')
  cpu=$(awk -v v="$(gb paint "$name" median cpu_time)" 'BEGIN {printf "%.3f", v/1e6}')
  cv=$(awk -v v="$(gb paint "$name" cv real_time)" 'BEGIN {printf "%.1f", v*100}')
  row "paint a frame, $2" "< $3 ms" "$med ms" "cpu $cpu ms, cv $cv%" "$(verdict "$med" lt "$3")"
}
paint_row start_width_sheets_hidden "366x780, sheets hidden" 0.15
paint_row start_width_title_sheet "366x780, title sheet shown" 0.15
paint_row start_width_sheets_shown "366x780, both sheets shown" 0.15
paint_row start_width_climbing "366x780, climbing (new score every frame)" 0.15
paint_row score200000_sheets_hidden "633x780 (score 200000), sheets hidden" 0.15
paint_row score200000_sheets_shown "633x780 (score 200000), both sheets shown" 0.15
paint_row start_width_sheets_hidden_new_painter "366x780, sheets hidden, new QPainter a frame" 0.15
paint_row twips18_sheets_hidden "305x650 at 18 twips a pixel, sheets hidden" 0.15
paint_row ratio1_5_sheets_hidden "366x780 at ratio 1.5, sheets hidden" 0.5
paint_row ratio2_sheets_hidden "366x780 at ratio 2, sheets hidden" 0.5
paint_row ratio2_title_sheet "366x780 at ratio 2, title sheet shown" 0.5
paint_row ratio2_score200000_sheets_shown "633x780 at ratio 2, both sheets shown" 0.5
# The bench player's game as the window paints it: the changed region only.
for r in 1:0.15 2:0.5; do
  name=PlayedFrames/ratio${r%%:*}/iterations:20000
  med=$(awk -v v="$(gb paint "$name" median real_time)" 'BEGIN {printf "%.3f", v/1e6}')
  cpu=$(awk -v v="$(gb paint "$name" median cpu_time)" 'BEGIN {printf "%.3f", v/1e6}')
  pct=$(awk -v v="$(gb paint "$name" median repainted_pct)" 'BEGIN {printf "%.1f", v}')
  quiet=$(awk -v v="$(gb paint "$name" median quiet_pct)" 'BEGIN {printf "%.1f", v}')
  row "played game at ratio ${r%%:*}: tick, damage and paint of the changed region" "< ${r#*:} ms" \
    "$med ms" "cpu $cpu ms; $pct % of the area a tick, $quiet % of ticks paint nothing" \
    "$(verdict "$med" lt "${r#*:}")"
done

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
wv() { cat "$out"/window.*.txt | sed -n "s/^$1=//p" | stats; }
# qv MODE FIELD: a figure of the quiet modes' runs
qv() { cat "$out/$1".*.txt | sed -n "s/^$2=//p" | stats; }

read -r med lo hi < <(wv tick_rate)
row "window: tick rate over 10 s (play)" "64.0 /s" "$(fmt "$med" '%.3f /s')" \
  "$(fmt "$lo" '%.3f')–$(fmt "$hi" '%.3f')" "$(verdict "$med" near 64)"
read -r med lo hi < <(wv within_2ms_pct)
row "window: tick intervals within 2 ms of 15.625 ms" "≥ 99 %" "$(fmt "$med" '%.2f %%')" \
  "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "$(verdict "$med" ge 99)"
for k in interval_median_ms:"median" interval_p99_ms:"99th percentile" \
         interval_worst_ms:"worst" interval_best_ms:"shortest"; do
  read -r med lo hi < <(wv "${k%%:*}")
  row "window: tick interval, ${k#*:}" "(15.625 ms)" "$(fmt "$med" '%.2f ms')" \
    "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') ms" "–"
done
tv() { cat "$out"/timer.*.txt | sed -n "s/^$1=//p" | stats; }
read -r med lo hi < <(tv within_2ms_pct)
row "machine alone: a bare sleep on the same grid, within 2 ms" "(the floor under the window's)" \
  "$(fmt "$med" '%.2f %%')" "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "–"
read -r med lo hi < <(tv interval_worst_ms)
row "machine alone: a bare sleep on the same grid, worst interval" "(the floor under the window's)" \
  "$(fmt "$med" '%.2f ms')" "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') ms" "–"
read -r med lo hi < <(tv cpu_pct)
row "machine alone: a bare sleep on the same grid, CPU" "(the floor under a still window's)" \
  "$(fmt "$med" '%.2f %%')" "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "–"
read -r med lo hi < <(wv outside_cpu_pct)
row "window: CPU while the bench player plays (/proc, from outside)" "< 3 % of a core" \
  "$(fmt "$med" '%.2f %%')" "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "$(verdict "$med" lt 3)"
read -r med lo hi < <(wv cpu_pct)
row "window: the same, in-process (getrusage)" "(< 3 %)" "$(fmt "$med" '%.2f %%')" \
  "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "–"
read -r med lo hi < <(wv xvfb_cpu_pct)
row "Xvfb's CPU meanwhile (showing the frames; not the game's)" "(falls with the game's)" \
  "$(fmt "$med" '%.2f %%')" "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "–"
read -r med lo hi < <(qv floor outside_cpu_pct)
row "bare Qt window, a ball moving every tick: CPU (/proc)" "(the floor under play's)" \
  "$(fmt "$med" '%.2f %%')" "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "–"
read -r med lo hi < <(qv floorwide outside_cpu_pct)
row "the same, widened a pixel every 10 ticks as in a climb" "(the floor under play's)" \
  "$(fmt "$med" '%.2f %%')" "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "–"
read -r med lo hi < <(wv repainted_px_per_tick)
row "window: pixels repainted a tick in play (of 285480 at 366x780)" "(the changes only)" \
  "$(fmt "$med" '%.0f')" "$(fmt "$lo" '%.0f')–$(fmt "$hi" '%.0f'); $(wv repainted_pct | \
  awk '{printf "%.1f %% of the area", $1}')" "–"
for m in title:"on the title sheet" pause:"paused" ended:"after a game ends"; do
  read -r med lo hi < <(qv "${m%%:*}" outside_cpu_pct)
  row "window: CPU ${m#*:} (/proc, from outside)" "< 0.5 % of a core" "$(fmt "$med" '%.2f %%')" \
    "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "$(verdict "$med" lt 0.5)"
  read -r med lo hi < <(qv "${m%%:*}" xvfb_cpu_pct)
  row "Xvfb's CPU meanwhile, ${m#*:}" "(none)" "$(fmt "$med" '%.2f %%')" \
    "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "–"
  read -r med lo hi < <(qv "${m%%:*}" paints)
  row "window: repaints in 10 s ${m#*:}" "0" "$(fmt "$med" '%.0f')" "$lo–$hi" "$(verdict "$hi" le 0)"
done
read -r med lo hi < <(wv first_frame_ms)
row "window: first frame painted, from exec" "≤ 150 ms" "$(fmt "$med" '%.1f ms')" \
  "$(fmt "$lo" '%.1f')–$(fmt "$hi" '%.1f') ms" "$(verdict "$med" le 150)"
read -r med lo hi < <(wv peak_rss_mb)
row "window: peak resident (VmHWM) after 10 s of play" "< 45 MB" "$(fmt "$med" '%.1f MiB')" \
  "$(fmt "$lo" '%.1f')–$(fmt "$hi" '%.1f') MiB" "$(verdict "$med" lt 45)"
read -r med lo hi < <(wv paint_median_us)
row "window: paint in the window after a tick in play, median" "< 0.15 ms" "$(fmt "$med" '%.0f µs')" \
  "$(fmt "$lo" '%.0f')–$(fmt "$hi" '%.0f') µs" "$(verdict "$med" lt 150)"
read -r med lo hi < <(wv paint_p99_us)
row "window: paint of a frame in the window, 99th percentile" "(none)" "$(fmt "$med" '%.0f µs')" \
  "$(fmt "$lo" '%.0f')–$(fmt "$hi" '%.0f') µs" "–"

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
gv() { cat "$out"/game.*.txt | sed -n "s/^$1=//p" | stats; }
read -r med lo hi < <(gv shown_ms)
row "game: window shown, from launch (xdotool polling)" "(≤ 150 ms to first frame)" \
  "$(fmt "$med" '%.0f ms')" "$lo–$hi ms" "–"
for m in title:"on the idle title sheet:0.5" play:"while playing, Up held, Start clicked by xdotool:3" \
         pause:"paused with Space:0.5"; do
  what=${m#*:}; goal=${what##*:}; what=${what%:*}
  read -r med lo hi < <(gv "${m%%:*}_cpu_pct")
  row "game: CPU $what (/proc)" "< $goal % of a core" "$(fmt "$med" '%.2f %%')" "$lo–$hi %" \
    "$(verdict "$med" lt "$goal")"
  read -r med lo hi < <(gv "${m%%:*}_xvfb_pct")
  row "Xvfb's CPU meanwhile" "(none)" "$(fmt "$med" '%.2f %%')" "$lo–$hi %" "–"
done
read -r med lo hi < <(gv peak_rss_mb)
row "game: peak resident (VmHWM) after 31 s" "< 45 MB" "$(fmt "$med" '%.1f MiB')" \
  "$lo–$hi MiB" "$(verdict "$med" lt 45)"

# ---- the page in headless Chromium -------------------------------------

echo "== The page in headless Chromium ($runs runs)" >&2
scripts/deps.sh web-test
if ! scripts/web.sh --build-only >"$out/web-build.txt" 2>&1; then
  echo "The page's build failed; see $out/web-build.txt" >&2
  exit 1
fi
"$build/bench/vz-bench-script" 3000 >"$out/page-play.script" 2>/dev/null
node bench/web_bench.js build/web/site "$out/page-play.script" "$runs" >"$out/web.json"
wj() { jq -r "$1" "$out/web.json"; }
kib() { awk -v v="$1" 'BEGIN {printf "%.0f", v/1024}'; }
for r in 1 2; do
  med=$(wj ".firstFrame[\"$r\"].median"); lo=$(wj ".firstFrame[\"$r\"].spread[0]"); hi=$(wj ".firstFrame[\"$r\"].spread[1]")
  row "page: first frame on the canvas, from navigation, ratio $r" "≤ 300 ms" "$(fmt "$med" '%.0f ms')" \
    "$(fmt "$lo" '%.0f')–$(fmt "$hi" '%.0f') ms" "$(verdict "$med" le 300)"
done
for r in 1 2 3 1+howtoplay 2+howtoplay 3+howtoplay; do
  total=$(wj ".bytes[\"$r\"].total")
  parts="wasm $(kib "$(wj ".bytes[\"$r\"].wasm")"), js $(kib "$(wj ".bytes[\"$r\"].js")"), pictures $(kib "$(wj ".bytes[\"$r\"].pictures")"), html and css $(kib "$(wj ".bytes[\"$r\"].html + .bytes[\"$r\"].css")") KiB"
  what="page: bytes of a load, gzip, ratio ${r%+*}"
  [ "$r" = "${r%+*}" ] || what="page: bytes with the how-to-play sheet (the first press of Start), gzip, ratio ${r%+*}"
  row "$what" "≤ 400 KiB" "$(kib "$total") KiB" "$parts" "$(verdict "$(kib "$total")" le 400)"
done
for m in title:"on the title sheet" pause:"paused" ended:"after a game ends"; do
  med=$(wj ".cpu.${m%%:*}.median"); lo=$(wj ".cpu.${m%%:*}.spread[0]"); hi=$(wj ".cpu.${m%%:*}.spread[1]")
  row "page: CPU ${m#*:}, all of Chromium (/proc)" "(an empty page's)" "$(fmt "$med" '%.2f %%')" \
    "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "–"
  p=$(wj ".paints.${m%%:*}.median")
  row "page: frames put on the canvas in 10 s, ${m#*:}" "0" "$p" "–" "$(verdict "$p" le 0)"
done
read -r wmed _ _ < <(wv outside_cpu_pct)
read -r xmed _ _ < <(wv xvfb_cpu_pct)
window_total=$(awk -v a="$wmed" -v b="$xmed" 'BEGIN {printf "%.2f", a + b}')
med=$(wj '.cpu.play.median'); lo=$(wj '.cpu.play.spread[0]'); hi=$(wj '.cpu.play.spread[1]')
row "page: CPU while the bench player's game plays, all of Chromium (/proc)" \
  "≤ the window's and Xvfb's, $window_total %" "$(fmt "$med" '%.2f %%')" \
  "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %; $(wj '.paints.play.median') puts in 10 s" \
  "$(verdict "$med" le "$window_total")"
for m in empty:"an empty page" ball:"a bare canvas of the game's size, a ball moving every tick"; do
  med=$(wj ".cpu.${m%%:*}.median"); lo=$(wj ".cpu.${m%%:*}.spread[0]"); hi=$(wj ".cpu.${m%%:*}.spread[1]")
  row "Chromium alone: ${m#*:}, CPU (/proc)" "(the floor under the page's)" "$(fmt "$med" '%.2f %%')" \
    "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f') %" "–"
done

# ---- the page against its floor, in turns --------------------------------

# A fresh browser for each sample; in each round the bare canvas, the keyed
# game and the climb, in Chromium and Firefox: ratios of the same round.
echo "== The page against a bare canvas, in turns (Chromium and Firefox)" >&2
scripts/deps.sh web-engines >/dev/null
scripts/npm.sh
VZ_ENGINES=${VZ_BENCH_ENGINES:-chromium,firefox} node bench/web_turns.js build/web/site "$out/page-play.script" \
  "${VZ_BENCH_ROUNDS:-6}" >"$out/web-turns.json"
tj() { jq -r "$1" "$out/web-turns.json"; }
for e in $(tj '.result | keys[]'); do
  for m in keys:"a game played by keys" climb:"the golden climb (the area widening 366 to 459 px)"; do
    med=$(tj ".result.$e.${m%%:*}.ratio.median"); lo=$(tj ".result.$e.${m%%:*}.ratio.spread[0]")
    hi=$(tj ".result.$e.${m%%:*}.ratio.spread[1]")
    row "page in $e, ${m#*:}: CPU over the bare canvas's, same round" "≤ 1.2" "$(fmt "$med" '%.2f')" \
      "$(fmt "$lo" '%.2f')–$(fmt "$hi" '%.2f'); $(fmt "$(tj ".result.$e.${m%%:*}.cpu.median")" '%.1f') % against $(fmt "$(tj ".result.$e.ball.cpu.median")" '%.1f') %" \
      "$(verdict "$med" le 1.2)"
  done
  row "page in $e: first frame, from navigation" "≤ 300 ms" "$(fmt "$(tj ".result.$e.keys.firstFrame.median")" '%.0f ms')" \
    "$(fmt "$(tj ".result.$e.keys.firstFrame.spread[0]")" '%.0f')–$(fmt "$(tj ".result.$e.keys.firstFrame.spread[1]")" '%.0f') ms" \
    "$(verdict "$(tj ".result.$e.keys.firstFrame.median")" le 300)"
done
if [ "$(tj '.result.chromium.climb.layouts.median // empty')" != "" ]; then
  row "page in chromium, the climb: layouts / style recalculations / canvas uploads in 10 s" "(≤ the widenings)" \
    "$(tj '.result.chromium.climb.layouts.median') / $(tj '.result.chromium.climb.styles.median') / $(tj '.result.chromium.climb.puts.median')" "–" "–"
fi

# ---- the table -----------------------------------------------------------

{
  echo "Benchmarks of $(git rev-parse --short HEAD 2>/dev/null || echo '?'), $(date -u '+%Y-%m-%d %H:%M UTC');" \
       "medians of $runs runs (replay trace: $trace_runs; game from outside: $outside_runs)."
  echo "Machine: $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)," \
       "$(awk '/MemTotal/ {printf "%.1f GiB", $2/1048576}' /proc/meminfo)," \
       "Linux $(uname -r), Debian $(cat /etc/debian_version 2>/dev/null || echo '?')," \
       "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)."
  echo
  echo "| figure | goal | median | spread | result |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
} >"$out/table.md"
cat "$out/table.md"
