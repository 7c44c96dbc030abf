#!/usr/bin/env python3
"""Whole-process cost of display mode, each run on a virtual display of its own.

    display-process.py [--build DIR] [--size WxH] [--runs N] [--warmup S]
                       [--window S] [--busy] [--only short|long|two] [--hue H|default]
                       [--renderer software|opengl|vulkan]

Runs: a short line, a 300-character line (line 2 empty, so only line 1
scrolls), and two lines (the 300-character line over a short one), all
looping under the round grid. Each run waits out start-up and WARMUP
seconds, then measures WINDOW seconds: CPU per cent of one core, CPU
milliseconds per frame presented in that window, resident memory at its
end, and from the motion log ticks per second per line, frames per second
and the variation of displacement and frame intervals (motion-stats.py).
--busy runs one spinning process per core beside it. Line 1 is in the
sign's default colour unless --hue gives another (hue 0, red, is one whose
glow stays a byte per pixel however it is drawn). --renderer draws through
Qt Quick's software renderer (what the program picks without a GPU, the
default) or through OpenGL or Vulkan (Mesa's llvmpipe or lavapipe here);
each run also gives the CPU per frame of the main thread, the render
thread, Mesa's rasterising threads and the rest.
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import displayrun  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
LONG = ("Lumino scrolls on " * 20)[:300]
RENDERERS = {"software": {},  # the program's own choice where OpenGL draws on the CPU
             "opengl": {"QT_QUICK_BACKEND": "rhi", "QSG_RHI_BACKEND": "opengl"},
             "vulkan": {"QT_QUICK_BACKEND": "rhi", "QSG_RHI_BACKEND": "vulkan"}}
CASES = {"short": ("Hello Lumino", ""), "long": (LONG, ""), "two": (LONG, "Hello Lumino")}


def lumino_argv(build, data, line1, line2, hue):
    argv = [os.path.join(build, "src", "lumino"), "--data-dir", data, "--display", line1, "--display2", line2,
            "--loop", "on", "--grid", "1", "--speed", "3", "--hue2", "200"]
    return argv + (["--hue", hue] if hue != "default" else [])


def run_once(args, name):
    line1, line2 = CASES[name]
    with displayrun.temp_dir() as data, displayrun.VirtualDisplay(*args.size) as xvfb:
        log = os.path.join(data, "motion.log")
        proc = displayrun.Process(lumino_argv(args.build, data, line1, line2, args.hue), xvfb,
                                  dict(RENDERERS[args.renderer], LUMINO_MOTION_LOG=log))
        time.sleep(args.warmup)
        if not proc.alive():
            return f"{name}: lumino stopped during start-up"
        proc.begin()
        time.sleep(args.window)
        window = proc.end()
        proc.stop()
        stats = displayrun.motion_stats(log, window)
        frames = displayrun.swaps_in(log, window)
        parts = ", ".join(f"{part} {1000 * window.threads.get(part, 0) / frames:.2f}"
                          for part in ("main", "render", "rasteriser", "other")) if frames else "no frames"
        return (f"{name} ({len(line1)}+{len(line2)} chars): CPU {window.percent:.1f} %, "
                f"RSS {window.rss:.0f} MB (PSS {window.pss:.0f}, shared {window.shmem:.0f})\n    {stats}\n    ms per frame by thread: {parts}")


def main():
    parser = argparse.ArgumentParser()
    displayrun.add_run_arguments(parser, os.path.join(HERE, "..", "build"))
    parser.add_argument("--only", choices=sorted(CASES))
    parser.add_argument("--hue", default="default",
                        help="line 1's hue (0-359), or 'default' for the sign's own colour (the default)")
    parser.add_argument("--renderer", choices=sorted(RENDERERS), default="software")
    args = parser.parse_args()
    names = [args.only] if args.only else list(CASES)
    print(f"display mode at {args.size[0]}x{args.size[1]}, hue {args.hue}, {args.renderer} renderer, "
          f"{args.window:g} s after {args.warmup:g} s"
          + (", one busy process per core" if args.busy else ""))
    for r in range(args.runs):
        for name in names:
            if args.busy:
                with displayrun.BusyMachine():
                    out = run_once(args, name)
            else:
                out = run_once(args, name)
            print(f"run {r + 1} {out}", flush=True)


if __name__ == "__main__":
    main()
