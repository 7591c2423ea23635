#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proof that the window plays the replay tool's game. The real game, under
# Xvfb with openbox, is played by synthetic input for over 3000 ticks (Start,
# steering, fire, pauses, a death and a new game, Exit from the menu) with
# --record R --trace A. Then the replay tool on R, with the options R's
# header names, must print A byte for byte, and --play R --trace B must give
# B = A. A second game is moved and squeezed from outside meanwhile, and its
# caption dragged with the mouse, so that frame inputs are recorded and
# replayed too.
#
#   tests/desktop/recording-proof.sh GAME REPLAY_TOOL [OUT_DIR]
set -uo pipefail
game=$(realpath "$1")
tool=$(realpath "$2")
out=${3:-build/recording-proof}
mkdir -p "$out"
out=$(realpath "$out")
# shellcheck source=tests/desktop/lib.sh
source "$(dirname "$0")/lib.sh"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

ticks_in() { wc -l <"$1"; }

# Holds a key for a while.
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# A notice box that a ring or a balloon caught by chance opened is closed
# with OK, as a player would: until then it holds the game, and keys reach
# only the box.
ok_notice() { if notice_up; then xdotool key Return; fi; }

# One game played by hand, as a player would; $2 = yes also drags and
# squeezes the window from outside.
play() {
    local dir=$1 rough=$2 wid
    wait_for 20 has_game_window && wid=$(game_window)
    sleep 1
    xdotool key alt+s  # how to play
    sleep 0.5
    xdotool key alt+s  # the first game
    sleep 0.3
    local round
    for round in 1 2 3 4; do
        ok_notice
        hold Left 1.2
        xdotool keydown Up  # fire while steering
        hold Right 0.4
        sleep 1
        xdotool keyup Up
        xdotool key space  # pause
        sleep 0.8
        xdotool key space
        hold Left 0.8
        if [ "$rough" = yes ] && [ $round = 2 ]; then
            local cx cy
            read -r cx cy <<<"$(client_origin "$wid")"
            xdotool windowmove "$wid" $((cx + 120)) $((cy + 40))  # a drag
            sleep 0.6
            xdotool windowsize "$wid" 400 700  # a squeeze
            sleep 0.6
            # The caption dragged by the mouse, held for a while, and let go.
            read -r cx cy <<<"$(client_origin "$wid")"
            xdotool mousemove $((cx + 150)) $((cy - 10)) mousedown 1
            local step
            for step in $(seq 12); do
                xdotool mousemove $((cx + 150 + 10 * step)) $((cy - 10 + 3 * step))
                sleep 0.05
            done
            xdotool mouseup 1
            sleep 0.6
        fi
        # Off the side until the ball falls out of the bottom: a death of
        # sorts; then a new game.
        xdotool keydown Right
        wait_for 15 eval 'ok_notice; start_shows "$dir/A.jsonl"'
        xdotool keyup Right
        sleep 0.3
        xdotool key alt+s
        sleep 0.3
    done
    # At most two minutes: a game that stopped ticking fails the checks
    # below instead of holding the run.
    local waited
    for ((waited = 0; waited < 120; waited++)); do
        [ "$(ticks_in "$dir/A.jsonl")" -lt 3100 ] || break
        ok_notice
        hold Left 0.5
        sleep 0.5
    done
    ok_notice
    # Exit from the menu.
    read -r cx cy <<<"$(client_origin "$wid")"
    xdotool mousemove $((cx + 15)) $((cy + 8)) click 1
    sleep 0.6
    xdotool key Down Down Return
}

start_shows() { tail -n 1 "$1" | grep -q '"cmdStart": {[^}]*"Visible": true'; }

# The options a recording's header names, and its length in ticks.
replay_options() {
    sed -n 's/^# replay with: //p' "$1" | head -n 1
    echo "--ticks $(sed -n 's/^# ended after \([0-9]*\) ticks$/\1/p' "$1" | tail -n 1)"
}

prove() {
    local name=$1 rough=$2 display=$3
    local dir="$out/$name"
    mkdir -p "$dir"
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    local xvfb=$!
    export DISPLAY=":$display"
    unset QT_QPA_PLATFORM QT_SCALE_FACTOR WAYLAND_DISPLAY
    wait_for 10 xdpyinfo >/dev/null 2>&1
    openbox >/dev/null 2>&1 &
    sleep 1
    "$game" --record "$dir/R.rec" --trace "$dir/A.jsonl" >"$dir/record.out" 2>&1 &
    local pid=$!
    play "$dir" "$rough"
    reap $pid 10
    local rc=$?
    check "the game ends with status 0 from the menu" "[ $rc -eq 0 ]" "status $rc"
    local n
    n=$(ticks_in "$dir/A.jsonl")
    check "over 3000 ticks were played" "[ $n -gt 3000 ]" "$n lines"
    for what in start 'down 37' 'down 39' 'down 38' 'down 32' menu-exit; do
        check "the recording holds $what" "grep -q ' $what' '$dir/R.rec'" "none"
    done
    grep -q '"PlayerDead": -1' "$dir/A.jsonl" || grep -q '"cmdStart": {[^}]*"Visible": true' "$dir/A.jsonl"
    check "a game ended" "[ $? -eq 0 ]" "never"
    if [ "$rough" = yes ]; then
        check "frame inputs were recorded" "grep -q ' frame ' '$dir/R.rec'" "none"
    fi
    # shellcheck disable=SC2046
    "$tool" --script "$dir/R.rec" $(replay_options "$dir/R.rec") >"$dir/replay.jsonl"
    check "the replay tool prints the window's trace byte for byte" "cmp -s '$dir/A.jsonl' '$dir/replay.jsonl'" \
        "$(cmp "$dir/A.jsonl" "$dir/replay.jsonl" 2>&1 | head -n 1)"
    "$game" --play "$dir/R.rec" --trace "$dir/B.jsonl" >"$dir/play.out" 2>&1 &
    pid=$!
    if [ "$rough" = yes ]; then
        # The desktop's doings during playback do not reach the game.
        wait_for 20 has_game_window
        sleep 2
        xdotool windowmove "$(game_window)" 10 300
    fi
    reap $pid $((n / 50 + 30))
    rc=$?
    check "playback ends with the recorded Exit, status 0" "[ $rc -eq 0 ]" "status $rc"
    check "playback gives the window's trace byte for byte" "cmp -s '$dir/A.jsonl' '$dir/B.jsonl'" \
        "$(cmp "$dir/A.jsonl" "$dir/B.jsonl" 2>&1 | head -n 1)"
    kill $xvfb
}

d=$(free_display 120)
prove plain no "$d" >"$out/plain.txt" 2>&1 &
prove rough yes "$(free_display $((d + 1)))" >"$out/rough.txt" 2>&1 &
wait
cat "$out/plain.txt" "$out/rough.txt" | grep -E '^(PASS|FAIL)' | tee "$out/results.txt"
passed=$(grep -c '^PASS' "$out/results.txt")
failed=$(grep -c '^FAIL' "$out/results.txt")
echo "recordings: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
