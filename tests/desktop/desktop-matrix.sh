#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game on real desktops: Xvfb with no window manager, openbox,
# xfwm4, metacity and i3, on a roomy screen, a small laptop screen and a
# HiDPI one. In each the game must open wholly on the screen at its own
# size, keep its top where it is game after game, give the keys back after a
# menu closed with Escape, and end with status 0 when its window is closed,
# also while the notice box is open.
#
#   tests/desktop/desktop-matrix.sh GAME_BINARY [OUT_DIR]
#
# Every desktop runs at once, each on a display of its own; the games are
# driven by recordings (deterministic) and by xdotool.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=$(realpath "$1")
out=${2:-build/desktop}
mkdir -p "$out"
out=$(realpath "$out")
# shellcheck source=tests/desktop/lib.sh
source "$(dirname "$0")/lib.sh"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

# name  window-manager  screen  scale  notice-test
configs=(
    "none-1280      none     1280x1024 1 no"
    "openbox-1280   openbox  1280x1024 1 yes"
    "xfwm4-1280     xfwm4    1280x1024 1 yes"
    "metacity-1280  metacity 1280x1024 1 yes"
    "i3-1280        i3       1280x1024 1 yes"
    "none-1366      none     1366x768  1 no"
    "openbox-1366   openbox  1366x768  1 no"
    "xfwm4-1366     xfwm4    1366x768  1 no"
    "metacity-1366  metacity 1366x768  1 no"
    "i3-1366        i3       1366x768  1 no"
    "openbox-4k     openbox  3840x2160 2 no"
    "none-4k        none     3840x2160 2 no"
    "openbox-1280s  openbox  1280x1024 1.5 no"
)

# Starts the window manager and waits until it manages the display; a
# second try if it did not come up (a busy machine).
start_wm() {
    local try
    [ "$1" = none ] && return 0
    for try in 1 2; do
        case $1 in
        openbox) openbox >/dev/null 2>&1 & ;;
        xfwm4) dbus-run-session -- xfwm4 --compositor=off >/dev/null 2>&1 & ;;
        metacity) metacity >/dev/null 2>&1 & ;;
        i3) i3 -c "$here/i3.config" >/dev/null 2>&1 & ;;
        esac
        wait_for 15 wm_running && return 0
    done
    return 1
}

# A window manager says so on the root window, through a window of its own
# that a dead one leaves behind no more.
wm_running() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" >/dev/null 2>&1
}


# The outer frame on the screen: x y width height, in device pixels.
frame_of() {
    local wid=$1 l=0 r=0 t=0 b=0 ext
    ext=$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
    [ -n "$ext" ] && read -r l r t b <<<"$ext"
    xwininfo -id "$wid" 2>/dev/null | awk -v l="$l" -v r="$r" -v t="$t" -v b="$b" '
        /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2}
        END {print x-l, y-t, w+l+r, h+t+b}'
}

client_size() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }
fixed_size() {
    xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null |
        awk '/minimum size/ {min=$(NF-2)" "$NF} /maximum size/ {max=$(NF-2)" "$NF} END {if (min==max) print min}'
}

visible_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }

last_mode() { tail -n 1 "$1" | sed -n 's/.*"GameMode": \([0-9]*\).*/\1/p'; }

