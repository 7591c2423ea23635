#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real game on real desktops: Xvfb with no window manager, openbox,
# xfwm4 (with and without its compositor), metacity, i3, jwm, icewm and
# fluxbox, on a roomy screen, a small laptop screen, a tiny one, a HiDPI one
# and with large fonts. In each the game must open wholly on the screen's
# work area at its own size, centred, and stay where it opened; follow a
# slow drag of its caption without a jump back, and go back where the rules
# want it soon after the release, alive and not minimised; keep its top
# where it is game after game, give the keys back after a menu closed with
# Escape, and end with status 0 when its window is closed, also while the
# notice box is open.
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

# name  window-manager  screen  scale  what: games (a recording played and
# the menu) and notice (the close button under the notice box) after the
# start; font: QT_FONT_DPI, or - for the default
configs=(
    "none-1280      none      1280x1024 1   games        -"
    "openbox-1280   openbox   1280x1024 1   games+notice -"
    "xfwm4-1280     xfwm4     1280x1024 1   games+notice -"
    "xfwm4c-1280    xfwm4c    1280x1024 1   games+notice -"
    "metacity-1280  metacity  1280x1024 1   games+notice -"
    "i3-1280        i3        1280x1024 1   games+notice -"
    "jwm-1280       jwm       1280x1024 1   games+notice -"
    "icewm-1280     icewm     1280x1024 1   games+notice -"
    "fluxbox-1280   fluxbox   1280x1024 1   games+notice -"
    "none-1366      none      1366x768  1   games        -"
    "openbox-1366   openbox   1366x768  1   games        -"
    "xfwm4-1366     xfwm4     1366x768  1   games        -"
    "metacity-1366  metacity  1366x768  1   games        -"
    "i3-1366        i3        1366x768  1   games        -"
    "openbox-4k     openbox   3840x2160 2   games        -"
    "none-4k        none      3840x2160 2   games        -"
    "openbox-1280s  openbox   1280x1024 1.5 games        -"
    "none-800       none      800x600   1   start        -"
    "openbox-800    openbox   800x600   1   start        -"
    "jwm-800        jwm       800x600   1   start        -"
    "icewm-1024x600 icewm     1024x600  1   start        -"
    "openbox-dpi144 openbox   1280x1024 1   start        144"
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
        xfwm4c) dbus-run-session -- xfwm4 --compositor=on >/dev/null 2>&1 & ;;
        metacity) metacity >/dev/null 2>&1 & ;;
        i3) i3 -c "$here/i3.config" >/dev/null 2>&1 & ;;
        jwm) jwm >/dev/null 2>&1 & ;;
        icewm) icewm >/dev/null 2>&1 & ;;
        fluxbox) fluxbox >/dev/null 2>&1 & ;;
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


# The outer frame on the screen: x y width height, in device pixels. Where
# the window manager does not say its extents (i3), its frame is the window
# it put the game's into.
frame_of() {
    local wid=$1 l=0 r=0 t=0 b=0 ext
    ext=$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
    if [ -n "$ext" ]; then
        read -r l r t b <<<"$ext"
    else
        wid=$(outermost "$wid")
    fi
    xwininfo -id "$wid" 2>/dev/null | awk -v l="$l" -v r="$r" -v t="$t" -v b="$b" '
        /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2}
        END {print x-l, y-t, w+l+r, h+t+b}'
}

# The window's ancestor just below the root.
outermost() {
    local w=$1 parent root
    root=$(xwininfo -root 2>/dev/null | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    while parent=$(xwininfo -children -id "$w" 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [ -n "$parent" ] && [ "$parent" != "$root" ]; do
        w=$parent
    done
    echo "$w"
}

# The frame's extents: left right top bottom (none where the window manager
# does not say).
extents_of() {
    local ext
    ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
    echo "${ext:-0 0 0 0}"
}

# The screen's work area, x y width height: what panels leave free.
work_area() {
    local area
    area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= //p' | tr -d ',' | cut -d' ' -f1-4)
    echo "${area:-0 0 $1 $2}"
}

# Whether $1 and $2 differ by at most $3.
near() { [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]; }

client_size() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }
fixed_size() {
    xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null |
        awk '/minimum size/ {min=$(NF-2)" "$NF} /maximum size/ {max=$(NF-2)" "$NF} END {if (min==max) print min}'
}

visible_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }

last_mode() { tail -n 1 "$1" | sed -n 's/.*"GameMode": \([0-9]*\).*/\1/p'; }

