# SPDX-License-Identifier: MIT
# Helpers the desktop tests share; sourced, not run.

# Waits for a condition, a tenth of a second at a time, for at most $1 s.
wait_for() {
    local limit=$1
    shift
    for ((i = 0; i < limit * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Waits at most $2 seconds for process $1 to end; its exit status, or that
# of SIGKILL when it had to be killed.
reap() {
    wait_for "$2" eval "! kill -0 $1 2>/dev/null" || kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# The first display number from $1 up that no X server on this machine
# holds, so that a test never plays on somebody else's display.
free_display() {
    local n=$1
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    echo "$n"
}

game_window() { xdotool search --onlyvisible --name '^#VODEVEVIZER$' 2>/dev/null | head -1; }
has_game_window() { [ -n "$(game_window)" ]; }

# The client area's top-left corner on the screen.
client_origin() { xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }

# Prints "PASS name: what" or "FAIL name: what (why)" as the condition holds.
check() { if eval "$2"; then echo "PASS $name: $1"; else echo "FAIL $name: $1 ($3)"; fi; }
