#!/usr/bin/env python3
"""Figures from a motion log (LUMINO_MOTION_LOG) of a display-mode run.

    motion-stats.py LOG CPU_SECONDS [FROM_NS TO_NS]

With FROM_NS and TO_NS (monotonic clock, as the log), only the events of
that window count, and CPU_SECONDS is taken as the CPU of that window, so
the CPU per frame leaves start-up out.

Prints, over the time the text moved: ticks delivered per second per line,
frames drawn per second, the coefficient of variation of line 1's on-screen
displacement per frame and of the intervals between presented frames, and
CPU milliseconds per frame drawn.

Frame intervals are taken within a pass only: the wait between two passes
is not an interval between frames of moving text.

A line moves in passes: each begins with a reset to the start position,
which waits there 0.7 s before its first step. Only the time from a pass's
first step to its last counts as moving; a late or skipped tick inside a
pass counts against the rate.
"""
import statistics
import sys

JUMP = 120  # a move this long is a reset, not a frame's motion
LINE1 = "scrollingLabelGlow"


def read(path, since=None, until=None):
    ticks, frames, swaps = {}, {}, []
    keep = lambda t: (since is None or t >= since) and (until is None or t <= until)
    with open(path) as f:
        for line in f:
            part = line.split()
            try:
                if not part or len(part) < 2 or not keep(int(part[1])):
                    continue
                if part[0] == "swap" and len(part) == 2:
                    swaps.append(int(part[1]))
                elif part[0] in ("tick", "frame") and len(part) == 4:
                    kind = ticks if part[0] == "tick" else frames
                    kind.setdefault(part[2], []).append((int(part[1]), float(part[3])))
            except ValueError:
                pass  # the last line of a run stopped by a signal may be cut short
    return ticks, frames, swaps


def moving_spans(ticks):
    """(first step, last step, steps) of each pass of one line."""
    spans, current, direction = [], [], 0
    for (t0, x0), (t1, x1) in zip(ticks, ticks[1:]):
        step = x1 - x0
        sign = (step > 0) - (step < 0)
        if abs(step) >= JUMP or (direction and sign and sign != direction):
            if len(current) > 1:
                spans.append((current[0], current[-1], len(current)))
            current, direction = [], 0
            continue  # the reset; the pass moves from its next tick on
        if not current:
            direction = sign
            current = [t1]  # the first step: the wait before it is not moving
        else:
            current.append(t1)
    if len(current) > 1:
        spans.append((current[0], current[-1], len(current)))
    return spans


def cv(values):
    mean = statistics.mean(values)
    return 100 * statistics.pstdev(values) / mean if mean else float("nan"), mean


def main():
    path, cpu = sys.argv[1], float(sys.argv[2])
    since, until = (int(sys.argv[3]), int(sys.argv[4])) if len(sys.argv) > 4 else (None, None)
    ticks, frames, swaps = read(path, since, until)
    spans1 = moving_spans(ticks.get(LINE1, []))
    if not spans1:
        print("  no motion recorded")
        return
    out = []
    for name in sorted(ticks):
        spans = moving_spans(ticks[name])
        time = sum(b - a for a, b, _ in spans) / 1e9
        if time > 0:
            label = "line 1" if name == LINE1 else "line 2"
            out.append(f"{label} {sum(n - 1 for _, _, n in spans) / time:.1f} ticks/s")
    moving_time = sum(b - a for a, b, _ in spans1) / 1e9
    # The frames presented during each pass; the wait between passes is no frame interval.
    passes = [[t for t in swaps if a <= t <= b] for a, b, _ in spans1]
    fps = sum(len(p) for p in passes) / moving_time
    # Displacement per frame within each pass, once the first frame of the pass has shown its first step.
    moves = []
    for a, b, _ in spans1:
        xs = [x for t, x in frames.get(LINE1, []) if a + 20_000_000 <= t <= b]
        moves += [abs(q - p) for p, q in zip(xs, xs[1:])]
    if len(moves) > 2:
        c, mean = cv(moves)
        disp = f"displacement {mean:.2f} px/frame, CV {c:.1f} % over {len(moves)} frames"
    else:
        disp = "displacement: no frames recorded"
    intervals = [q - p for drawn in passes for p, q in zip(drawn, drawn[1:])]
    pacing = f"frame interval CV {cv(intervals)[0]:.1f} %" if len(intervals) > 2 else "frame interval: too few frames"
    per_frame = 1000 * cpu / len(swaps) if swaps else float("nan")
    print(f"  {', '.join(out)}; {fps:.1f} frames/s; {disp}; {pacing}; "
          f"CPU {per_frame:.2f} ms per frame ({len(swaps)} frames)")


if __name__ == "__main__":
    main()