# One desktop: prints "PASS what" or "FAIL what" lines.
run_config() {
    local name=$1 wm=$2 screen=$3 scale=$4 notice=$5 display=$6
    local log="$out/$name"
    mkdir -p "$log"
    Xvfb ":$display" -screen 0 "${screen}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    local xvfb=$!
    export DISPLAY=":$display" QT_SCALE_FACTOR=$scale
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    wait_for 10 xdpyinfo >/dev/null 2>&1 || { echo "FAIL $name: no X server"; kill $xvfb; return; }
    if ! start_wm "$wm"; then
        echo "FAIL $name: $wm did not start"
        kill $xvfb
        return
    fi
    local sw=${screen%x*} sh=${screen#*x}

    # 1. A plain start: wholly on the screen, at its own size.
    "$game" --trace "$log/plain.jsonl" >"$log/plain.out" 2>&1 &
    local pid=$! wid
    wait_for 20 has_game_window && wid=$(game_window)
    sleep 1.5
    local f size fixed
    f=$(frame_of "$wid")
    size=$(client_size "$wid")
    fixed=$(fixed_size "$wid")
    read -r fx fy fw fh <<<"$f"
    check "opens wholly on the screen" "[ -n '$f' ] && [ $fx -ge 0 ] && [ $fy -ge 0 ] && [ $((fx + fw)) -le $sw ] && [ $((fy + fh)) -le $sh ]" "frame $f on $screen"
    # At a fractional scale Qt rounds the size and its hints apart by a pixel.
    read -r cw ch <<<"$size"
    read -r hw hh <<<"${fixed:-0 0}"
    check "keeps its own size" "[ -n '$fixed' ] && [ \${cw:-0} -ge $((hw - 1)) ] && [ \${cw:-0} -le $((hw + 1)) ] && [ \${ch:-0} -ge $((hh - 1)) ] && [ \${ch:-0} -le $((hh + 1)) ]" "client $size, size hints $fixed"
    import -window root "$log/plain.png" 2>/dev/null
    # No click yet: the window took the keyboard when it was shown. Space
    # before the first game starts play behind the title.
    xdotool key space
    sleep 0.4
    check "keys reach the game without a click" "[ '$(last_mode "$log/plain.jsonl")' = 0 ]" "GameMode $(last_mode "$log/plain.jsonl")"
    if [ "$wm" = none ]; then
        kill -TERM $pid
    else
        wmctrl -c '#VODEVEVIZER'
    fi
    reap $pid 5
    local rc=$?
    [ "$wm" = none ] || check "closes with status 0" "[ $rc -eq 0 ]" "status $rc"

    # 2. Four games from a recording, the top watched all along; then the
    #    menu, opened with the mouse and closed with Escape, and Space.
    "$game" --play "$here/four-games.rec" --trace "$log/games.jsonl" >"$log/games.out" 2>&1 &
    pid=$!
    wait_for 20 has_game_window && wid=$(game_window)
    local tops=() frames=()
    for ((i = 0; i < 30; i++)); do
        f=$(frame_of "$wid")
        frames+=("$f")
        tops+=("$(cut -d' ' -f2 <<<"$f")")
        sleep 0.5
    done
    printf '%s\n' "${frames[@]}" >"$log/frames.txt"
    local distinct
    distinct=$(printf '%s\n' "${tops[@]:2}" | sort -u | wc -l)
    check "the top stays put game after game" "[ $distinct -eq 1 ] && [ -n '${tops[2]}' ]" "tops: $(printf '%s\n' "${tops[@]}" | uniq | tr '\n' ' ')"
    # The recording is over: the player has the game, which waits at its end.
    local cx cy shown
    read -r cx cy <<<"$(client_origin "$wid")"
    shown=$(visible_windows $pid)
    xdotool mousemove $((cx + 15)) $((cy + 8)) click 1
    sleep 0.6
    check "the menu opens with the mouse" "[ $(visible_windows $pid) -gt $shown ]" "no menu"
    xdotool key Escape
    sleep 0.4
    local before after
    before=$(last_mode "$log/games.jsonl")
    xdotool key space
    sleep 0.5
    after=$(last_mode "$log/games.jsonl")
    import -window root "$log/games.png" 2>/dev/null
    check "Space pauses after the menu closed with Escape" "[ '$before' = 0 ] && [ '$after' = 1 ]" "GameMode $before then $after"
    if [ "$wm" = none ]; then
        kill -TERM $pid
    else
        wmctrl -c '#VODEVEVIZER'
    fi
    reap $pid 5
    rc=$?
    [ "$wm" = none ] || check "closes with status 0 during play" "[ $rc -eq 0 ]" "status $rc"

    # 3. The ring's notice box open, then the window's close button.
    if [ "$notice" = yes ]; then
        "$game" --play "$here/ring-notice.rec" --trace "$log/notice.jsonl" >"$log/notice.out" 2>&1 &
        pid=$!
        if wait_for 60 eval "xdotool search --onlyvisible --name '^Vodevevizer$' >/dev/null 2>&1"; then
            sleep 0.3
            import -window root "$log/notice.png" 2>/dev/null
            wmctrl -c '#VODEVEVIZER'
            wait_for 5 eval "! kill -0 $pid 2>/dev/null" || { sleep 0.5; wmctrl -c '#VODEVEVIZER'; }
            wait_for 5 eval "! kill -0 $pid 2>/dev/null"
            if kill -0 $pid 2>/dev/null; then
                kill -KILL $pid
                echo "FAIL $name: the close button ends the game while the notice box is open (still running)"
            else
                wait $pid
                rc=$?
                check "the close button ends the game while the notice box is open" "[ $rc -eq 0 ]" "status $rc"
            fi
        else
            kill -KILL $pid
            echo "FAIL $name: the notice box never opened"
        fi
    fi
    kill $xvfb 2>/dev/null  # the window manager goes with its display
}

results="$out/results.txt"
: >"$results"
display=70
for c in "${configs[@]}"; do
    read -r name wm screen scale notice <<<"$c"
    mkdir -p "$out/$name"
    display=$(free_display $display)
    run_config "$name" "$wm" "$screen" "$scale" "$notice" $display >"$out/$name/checks.txt" 2>&1 &
    display=$((display + 1))
done
wait
cat "$out"/*/checks.txt | grep -E '^(PASS|FAIL)' | sort | tee "$results"
passed=$(grep -c '^PASS' "$results")
failed=$(grep -c '^FAIL' "$results")
echo "desktop: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
