#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the software-centre screenshots in packaging/screenshots/ from the
# real window: the Release game under its own Xvfb with openbox, driven with
# xdotool, captured with import. Not part of the test command: the pictures
# are committed, and a played game is never quite the same twice.
#   scripts/screenshots.sh [MIN_WIDTH]   # play shot once the window is this wide (px)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh screenshots

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target vodevevizer
out=packaging/screenshots
mkdir -p "$out"

# shellcheck source=scripts/xvfb.sh
source scripts/xvfb.sh
pids=()
xvfb=""
cleanup() { for p in "${pids[@]}" $xvfb; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
start_xvfb 150 1280x1024x24 /dev/null
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

build/release/view/vodevevizer >/dev/null 2>&1 &
pids+=($!)
wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^#VODEVEVIZER$' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { echo "the game's window did not show" >&2; exit 1; }
xdotool windowactivate --sync "$wid"
sleep 1

import -window "$wid" "$out/title.png"
xdotool key alt+s  # the first press shows how to play
sleep 1
import -window "$wid" "$out/howtoplay.png"
xdotool key alt+s
python3 scripts/screenshots-autopilot.py "$wid" "${1:-420}" "$out/play.png"

# Smaller files, the same pixels.
for f in "$out"/*.png; do
    convert "$f" -strip -define png:compression-level=9 "$f"
done
ls -l "$out"
