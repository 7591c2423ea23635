# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Our own X servers, for the scripts and the desktop tests; sourced, not run.

# The first display number from $1 up that no X server on this machine
# holds, so that nothing of ours plays on somebody else's display.
free_display() {
    local n=$1
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    echo "$n"
}

# Starts Xvfb on the first free display from $1 up, with a screen of $2
# (WxHxD) and its output in $3; sets DISPLAY and xvfb (its PID) and returns
# once the server takes clients, or fails after five seconds. -noreset: a
# client leaving (an xdotool look) must not reset the server while the game
# connects.
start_xvfb() {
    local n
    n=$(free_display "$1")
    Xvfb ":$n" -screen 0 "$2" -nolisten tcp -noreset >"$3" 2>&1 &
    # shellcheck disable=SC2034  # the caller's, to stop it
    xvfb=$!
    export DISPLAY=:$n
    for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && return 0
        sleep 0.05
    done
    echo "Xvfb did not start on :$n (see $3)" >&2
    return 1
}
