# SPDX-License-Identifier: MIT
"""Plays the game in its window, seen only through screen grabs, and takes
one screenshot once the window has grown past a width with a monster in view.

    screenshots-autopilot.py WINDOW_ID MIN_WIDTH OUT.png [SECONDS]

It steers with xdotool like a player: towards the platform below while the
face falls, towards the next one above while it rises, and fires when a
monster is straight overhead. A game that ends is started again with Alt+S.
Exits 1 if no such moment came in time (default 300 s).
"""
import re
import subprocess
import sys
import time

wid, min_width, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 300

MENU = 24  # the menu bar's rows: no game there
FACE = re.compile(rb"[\xbf-\xff][\x29-\x81][\x00-\x59]")  # the red-orange face (and the orange monster)
GREEN_MONSTER = re.compile(rb"[\x28-\x56][\xa0-\xc8][\x1e-\x50]")
BLUE_MONSTER = re.compile(rb"[\x28-\x4c][\x55-\x7a][\xb8-\xe0]")
EDGE = re.compile(rb"[\x00-\x31]{120,}")  # a platform's black top edge, 40 px or more


def run(*args):
    return subprocess.run(args, capture_output=True).stdout


def grab():
    geometry = dict(line.split("=", 1) for line in run("xdotool", "getwindowgeometry",
                                                       "--shell", wid).decode().split())
    if "WIDTH" not in geometry:  # the window is gone
        return None
    w, h = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
    raw = run("import", "-window", wid, "-depth", "8", "rgb:-")
    return (w, h, raw) if len(raw) == w * h * 3 else None


def pixels(pattern, raw, w, step=1):
    stride = w * 3
    return [((m.start() % stride) // 3, m.start() // stride)
            for m in pattern.finditer(raw, MENU * stride) if m.start() % 3 == 0][::step]


def blobs(points, cell=8):
    """Groups points into touching blobs; returns their bounding boxes."""
    cells = {}
    for x, y in points:
        cells.setdefault((x // cell, y // cell), []).append((x, y))
    seen, boxes = set(), []
    for start in cells:
        if start in seen:
            continue
        stack, members = [start], []
        seen.add(start)
        while stack:
            cx, cy = stack.pop()
            members += cells[(cx, cy)]
            for n in ((cx + dx, cy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                if n in cells and n not in seen:
                    seen.add(n)
                    stack.append(n)
        if len(members) >= 20:
            xs, ys = [p[0] for p in members], [p[1] for p in members]
            boxes.append((min(xs), min(ys), max(xs), max(ys)))
    return boxes


def look(w, h, raw):
    """The face's centre (or None), the monsters' boxes, the platforms' top edges."""
    face, monsters = None, []
    for box in blobs(pixels(FACE, raw, w)):
        if box[2] - box[0] <= 40 and box[3] - box[1] <= 40:
            face = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
        elif box[2] - box[0] >= 60:
            monsters.append(box)
    for pattern in (GREEN_MONSTER, BLUE_MONSTER):
        monsters += [b for b in blobs(pixels(pattern, raw, w)) if b[2] - b[0] >= 50]
    stride, edges = w * 3, []
    for y in range(MENU, h, 2):
        for m in EDGE.finditer(raw, y * stride, (y + 1) * stride):
            x = (m.start() - y * stride) / 3 + (m.end() - m.start()) / 6
            if not any(abs(ey - y) < 30 and abs(ex - x) < 20 for ex, ey in edges):
                edges.append((x, y))
    return face, monsters, edges


held = {}


def hold(key, down):
    if held.get(key, False) != down:
        run("xdotool", "keydown" if down else "keyup", key)
        held[key] = down


def main():
    start = time.time()
    last, lost = None, None
    frames = missed = in_a_row = games = widest = 0
    while time.time() - start < seconds:
        frame = grab()
        if frame is None:
            missed, in_a_row = missed + 1, in_a_row + 1
            if in_a_row == 50:
                print("the game's window (or its display) is gone", file=sys.stderr)
                return 1
            time.sleep(0.1)
            continue
        in_a_row = 0
        w, h, raw = frame
        frames += 1
        widest = max(widest, w)
        face, monsters, edges = look(w, h, raw)
        now = time.time()
        if face is None:
            for key in ("Left", "Right", "Up"):
                hold(key, False)
            lost = lost or now
            if now - lost > 1.5:  # the game is over: start another
                run("xdotool", "key", "alt+s")
                games += 1
                lost, last = None, None
            continue
        lost = None
        x, y = face
        inside = [m for m in monsters if m[0] > 2 and m[2] < w - 3 and m[1] > MENU + 2
                  and m[3] < h - 3 and not m[0] - 20 < x < m[2] + 20]
        if w >= min_width and inside:
            for key in ("Left", "Right", "Up"):
                hold(key, False)
            run("import", "-window", wid, out)
            print(f"screenshot at width {w}: face at {x:.0f},{y:.0f}, {len(inside)} monster(s)")
            return 0
        vx = vy = 0.0
        if last:
            dt = now - last[2]
            vx, vy = (x - last[0]) / dt, (y - last[1]) / dt
        last = (x, y, now)
        below = [e for e in edges if e[1] > y + 10]
        above = [e for e in edges if e[1] < y - 10]
        if vy > 0 and below:
            target = min(below, key=lambda e: e[1])[0]
        elif above:
            target = max(above, key=lambda e: e[1])[0]
        else:
            target = w / 2
        want = max(-300.0, min(300.0, (target - x) * 4))
        hold("Right", vx < want - 40)
        hold("Left", vx > want + 40)
        hold("Up", any(m[0] < x < m[2] and m[3] < y for m in monsters))
    for key in ("Left", "Right", "Up"):
        hold(key, False)
    print(f"no screenshot in {seconds:.0f} s: {frames} frames seen ({missed} grabs failed), "
          f"{games} games restarted, the window at most {widest} px wide", file=sys.stderr)
    return 1


sys.exit(main())
