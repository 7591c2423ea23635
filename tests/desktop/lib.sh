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

# free_display: the first display number no X server holds.
# shellcheck source=scripts/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

game_window() { xdotool search --onlyvisible --name '^#VODEVEVIZER$' 2>/dev/null | head -1; }
has_game_window() { [ -n "$(game_window)" ]; }
# Whether the game's notice box (a ring's, a balloon's) is open.
notice_up() { xdotool search --onlyvisible --name '^Vodevevizer$' >/dev/null 2>&1; }

# The client area's top-left corner on the screen.
client_origin() { xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }

# Prints "PASS name: what" or "FAIL name: what (why)" as the condition holds.
check() { if eval "$2"; then echo "PASS $name: $1"; else echo "FAIL $name: $1 ($3)"; fi; }
