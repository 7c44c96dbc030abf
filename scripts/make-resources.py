#!/usr/bin/env python3
"""Draws Lumino's own images and beep into resources/.

Run once after changing a picture; the results are committed. Needs only
Python's standard library, plus `lame` to encode the beep as MP3.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources")


def png(path, width, height, pixel):
    """Writes an RGBA PNG; pixel(x, y) returns (r, g, b, a) in 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def coverage(d, r, soft=0.75):
    """Anti-aliased coverage of a disc edge at distance d from its centre."""
    return max(0.0, min(1.0, (r - d) / soft + 0.5))


def donut(x, y, size=44):
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c)
    outer = coverage(d, size / 2 - 1)
    inner = coverage(d, size / 2 - 9)
    ring = outer - inner
    # A white ring with a soft blue rim and a transparent middle.
    rim = coverage(d, size / 2 - 1) - coverage(d, size / 2 - 3)
    r = 255 - 255 * rim
    g = 255 - 133 * rim
    return (r, g, 255, 255 * max(ring, 0.0) + 40 * inner)


def share(x, y, size=50):
    """A box with an arrow leaving it upwards, in white outline."""
    a = 0.0
    cx = size / 2
    # box: open at the top centre
    left, right, top, bottom = 12, size - 12, 20, size - 8
    t = 2.2
    on_box = (abs(x - left) < t or abs(x - right) < t) and top <= y <= bottom
    on_box |= abs(y - bottom) < t and left <= x <= right
    on_box |= abs(y - top) < t and (left <= x <= cx - 7 or cx + 7 <= x <= right)
    # shaft and head
    on_shaft = abs(x - cx) < t and 5 <= y <= 32
    head = abs((x - cx)) - (y - 4) < t and abs(x - cx) - (y - 4) > -t and y < 15
    if on_box or on_shaft or head:
        a = 255
    return (255, 255, 255, a)


def grid_square(x, y, pitch):
    """Dark lines between square LED cells."""
    gx, gy = x % pitch, y % pitch
    line = gx < 1 or gy < 1
    return (0, 0, 0, 235 if line else 0)


def grid_round(x, y, pitch):
    """Dark ground with round holes: each LED is a soft disc."""
    c = (pitch - 1) / 2
    d = math.hypot(x % pitch - c, y % pitch - c)
    hole = coverage(d, pitch * 0.42, 0.9)
    return (0, 0, 0, 235 * (1 - hole))


def beep(path):
    rate = 44100
    samples = []
    duration = 0.16
    for i in range(int(rate * duration)):
        t = i / rate
        envelope = min(1.0, t / 0.005) * min(1.0, (duration - t) / 0.03)
        samples.append(int(0.5 * 32767 * envelope * math.sin(2 * math.pi * 1760 * t)))
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "beep.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(b"".join(struct.pack("<h", s) for s in samples))
        subprocess.run(["lame", "--quiet", "-b", "96", wav, path], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "donut.png"), 44, 44, donut)
    png(os.path.join(OUT, "share50.png"), 50, 50, share)
    # Grid tiles: the app repeats a tile into one image the size of the screen.
    png(os.path.join(OUT, "net.png"), 8, 8, lambda x, y: grid_square(x, y, 8))
    png(os.path.join(OUT, "roundnet.png"), 8, 8, lambda x, y: grid_round(x, y, 8))
    png(os.path.join(OUT, "mininet.png"), 3, 3, lambda x, y: grid_square(x, y, 3))
    png(os.path.join(OUT, "miniroundnet.png"), 4, 4, lambda x, y: grid_round(x, y, 4))
    if "--no-sound" not in sys.argv:
        beep(os.path.join(OUT, "beep-6.mp3"))


if __name__ == "__main__":
    main()
