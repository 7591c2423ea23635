#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the software-centre screenshots in packaging/screenshots/ from the
# real window: the Release game under its own Xvfb with openbox, driven with
# xdotool, captured with import. Not part of the test command: the pictures
# are committed. The play shot is a committed game played back in the window
# (packaging/screenshots/play.rec), paused by its last line, so every run
# shoots the same moment; record another game to change it.
#   scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh screenshots

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target vodevevizer
out=packaging/screenshots
mkdir -p "$out"
rec=$out/play.rec  # the play shot's game: its last tick is the moment shot
ticks=$(sed -n 's/^# ended after \([0-9]*\) ticks$/\1/p' "$rec" | tail -n 1)
[ -n "$ticks" ] || { echo "$rec: no '# ended after N ticks' line" >&2; exit 1; }

# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
pids=()
xvfb=""
trace=""
cleanup() {
    for p in "${pids[@]}" $xvfb; do kill "$p" 2>/dev/null || true; done
    [ -z "$trace" ] || rm -f "$trace"
}
trap cleanup EXIT
start_xvfb 150 1280x1024x24 /dev/null
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Starts the game and waits for its window: sets game (its pid) and wid.
launch() {
    build/release/desktop/vodevevizer "$@" >/dev/null 2>&1 &
    game=$!
    pids+=("$game")
    wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --pid "$game" --name '^#VODEVEVIZER$' 2>/dev/null | head -1 || true)
        [ -n "$wid" ] && return
        sleep 0.1
    done
    echo "the game's window did not show" >&2
    exit 1
}

launch
xdotool windowactivate --sync "$wid"
sleep 1
import -window "$wid" "$out/title.png"
xdotool key alt+s  # the first press shows how to play
sleep 1
import -window "$wid" "$out/howtoplay.png"
kill "$game"
wait "$game" || true

# The trace has a line a tick: the moment has come once it reaches the
# recording's last tick, and the paused world holds it from then on.
trace=$(mktemp)
launch --play "$rec" --trace "$trace"
echo "playing $rec back: $ticks ticks, about $((ticks / 64)) s"
traced() {
    local t
    t=$(tail -n 1 "$trace" | sed -n 's/^{"tick": *\([0-9]*\),.*/\1/p')
    echo "${t:-0}"
}
while [ "$(traced)" -lt "$ticks" ]; do
    kill -0 "$game" 2>/dev/null || { echo "the game ended before the moment" >&2; exit 1; }
    sleep 0.5
done
sleep 0.5  # the paused frame is painted
import -window "$wid" "$out/play.png"

# Smaller files, the same pixels.
for f in "$out"/*.png; do
    convert "$f" -strip -define png:compression-level=9 "$f"
done
ls -l "$out"
