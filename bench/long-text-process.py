#!/usr/bin/env python3
"""Whole-process cost of a long message, emoji against plain text of the same
length (4,000 UTF-16 code units by default). Run under a virtual display:

    xvfb-run -a -s "-screen 0 1792x828x24" bench/long-text-process.py [BUILD_DIR] [UNITS]

For each kind of text, on a fresh data folder:
  show     a running lumino is asked to display the message (a second start
           with --display hands it over); the time from the request to the
           first frame presented after the display label's first tile
  stall    the longest gap between turns of the GUI thread's run loop (a
           5 ms beat, and presented frames) from the request to 2 s after
           the display label's first tile
  save     the same for the next request, which saves another text while the
           long one is saved and listed: its longest stall is the save's cost
  startup  a new start with the long message saved and on line 1, from the
           start of the process to its first frame (median of three)
Times come from the motion log (bench/README.md) on the steady clock.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build")
units = int(sys.argv[2]) if len(sys.argv) > 2 else 4000
lumino = os.path.join(build, "src", "lumino")


def read_log(path):
    events = []
    with open(path) as f:
        for line in f:
            part = line.split()
            if len(part) >= 2 and part[1].isdigit():
                events.append((part[0], int(part[1]), part[2] if len(part) > 2 else ""))
    return events


def shown_and_stall(events, since, until):
    tiles = [t for kind, t, name in events if kind == "tile" and name == "scrollingLabelGlow" and t > since]
    swaps = [t for kind, t, _ in events if kind == "swap" and since <= t <= until]
    beats = [t for kind, t, _ in events if kind == "beat" and since <= t <= until]
    shown = None
    if tiles:
        after = [t for t in swaps if t >= tiles[0]]
        shown = (after[0] - since) / 1e6 if after else None
    marks = sorted([since] + beats + swaps)
    stall = max((b - a) / 1e6 for a, b in zip(marks, marks[1:])) if len(marks) > 1 else None
    return shown, stall


def start(data, log, extra_env=None):
    env = dict(os.environ, LUMINO_MOTION_LOG=log, LUMINO_MOTION_BEATS="1", LUMINO_REPORT_FIRST_FRAME="1")
    env.update(extra_env or {})
    return subprocess.Popen([lumino, "--data-dir", data], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)


def wait_first_frame(proc, timeout=30):
    t0 = time.monotonic()
    while time.monotonic() - t0 < timeout:
        line = proc.stdout.readline()
        if "first frame" in line:
            return True
        if not line and proc.poll() is not None:
            return False
    return False


def request(data, text):
    since = time.monotonic_ns()
    subprocess.run([lumino, "--data-dir", data, "--display", text], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    return since


def settle(log, since, timeout=60):
    """Waits until the display label's first tile after `since` is logged,
    then 2 s more; returns the end of that wait on the steady clock."""
    t0 = time.monotonic()
    while time.monotonic() - t0 < timeout:
        if any(k == "tile" and n == "scrollingLabelGlow" and t > since for k, t, n in read_log(log)):
            break
        time.sleep(0.2)
    time.sleep(2)
    return time.monotonic_ns()


def stop(proc):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def measure(kind, text):
    with tempfile.TemporaryDirectory() as data:
        log = os.path.join(data, "motion.log")
        app = start(data, log)
        if not wait_first_frame(app):
            print(f"{kind}: lumino drew no frame (is there a display?)")
            stop(app)
            return
        time.sleep(1.5)
        first = request(data, text)
        first_end = settle(log, first)
        second = request(data, "Saved again")
        second_end = settle(log, second)
        stop(app)
        events = read_log(log)
        shown, stall = shown_and_stall(events, first, first_end)
        _, save_stall = shown_and_stall(events, second, second_end)
        # Line 1 holds the long text again for the start-ups.
        app = start(data, os.path.join(data, "m2.log"))
        wait_first_frame(app)
        settle(os.path.join(data, "m2.log"), request(data, text))
        stop(app)
        starts = []
        for _ in range(3):
            t0 = time.monotonic()
            app = start(data, os.path.join(data, "m3.log"))
            ok = wait_first_frame(app)
            starts.append((time.monotonic() - t0) * 1000 if ok else float("nan"))
            stop(app)
        fmt = lambda v: "n/a" if v is None else f"{v:.0f} ms"
        print(f"{kind:6} ({len(text.encode('utf-16-le')) // 2} units): show {fmt(shown)}, longest stall {fmt(stall)}, "
              f"save's longest stall {fmt(save_stall)}, startup {statistics.median(starts):.0f} ms")


plain = ("Lumino scrolls on " * (units // 18 + 1))[:units]
emoji = "\U0001F600" * (units // 2)
measure("plain", plain)
measure("emoji", emoji)
