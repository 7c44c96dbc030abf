#!/usr/bin/env python3
"""Display mode's CPU per frame against copying its band's pixels once, in the same run.

    band-copy.py [--build DIR] [--size WxH] [--runs N] [--warmup S] [--window S] [--hue H|default]

The program runs one 300-character line under the round grid (as display-process.py's
"long" case) on a virtual display of its own, with the motion log on. The log gives the
band drawn in one pass with the grid (its `band` line: width and height in pixels); the
script times copying that many rows of the screen's width once (a memcpy between two
buffers of that size, as a frame's worth of 32-bit pixels, the median of 200 copies,
taken right after the window with the program still running) and prints:

  - CPU per frame (all the program's threads over the frames presented) and its ratio
    to the copy;
  - the CPU per frame of the quiet frames alone, those with no text coming in: the
    line covers the whole band (neither entering nor leaving it, so no black beside the
    text) and no tile arrived from the worker within 0.2 s, from the threads' run time
    (/proc/PID/task/*/schedstat, nanoseconds) sampled every 50 ms; and those frames'
    cost beyond the copy.
"""
import argparse
import ctypes
import glob
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import displayrun  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
LONG = ("Lumino scrolls on " * 20)[:300]
LINE1 = "scrollingLabelGlow"
SAMPLE_S = 0.05
QUIET_AROUND_TILE_NS = 200_000_000


def run_ns(pids):
    """The run time on a CPU so far of every thread of pids, in nanoseconds."""
    total = 0
    for p in pids:
        for stat in glob.glob(f"/proc/{p}/task/*/schedstat"):
            try:
                with open(stat) as f:
                    total += int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
    return total


def copy_ms(width, rows, repeats=200):
    """Median milliseconds of one memcpy of rows x width 32-bit pixels."""
    size = width * rows * 4
    src = ctypes.create_string_buffer(b"\x5a" * size, size)
    dst = ctypes.create_string_buffer(size)
    ctypes.memmove(dst, src, size)  # both faulted in
    times = []
    for _ in range(repeats):
        t0 = time.perf_counter_ns()
        ctypes.memmove(dst, src, size)
        times.append(time.perf_counter_ns() - t0)
    return statistics.median(times) / 1e6


def read_log(path):
    bands, frames, tiles, swaps = [], [], [], []
    with open(path) as f:
        for line in f:
            part = line.split()
            try:
                if part[0] == "band" and len(part) == 4:
                    bands.append((int(part[1]), int(part[2]), int(part[3])))
                elif part[0] == "frame" and len(part) == 4 and part[2] == LINE1:
                    frames.append((int(part[1]), float(part[3])))
                elif part[0] == "tile" and len(part) == 4:
                    tiles.append(int(part[1]))
                elif part[0] == "swap" and len(part) == 2:
                    swaps.append(int(part[1]))
            except (ValueError, IndexError):
                pass  # a last line cut short
    return bands, frames, tiles, swaps


def full_band_times(frames, screen_width):
    """The times of the frames at which line 1 covers the whole width: its passes
    run from the screen's right edge to past its left by the text's width, which the
    pass's last x gives."""
    out, current = [], []
    for (t, x) in frames + [(None, None)]:
        if t is None or (current and x - current[-1][1] > 120):  # a reset: a new pass
            if current:
                width = -min(x for _, x in current)
                out += [t for t, x in current if x <= 0 and x + width >= screen_width]
            current = []
        if t is not None:
            current.append((t, x))
    return set(out)


def run_once(args):
    with displayrun.temp_dir() as data, displayrun.VirtualDisplay(*args.size) as xvfb:
        log = os.path.join(data, "motion.log")
        argv = [os.path.join(args.build, "src", "lumino"), "--data-dir", data, "--display", LONG, "--display2", "",
                "--loop", "on", "--grid", "1", "--speed", "3"] + (["--hue", args.hue] if args.hue != "default" else [])
        proc = displayrun.Process(argv, xvfb, {"LUMINO_MOTION_LOG": log})
        time.sleep(args.warmup)
        if not proc.alive():
            return "lumino stopped during start-up"
        pids = displayrun.descendants(proc.proc.pid)
        samples = []
        proc.begin()
        end = time.monotonic() + args.window
        while time.monotonic() < end:
            samples.append((time.monotonic_ns(), run_ns(pids)))
            time.sleep(SAMPLE_S)
        window = proc.end()
        bands = []
        for _ in range(20):  # the log is flushed every 256 lines
            bands, frames, tiles, swaps = read_log(log)
            if bands:
                break
            time.sleep(0.1)
        if not bands:
            proc.stop()
            return "no band in the motion log (is the band drawn in one pass?)"
        _, band_w, band_h = [b for b in bands if b[0] <= window.end_ns][-1]
        copy = copy_ms(band_w, band_h)
        proc.stop()
        _, frames, tiles, swaps = read_log(log)  # all of it, written out as the program ended

    in_window = [t for t in swaps if window.start_ns <= t <= window.end_ns]
    per_frame = 1000 * window.cpu / max(1, len(in_window))
    full = full_band_times(frames, args.size[0])
    quiet_ns = quiet_frames = 0
    for (t0, c0), (t1, c1) in zip(samples, samples[1:]):
        if any(t0 - QUIET_AROUND_TILE_NS <= t <= t1 + QUIET_AROUND_TILE_NS for t in tiles):
            continue
        shown = [t for t, _ in frames if t0 <= t < t1]
        if not shown or not all(t in full for t in shown):
            continue
        quiet_ns += c1 - c0
        quiet_frames += sum(1 for t in swaps if t0 <= t < t1)
    quiet = quiet_ns / 1e6 / quiet_frames if quiet_frames else float("nan")
    return (f"band {band_w}x{band_h}: copy {copy:.3f} ms; CPU {per_frame:.2f} ms per frame "
            f"({len(in_window)} frames) = {per_frame / copy:.1f}x the copy; quiet frames {quiet:.2f} ms "
            f"({quiet_frames} frames) = copy + {quiet - copy:.2f} ms")


def main():
    parser = argparse.ArgumentParser()
    displayrun.add_run_arguments(parser, os.path.join(HERE, "..", "build"))
    parser.add_argument("--hue", default="default")
    args = parser.parse_args()
    print(f"band copy at {args.size[0]}x{args.size[1]}, hue {args.hue}, {args.window:.0f} s after {args.warmup:.0f} s; "
          f"load {os.getloadavg()[0]:.1f}")
    for i in range(args.runs):
        print(f"run {i + 1}: {run_once(args)}", flush=True)


if __name__ == "__main__":
    main()
