#!/usr/bin/env python3
"""Draws Lumino's app icon into packaging/icons/: a dark sign panel of 5 x 5
LEDs whose lit ones spell an L in the default line-1 colour, with a soft glow.

Run once after changing the icon; the results are committed. Writes the
hicolor PNG sizes and a scalable SVG of the same drawing.
"""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "packaging", "icons", "hicolor")
ICON = "org.lumino.Lumino"
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)

_spec = importlib.util.spec_from_file_location("make_resources", os.path.join(HERE, "make-resources.py"))
_resources = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_resources)
png, coverage = _resources.png, _resources.coverage

GRID = ["X....",
        "X....",
        "X....",
        "X....",
        "XXXX."]
LIT = (255, 0, 165)      # hue 325 of 359, the first line's colour out of the box
DARK = (38, 44, 70)      # an LED that is off
PANEL_TOP = (16, 24, 46)
PANEL_BOTTOM = (2, 3, 8)

# The drawing on a 256-unit square.
MARGIN, RADIUS = 16, 44
PITCH = (256 - 2 * MARGIN - 32) / 5
DOT = PITCH * 0.36


def dots():
    for row, line in enumerate(GRID):
        for col, cell in enumerate(line):
            cx = MARGIN + 16 + PITCH * (col + 0.5)
            cy = MARGIN + 16 + PITCH * (row + 0.5)
            yield cx, cy, cell == "X"


def rounded_rect_distance(x, y):
    """Signed distance outside the panel's rounded square (negative inside)."""
    lo, hi = MARGIN + RADIUS, 256 - MARGIN - RADIUS
    qx = max(lo - x, 0, x - hi)
    qy = max(lo - y, 0, y - hi)
    if qx > 0 and qy > 0:
        return math.hypot(qx, qy) - RADIUS
    return max(qx, qy) - RADIUS if (qx or qy) else max(lo - x, x - hi, lo - y, y - hi) - RADIUS


def pixel_for(size):
    scale = 256 / size
    soft = 0.75 * scale
    all_dots = list(dots())

    def pixel(px, py):
        x, y = (px + 0.5) * scale, (py + 0.5) * scale
        panel = coverage(rounded_rect_distance(x, y), 0, soft)
        t = (y - MARGIN) / (256 - 2 * MARGIN)
        r, g, b = (PANEL_TOP[i] + (PANEL_BOTTOM[i] - PANEL_TOP[i]) * t for i in range(3))
        glow = 0.0
        for cx, cy, lit in all_dots:
            d = math.hypot(x - cx, y - cy)
            c = coverage(d, DOT, soft)
            colour = LIT if lit else DARK
            r, g, b = (r + (colour[0] - r) * c, g + (colour[1] - g) * c, b + (colour[2] - b) * c)
            if lit:
                glow = max(glow, math.exp(-((d / (DOT * 1.9)) ** 2)) * (1 - c))
        r, g, b = (r + (LIT[0] - r) * glow * 0.55, g + (LIT[1] - g) * glow * 0.55, b + (LIT[2] - b) * glow * 0.55)
        return (r, g, b, 255 * panel)

    return pixel


def svg():
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        "<defs>",
        '<linearGradient id="panel" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="rgb%s"/><stop offset="1" stop-color="rgb%s"/></linearGradient>'
        % (PANEL_TOP, PANEL_BOTTOM),
        '<radialGradient id="glow"><stop offset="0.45" stop-color="rgb%s" stop-opacity="0.55"/>'
        '<stop offset="1" stop-color="rgb%s" stop-opacity="0"/></radialGradient>' % (LIT, LIT),
        "</defs>",
        '<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="url(#panel)"/>'
        % (MARGIN, MARGIN, 256 - 2 * MARGIN, 256 - 2 * MARGIN, RADIUS),
    ]
    for cx, cy, lit in dots():
        if lit:
            parts.append('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="url(#glow)"/>' % (cx, cy, DOT * 2.6))
    for cx, cy, lit in dots():
        parts.append('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="rgb%s"/>' % (cx, cy, DOT, LIT if lit else DARK))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    for size in SIZES:
        folder = os.path.join(OUT, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        png(os.path.join(folder, ICON + ".png"), size, size, pixel_for(size))
    folder = os.path.join(OUT, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, ICON + ".svg"), "w") as f:
        f.write(svg().replace("rgb(", "rgb(").replace(", ", ","))


if __name__ == "__main__":
    main()
