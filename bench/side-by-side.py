#!/usr/bin/env python3
"""Lumino's display mode against a browser page scrolling the same line.

    side-by-side.py [--build DIR] [--size WxH] [--runs N] [--warmup S] [--window S]
                    [--chars N] [--hue H] [--busy]

Each run starts, at the same time and each on a virtual display of its own
of the same size, Lumino in display mode (one line of N characters, round
grid, looping) and Chromium showing bench/marquee.html with the same text,
font, size, colour, glow and grid, moving at the same speed with a CSS
animation, in the sign's default colour unless --hue gives another hue. After WARMUP seconds both are measured over the same WINDOW
seconds (the browser with all its processes). Prints both CPU figures, the
ratio Lumino / browser, and Lumino's frame figures from its motion log.
Installs nothing: says what is missing.
"""
import argparse
import colorsys
import os
import re
import shutil
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import displayrun  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SPEED = 3  # points per 10 ms tick: 300 px a second
DEFAULT_HUE = 325  # the sign's own colour, a pink


def hue_colour(hue):
    """The colour of a hue as the sign makes it: full saturation and brightness, hues 0 to 359."""
    r, g, b = colorsys.hsv_to_rgb(hue / 359.0, 1, 1)
    return "#%02x%02x%02x" % tuple(round(v * 255) for v in (r, g, b))


def browser():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit("Chromium is missing: install the Debian package chromium to run this comparison")


def page_url(text, width, height, hue):
    # Display mode's layout of one line, in the sign's points: a wide screen gets 400 pt at y -60,
    # others 350 pt at y -50; the sign fills the screen at its short side's pixels per 320 points.
    wide = width / height >= 2.0
    scale = min(width, height) / 320
    query = urllib.parse.urlencode({"text": text, "size": 400 if wide else 350, "top": -60 if wide else -50,
                                    "color": hue_colour(hue), "glow": 22, "opacity": 0.9, "speed": SPEED * 100,
                                    "scale": scale})
    return "file://" + os.path.join(HERE, "marquee.html") + "?" + query


def chromium_argv(profile, url, width, height):
    argv = [browser(), "--no-first-run", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--disable-quic", "--no-default-browser-check", "--disable-infobars",
            f"--user-data-dir={profile}", f"--window-size={width},{height}", "--window-position=0,0", "--kiosk",
            "--enable-logging=stderr", "--v=0"]  # the page's console, with its frame counts, on standard error
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        argv.append("--no-sandbox")  # Chromium refuses to start as root otherwise
    return argv + [url]


def last_frame_count(console):
    """The page's last logged (frames drawn, its clock in ms), or None."""
    found = None
    try:
        with open(console, errors="replace") as f:
            for line in f:
                m = re.search(r'"frames (\d+) ([\d.]+)"', line)
                if m:
                    found = (int(m.group(1)), float(m.group(2)))
    except OSError:
        pass
    return found


def run_once(args, text):
    with displayrun.temp_dir() as data, displayrun.temp_dir() as profile, \
            displayrun.VirtualDisplay(*args.size) as x1, displayrun.VirtualDisplay(*args.size) as x2:
        log = os.path.join(data, "motion.log")
        lumino = displayrun.Process(
            [os.path.join(args.build, "src", "lumino"), "--data-dir", data, "--display", text, "--display2", "",
             "--loop", "on", "--grid", "1", "--speed", str(SPEED), "--hue", str(args.hue)], x1, {"LUMINO_MOTION_LOG": log})
        console = os.path.join(profile, "console.log")
        page = displayrun.Process(chromium_argv(profile, page_url(text, *args.size, args.hue), *args.size), x2,
                                  stderr_path=console)
        try:
            time.sleep(args.warmup)
            if not lumino.alive() or not page.alive():
                return "a program stopped during start-up"
            lumino.begin()
            page.begin()
            first = last_frame_count(console)
            time.sleep(args.window)
            ours, theirs = lumino.end(), page.end()
            last = last_frame_count(console)
        finally:
            lumino.stop()
            page.stop()
        stats = displayrun.motion_stats(log, ours)
        if first and last and last[1] > first[1]:
            fps = 1000 * (last[0] - first[0]) / (last[1] - first[1])
            page_fps = f"browser {fps:.1f} frames/s" + (" (fewer than 58: the browser did not keep up)" if fps < 58 else "")
        else:
            page_fps = "browser frame rate unknown (no frame counts in its console)"
        return (f"Lumino {ours.percent:.1f} %, browser {theirs.percent:.1f} % of one core: "
                f"ratio {ours.cpu / theirs.cpu:.3f}; RSS {ours.rss:.0f} MB against {theirs.rss:.0f} MB; {page_fps}\n"
                f"    {stats}")


def main():
    parser = argparse.ArgumentParser()
    displayrun.add_run_arguments(parser, os.path.join(HERE, "..", "build"))
    parser.add_argument("--chars", type=int, default=300)
    parser.add_argument("--hue", type=int, default=DEFAULT_HUE, help="the line's hue (the sign's default unless told)")
    args = parser.parse_args()
    browser()
    text = ("Lumino scrolls on " * (args.chars // 18 + 1))[:args.chars]
    print(f"side by side at {args.size[0]}x{args.size[1]}, {args.chars} characters, hue {args.hue}, "
          f"{args.window:g} s after {args.warmup:g} s")
    for r in range(args.runs):
        if args.busy:
            with displayrun.BusyMachine():
                out = run_once(args, text)
        else:
            out = run_once(args, text)
        print(f"run {r + 1}: {out}", flush=True)


if __name__ == "__main__":
    main()