# A slow drag of the caption, 200 pixels to the right, of a paused game: the
# window follows the pointer, never jumping back while held, and soon after
# the release it is back where the rules want it (where it was: the score
# stands still), the game alive and not minimised.
drag() {
    local wid=$1 pid=$2 log=$3 l r t b x0 y0 w0 h0 xs=() i
    xdotool key space  # pause
    sleep 0.5
    read -r l r t b <<<"$(extents_of "$wid")"
    read -r x0 y0 w0 h0 <<<"$(frame_of "$wid")"
    # The middle of the caption, or just above the client area where the
    # window manager does not say how tall it is.
    local cx cy half=$((t / 2))
    read -r cx cy <<<"$(client_origin "$wid")"
    [ $half -ge 8 ] || half=8
    local px=$((x0 + w0 / 2)) py=$((cy - half))
    xdotool mousemove $px $py
    sleep 0.3
    xdotool mousedown 1
    for ((i = 1; i <= 20; i++)); do
        xdotool mousemove $((px + 10 * i)) $py
        sleep 0.05
        xs+=("$(frame_of "$wid" | cut -d' ' -f1)")
    done
    sleep 0.2  # a busy window manager catches up with the pointer
    xs+=("$(frame_of "$wid" | cut -d' ' -f1)")
    xdotool mouseup 1
    printf '%s\n' "${xs[@]}" >"$log/drag.txt"
    local back=no sorted
    sorted=$(printf '%s\n' "${xs[@]}" | sort -n | tr '\n' ' ')
    check "follows a drag of its caption, never jumping back" "[ '$sorted' = '$(printf '%s\n' "${xs[@]}" | tr '\n' ' ')' ] && [ ${xs[20]:-0} -ge $((x0 + 150)) ]" "x from $x0: ${xs[*]}"
    wait_for 3 eval "[ \"\$(frame_of $wid | cut -d' ' -f1)\" = $x0 ]" && back=yes
    check "is back soon after the release" "[ $back = yes ]" "at $(frame_of "$wid"), was $x0 $y0"
    check "is alive and not minimised after the drag" "kill -0 $pid 2>/dev/null && xprop -id $wid WM_STATE 2>/dev/null | grep -q Normal" "$(xprop -id "$wid" WM_STATE 2>&1 | tail -1)"
    import -window root "$log/drag.png" 2>/dev/null
}

# One desktop: prints "PASS what" or "FAIL what" lines.
run_config() {
    local name=$1 wm=$2 screen=$3 scale=$4 what=$5 font=$6 display=$7
    local log="$out/$name"
    mkdir -p "$log"
    Xvfb ":$display" -screen 0 "${screen}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    local xvfb=$!
    export DISPLAY=":$display" QT_SCALE_FACTOR=$scale
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_FONT_DPI
    [ "$font" = - ] || export QT_FONT_DPI=$font
    wait_for 10 xdpyinfo >/dev/null 2>&1 || { echo "FAIL $name: no X server"; kill $xvfb; return; }
    if ! start_wm "$wm"; then
        echo "FAIL $name: $wm did not start"
        kill $xvfb
        return
    fi
    local sw=${screen%x*} sh=${screen#*x}
    # A logical pixel is up to this many device pixels off centre.
    local slack
    slack=$(awk -v s="$scale" 'BEGIN {print int(s + 0.99) + 1}')

    # 1. A plain start: wholly on the work area at its own size, centred,
    #    where it stays from the first frame on.
    QT_LOGGING_RULES=vodevevizer.placement.info=true "$game" --trace "$log/plain.jsonl" >"$log/plain.out" 2>&1 &
    local pid=$! wid
    wait_for 20 has_game_window && wid=$(game_window)
    # Where the window manager cannot say its frame in advance (i3), maps
    # the window a few pixels off where it asked (jwm), or did not say the
    # frame before the game gave up waiting (fluxbox answers only for
    # windows it already manages; a busy one may be late), the game moves it
    # once to the frame it did get, about 70 ms after mapping and before the
    # load (the trace's first line): there it is looked at from the load on.
    if [ "$wm" = i3 ] || [ "$wm" = jwm ] || grep -q 'no frame estimate' "$log/plain.out"; then
        wait_for 10 test -s "$log/plain.jsonl"
    fi
    local early=() i
    for ((i = 0; i < 8; i++)); do
        early+=("$(frame_of "$wid")")
        sleep 0.1
    done
    sleep 0.7
    local f size fixed
    f=$(frame_of "$wid")
    size=$(client_size "$wid")
    fixed=$(fixed_size "$wid")
    read -r fx fy fw fh <<<"$f"
    local ax ay aw ah
    read -r ax ay aw ah <<<"$(work_area "$sw" "$sh")"
    check "opens wholly on the work area" "[ -n '$f' ] && [ $fx -ge $ax ] && [ $fy -ge $ay ] && [ $((fx + fw)) -le $((ax + aw)) ] && [ $((fy + fh)) -le $((ay + ah)) ]" "frame $f on $ax $ay $aw $ah"
    check "opens centred" "near $((fx - ax)) $((ax + aw - fx - fw)) $slack && near $((fy - ay)) $((ay + ah - fy - fh)) $slack" "frame $f on $ax $ay $aw $ah"
    check "stays where it opened" "[ $(printf '%s\n' "${early[@]}" "$f" | sort -u | wc -l) -eq 1 ]" "frames: $(printf '%s\n' "${early[@]}" "$f" | uniq | tr '\n' ',')"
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
    [ "$wm" = none ] || drag "$wid" $pid "$log"
    if [ "$wm" = none ]; then
        kill -TERM $pid
    else
        wmctrl -c '#VODEVEVIZER'
    fi
    reap $pid 5
    local rc=$?
    [ "$wm" = none ] || check "closes with status 0" "[ $rc -eq 0 ]" "status $rc"

    if [[ $what != *games* ]]; then
        kill $xvfb 2>/dev/null
        return
    fi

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
    if [[ $what == *notice* ]]; then
        "$game" --play "$here/ring-notice.rec" --trace "$log/notice.jsonl" >"$log/notice.out" 2>&1 &
        pid=$!
        if wait_for 60 notice_up; then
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
    read -r name wm screen scale what font <<<"$c"
    mkdir -p "$out/$name"
    display=$(free_display $display)
    run_config "$name" "$wm" "$screen" "$scale" "$what" "$font" $display >"$out/$name/checks.txt" 2>&1 &
    display=$((display + 1))
done
wait
cat "$out"/*/checks.txt | grep -E '^(PASS|FAIL)' | sort | tee "$results"
passed=$(grep -c '^PASS' "$results")
failed=$(grep -c '^FAIL' "$results")
echo "desktop: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
