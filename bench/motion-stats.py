#!/usr/bin/env python3
"""Figures from a motion log (LUMINO_MOTION_LOG) of a display-mode run.

    motion-stats.py LOG CPU_SECONDS

Prints, over the time the text moved: ticks delivered per second per line,
frames drawn per second, the coefficient of variation of line 1's on-screen
displacement per frame, and CPU milliseconds per frame drawn.
"""
import statistics
import sys

JUMP = 120  # a move this long is a reset, not a frame's motion


def main():
    path, cpu = sys.argv[1], float(sys.argv[2])
    ticks, frames, swaps = {}, {}, []
    with open(path) as f:
        for line in f:
            part = line.split()
            if not part:
                continue
            if part[0] == "swap" and len(part) == 2:
                swaps.append(int(part[1]))
            elif part[0] in ("tick", "frame") and len(part) == 4:
                (ticks if part[0] == "tick" else frames).setdefault(part[2], []).append((int(part[1]), float(part[3])))
    line1 = "scrollingLabelGlow"
    if line1 not in ticks or len(ticks[line1]) < 3:
        print("  no motion recorded")
        return
    start, end = ticks[line1][0][0], ticks[line1][-1][0]
    span = (end - start) / 1e9
    out = []
    for name in sorted(ticks):
        t = [s for s in ticks[name] if start <= s[0] <= end]
        label = "line 1" if name == line1 else "line 2"
        out.append(f"{label} {(len(t) - 1) / span:.1f} ticks/s")
    drawn = [s for s in swaps if start <= s <= end]
    fps = len(drawn) / span
    # Displacement per frame, from one tick after the start until the last tick.
    xs = [x for t, x in frames.get(line1, []) if start + 10_000_000 <= t <= end]
    moves = [abs(b - a) for a, b in zip(xs, xs[1:]) if abs(b - a) < JUMP]
    if len(moves) > 2 and statistics.mean(moves) > 0:
        mean = statistics.mean(moves)
        cv = 100 * statistics.pstdev(moves) / mean
        disp = f"displacement {mean:.2f} px/frame, CV {cv:.1f} % over {len(moves)} frames"
    else:
        disp = "displacement: no frames recorded"
    per_frame = 1000 * cpu / len(swaps) if swaps else float("nan")
    print(f"  {', '.join(out)}; {fps:.1f} frames/s; {disp}; CPU {per_frame:.2f} ms per frame ({len(swaps)} frames)")


if __name__ == "__main__":
    main()
